// The SQL library's folder listing, shared by the browser and the management dialog: the
// folder's "index.txt" (entry lines "name:memo" in code page 932, "#" and empty lines are
// comments) gives the entries their order and memos; folders and ".sql" files without a line
// follow with an empty memo. Also the writer of "index.txt". UI thread only (list views).
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <vector>

class CListCtrl;

inline constexpr int LIBRARY_COLUMN_NAME = 0;
inline constexpr int LIBRARY_COLUMN_MEMO = 1;
inline constexpr int LIBRARY_COLUMN_SORT_NO = 2;
inline constexpr int LIBRARY_COLUMN_KIND = 3;

inline constexpr int LIBRARY_KIND_PARENT = 0;
inline constexpr int LIBRARY_KIND_FOLDER = 1;
inline constexpr int LIBRARY_KIND_FILE = 2;

inline constexpr WCHAR kLibraryParentName[] = u"..";
inline constexpr WCHAR kLibraryIndexName[] = u"index.txt";

// Appends the entry lines of folder's "index.txt" in file order; a missing or unreadable file
// adds nothing.
void ReadLibraryIndex(const WCHAR* folder, std::vector<std::u16string>& lines);
// Sets the memo and sort number of row from the first index line "name:..." (1-based among the
// entry lines); a name without a line gets an empty memo and the line count + 1.
BOOL AddLibraryListItem(int row, CListCtrl* list, const WCHAR* name,
                        const std::vector<std::u16string>& lines);
// The four columns of a library list: name and memo with the given widths, the hidden sort
// number and kind right-aligned.
void InsertLibraryListColumns(CListCtrl* list, int nameWidth, int memoWidth);
// Lists folder's sub-folders and ".sql" files in index order (with a ".." row first when
// parentFlag is 1 and folder is not root) and selects the row named select, else the first.
BOOL FillLibraryList(CListCtrl* list, const WCHAR* select, const WCHAR* folder, const WCHAR* root,
                     int parentFlag);
// The kind in the row's column 3; -1 when it holds none.
int LibraryRowKind(const CListCtrl* list, int row);
// The path of an entry of folder.
std::u16string LibraryEntryPath(const std::u16string& folder, const std::u16string& name);
// folder without its final "/" (the root "/" stays).
std::u16string LibraryFolderKey(const WCHAR* folder);
// The part of folder below root, without a leading "/"; empty at the root or outside it.
std::u16string LibraryCategory(const std::u16string& folder, const std::u16string& root);
// Writes folder's "index.txt": "#category", then "name:memo" per entry, CR LF line ends, code
// page 932. FALSE when the file cannot be written (the old one is then left as it was).
BOOL WriteLibraryIndex(const std::u16string& folder, const std::u16string& category,
                       const std::vector<std::pair<std::u16string, std::u16string>>& entries);
