// The one seam through which everything that waits for a person is answered: message boxes,
// modal dialogs and common dialogs ask the installed answerer first. Tests install one that
// answers and records; without one, the real Qt dialog runs. UI thread only.
#pragma once

#include "platform/base/win_types.h"

#include <functional>
#include <map>
#include <string>

struct ModalRequest {
    std::string kind; // "MessageBox", or the dialog's own name
    std::u16string title;
    std::u16string text;
    UINT type = 0;                                // MB_* buttons and icon for message boxes
    std::map<std::string, std::u16string> fields; // a dialog's fields as it opens
};

// Returns the dialog's result (IDOK, IDCANCEL, IDYES, ...); may fill fields for the caller.
using ModalAnswerer = std::function<int(ModalRequest&)>;

// Installs an answerer for the whole process and returns the previous one (empty: real dialogs).
ModalAnswerer SetModalAnswerer(ModalAnswerer answerer);

// True when an answerer is installed; the request was answered and *result holds the answer.
bool AskModalAnswerer(ModalRequest& request, int* result);
