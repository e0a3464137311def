// The file prompt of the document commands: the file dialog with the encoding (and, for a
// save, line-end) choice, its filter list made from the document templates. The
// application's DoPromptFileName with a kanji code hands over to it. UI thread only.
#pragma once

#include "platform/base/cstring.h"

class CDocTemplate;

inline constexpr const WCHAR* kSaveAsTitle = u"名前を付けて保存";
inline constexpr const WCHAR* kOpenTitle = u"開く";

// name: in the proposed name, out the chosen path. kanjiCode and lineEnd (either may be null)
// preset the choices unless 0 and take the user's on OK; an open prompt offers detection
// first. TRUE on OK.
BOOL PromptDocFileName(CString& name, const WCHAR* title, DWORD flags, BOOL openFile,
                       CDocTemplate* docTemplate, int* kanjiCode, int* lineEnd);
