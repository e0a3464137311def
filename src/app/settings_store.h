// The program's settings store: either the ini file "tarnwick.ini" in the program folder or the
// per-user store under the registry key "MIRET\ORACLE". Start-up chooses it once; the options
// sheet switches it, copying the settings that matter into the new store. Everything else reads
// and writes through the profile operations of platform/base/profile_store.h and never needs to
// know which store is active. UI thread only.
#pragma once

#include "platform/base/cstring.h"

inline constexpr const WCHAR* kProfileRegistryKey = u"MIRET\\ORACLE";

// The ini file's path: the program folder (or the folder set below) and "tarnwick.ini".
CString GetProfileIniPath();
// Test seam: the folder the ini file is looked for in, with a final "/"; empty returns to the
// program folder.
void SetProfileIniFolder(const CString& folder);

// The ini file when it exists, is a file and says APPLICATION/USE_INI_FILE=1; else the per-user
// store. Sets g_option.USE_INI_FILE to match. Call once, before any setting is read.
void InitProfileStore();
// Switches to the ini file (useIni not 0) or the per-user store, writing into the new store the
// options (as SaveOptions does), the font keys, the object bars' column widths, the key
// assignments, the saved connections but the last-login keys, and the shortcut SQL. The old
// store keeps everything, with USE_INI_FILE set to useIni.
void ChangeProfileStore(int useIni);
