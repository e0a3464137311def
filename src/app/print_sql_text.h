// PrintSqlText: the SQL editor view's print command. The print dialog first; after OK the text
// goes to the chosen printer under the document's title and a box says it was printed. UI
// thread only.
#pragma once

#include "platform/base/win_types.h"

class CEditData;

// title: the document's title (a trailing modified mark " *" is not printed); lineDigits: the
// width of the line numbers the editor shows.
void PrintSqlText(CEditData* text, const WCHAR* title, int lineDigits);
