// Resources by id, registered in code by the program's modules: string resources (a command's
// prompt and short name separated by a line feed, a template's seven fields), accelerator
// tables and toolbar button lists; icons come from a small folder of PNG files named after
// their id. Registration happens at start-up on the UI thread; look-ups may come from any
// thread.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/accel.h"

#include <string>
#include <vector>

class QIcon;

// A later registration of the same id replaces the text.
void RegisterStringResource(UINT id, std::u16string text);
// FALSE (text emptied) when no string is registered under id.
BOOL AfxLoadString(UINT id, CString& text);
// Field n (from 0) of a text whose fields are separated by line feeds; FALSE when absent.
BOOL AfxExtractSubString(CString& field, LPCWSTR text, int index, WCHAR separator = u'\n');

void RegisterAcceleratorResource(UINT id, std::vector<ACCEL> entries);
// A new table from the resource (the caller destroys it); null when none is registered.
HACCEL LoadAccelerators(UINT id);

// Button command ids, ID_SEPARATOR (0) between groups.
void RegisterToolBarResource(UINT id, std::vector<UINT> buttons);
BOOL LoadToolBarResource(UINT id, std::vector<UINT>* buttons);

// "<id>.png" from "data/icons" beside the program; a null icon when there is no such file.
QIcon LoadResourceIcon(UINT id);
