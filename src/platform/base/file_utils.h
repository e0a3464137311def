// Path and file helpers shared by the dialogs, the statement runners and the commands: the
// program folder, parent folders, on-disk spelling, existence tests, creation of a folder
// chain, extension tests and version numbers. Paths are Linux paths: "/" separates the parts
// and an absolute path starts with "/". Stateless; any thread (CreateDirectories writes the
// calling thread's g_msg_buf).
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

// Removes one final "/" in place; the root "/" stays as it is.
void RemoveTrailingBackslash(WCHAR* path);
// Cuts the path (after dropping a final "/") at its last "/" and returns 0; the parent of a
// part right below the root is "/". A path without "/" is left alone and non-zero returned.
// An empty path gives 0.
int GetParentFolder(WCHAR* path);
// The program's folder ending with "/"; empty when the program file cannot be read.
CString GetAppFolder();
// 1 and the absolute path as spelled on disk in out (size units, terminator included); a part
// that is not found as written is matched ignoring letter case. 0 when the path is not
// absolute, a part does not exist or out is too small. The walk stops after a part that is a
// file.
int GetExactPath(const WCHAR* path, WCHAR* out, int size);
int FileExists(const WCHAR* path);
// A final "/" is ignored; empty gives 0.
int DirectoryExists(const WCHAR* path);
// 0 when every folder of the path exists or was made (with mode, less the umask); 1 with the
// whole path in g_msg_buf.
int CreateDirectories(const WCHAR* path, unsigned mode = 0777);
// 1 when the path's extension (from its last "." after the last "/") equals ext, which carries
// its dot; letter case is ignored.
int IsFileExtension(const WCHAR* path, const WCHAR* ext);
// The program's own file carries the version compiled into it; every other file has none.
// 1 with the four numbers, or 0 with zeros.
int GetFileVersion(const WCHAR* path, WORD* major, WORD* minor, WORD* build, WORD* revision);
// "%u.%u.%u.%u" of the program's version.
CString GetAppVersionString();
