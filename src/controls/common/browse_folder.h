// BrowseForFolder: the folder picker of the option pages and the grep dialog. UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CWnd;

inline constexpr int kBrowseFolderPathSize = 260;

// 1 with the chosen folder in path (size units with the terminator), starting at initial; 0
// when cancelled or when the chosen folder's path does not fit (nothing is cut).
int BrowseForFolder(CWnd* owner, WCHAR* path, LPCWSTR initial, LPCWSTR title,
                    int size = kBrowseFolderPathSize);
