// The key-capture field of the key dialogs (shortcut SQL keys, key assignment): an edit that
// shows the key pressed in it as a key text ("Ctrl+Shift+F5") instead of typing characters.
// Tab, Enter and Esc are captured like any other key, so they neither move the focus nor end
// the dialog. The new text raises EN_CHANGE as a typed one would. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/edit.h"

// Puts KeyCaptureProc in front of the edit's own procedure for the edit's lifetime.
void SubclassKeyCapture(CEdit* edit);

// The edit's text becomes the key's text with the Alt, Ctrl and Shift keys held now.
void ShowCapturedKey(CEdit* edit, UINT virtualKey);

// A key text the key dialogs may assign: not empty, more than one character (a plain letter,
// digit or punctuation key would take typing away) and not a modifier alone (ends in "+").
bool IsAssignableKeyText(const CString& keyText);
