// The SQL library's index file and folder listing.
#include "app/sql_library_list.h"

#include "objects/list_sort.h"
#include "platform/base/code_page.h"
#include "platform/base/file.h"
#include "platform/base/file_utils.h"
#include "platform/base/utf8.h"
#include "platform/ui/list_ctrl.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <string>

namespace {

// An index lists a folder's files with a line of memo each; a larger file is no index.
constexpr ULONGLONG kMaxIndexFileBytes = 16 * 1024 * 1024;

// Lets the unique_ptr in FillLibraryList close the directory on each return path; a failed opendir
// leaves the pointer null, and then this is not called.
struct DirClose {
    void operator()(DIR* d) const { closedir(d); }
};

std::string LocalPath(const std::u16string& path)
{
    return u16_to_utf8(path);
}

bool IsLineEnd(WCHAR c)
{
    return c == u'\r' || c == u'\n';
}

std::u16string Decimal(size_t value)
{
    return utf8_to_u16(std::to_string(value));
}

} // namespace

std::u16string LibraryFolderKey(const WCHAR* folder)
{
    // A null folder counts as an empty one. Only one slash is taken off, so "/lib/" and "/lib"
    // give the same key and can be compared as strings.
    std::u16string key = folder != nullptr ? folder : u"";
    if (key.size() > 1 && key.back() == u'/')
        key.pop_back();
    return key;
}

// Goes through LibraryFolderKey so that the join has one slash: "/lib" and "/lib/" both give
// "/lib/a.sql", and the root "/" gives "/a.sql".
std::u16string LibraryEntryPath(const std::u16string& folder, const std::u16string& name)
{
    std::u16string path = LibraryFolderKey(folder.c_str());
    if (path.empty() || path.back() != u'/')
        path += u'/';
    return path + name;
}

// With root "/lib" and folder "/lib/hr/pay/" the keys are "/lib" and "/lib/hr/pay"; cutting the
// first four characters leaves "/hr/pay", and the loop makes it "hr/pay". For the root "/" the cut
// already takes the slash, so the loop has nothing to remove.
std::u16string LibraryCategory(const std::u16string& folder, const std::u16string& root)
{
    const std::u16string base = LibraryFolderKey(root.c_str());
    const std::u16string key = LibraryFolderKey(folder.c_str());
    if (key.size() <= base.size() || key.compare(0, base.size(), base) != 0)
        return {};
    std::u16string category = key.substr(base.size());
    while (!category.empty() && category.front() == u'/')
        category.erase(0, 1);
    return category;
}

void ReadLibraryIndex(const WCHAR* folder, std::vector<std::u16string>& lines)
{
    std::string bytes;
    if (!ReadWholeFile(LibraryEntryPath(folder, kLibraryIndexName).c_str(), kMaxIndexFileBytes,
                       &bytes))
        return;
    std::u16string text;
    cp_decode(CP_SHIFT_JIS, bytes.data(), bytes.size(), true, text);
    // Whole lines, however long: a cut line would become an entry of its own and its memo's
    // tail would be lost when the index is written again.
    size_t start = 0;
    while (start < text.size()) {
        // Only a line feed ends a line; a last line without one ends at the end of the text.
        size_t end = start;
        while (end < text.size() && text[end] != u'\n')
            ++end;
        // Steps back over the CR of a CR LF pair. A blank line shrinks to nothing here and is
        // dropped below.
        size_t cut = end;
        while (cut > start && IsLineEnd(text[cut - 1]))
            --cut;
        // Skipped lines take no place in lines, so they do not count in the sort numbers: after
        // "#hr", the line "a.sql:x" is still entry 1.
        if (cut > start && text[start] != u'#')
            lines.push_back(text.substr(start, cut - start));
        start = end + 1;
    }
}

BOOL AddLibraryListItem(int row, CListCtrl* list, const WCHAR* name,
                        const std::vector<std::u16string>& lines)
{
    std::u16string memo;
    size_t sortNo = lines.size() + 1;
    const std::u16string_view wanted(name);
    if (wanted == kLibraryParentName) {
        memo = u"<Parent Directory>";
        sortNo = 0;
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::u16string& line = lines[i];
            // The colon must follow the name directly, so "a.sql" does not take the line of
            // "a.sql2". Later colons belong to the memo: "a.sql:x:y" gives "x:y".
            if (line.size() > wanted.size() && line.compare(0, wanted.size(), wanted) == 0 &&
                line[wanted.size()] == u':') {
                memo = line.substr(wanted.size() + 1);
                sortNo = i + 1;
                break;
            }
        }
    }
    return list->SetItemText(row, LIBRARY_COLUMN_MEMO, memo.c_str()) &&
           list->SetItemText(row, LIBRARY_COLUMN_SORT_NO, Decimal(sortNo).c_str());
}

void InsertLibraryListColumns(CListCtrl* list, int nameWidth, int memoWidth)
{
    list->InsertColumn(LIBRARY_COLUMN_NAME, u"file name", LVCFMT_LEFT, nameWidth);
    list->InsertColumn(LIBRARY_COLUMN_MEMO, u"memo", LVCFMT_LEFT, memoWidth);
    // Width 0 hides this column and the next. They still carry data: FillLibraryList sorts by the
    // one and LibraryRowKind reads the other.
    list->InsertColumn(LIBRARY_COLUMN_SORT_NO, u"sort_no", LVCFMT_RIGHT, 0);
    list->InsertColumn(LIBRARY_COLUMN_KIND, u"kind", LVCFMT_RIGHT, 0);
}

// Rows are inserted in directory order with their memo, sort number and kind, then sorted, and
// only then is one selected. The list is cleared first, so after FALSE it is empty or partly
// filled.
BOOL FillLibraryList(CListCtrl* list, const WCHAR* select, const WCHAR* folder, const WCHAR* root,
                     int parentFlag)
{
    list->DeleteAllItems();
    std::vector<std::u16string> lines;
    ReadLibraryIndex(folder, lines);
    const std::u16string key = LibraryFolderKey(folder);
    std::unique_ptr<DIR, DirClose> dir(opendir(LocalPath(key).c_str()));
    if (!dir)
        return FALSE;
    const bool atRoot = key == LibraryFolderKey(root);
    while (dirent* entry = readdir(dir.get())) {
        const std::u16string name = utf8_to_u16(entry->d_name);
        struct stat info;
        // stat follows symbolic links, so a linked folder is listed as a folder. An entry that
        // vanished meanwhile or a dangling link is left out without failing the listing.
        if (stat(LocalPath(LibraryEntryPath(key, name)).c_str(), &info) != 0)
            continue;
        int kind;
        if (S_ISDIR(info.st_mode)) {
            if (name == u".")
                continue;
            if (name == kLibraryParentName) {
                // Both paths are compared as folder keys, so a trailing slash on either cannot
                // make the root offer a way up.
                if (parentFlag != 1 || atRoot)
                    continue;
                kind = LIBRARY_KIND_PARENT;
            } else {
                kind = LIBRARY_KIND_FOLDER;
            }
        } else if (S_ISREG(info.st_mode) && IsFileExtension(name.c_str(), u".sql")) {
            kind = LIBRARY_KIND_FILE;
        } else {
            continue;
        }
        const int row = list->InsertItem(list->GetItemCount(), name.c_str());
        if (row < 0)
            return FALSE;
        // The kind doubles as the image index, so the list's images must stand in the order
        // parent, folder, file.
        list->SetItemImage(row, kind);
        list->SetItemData(row, static_cast<UINT_PTR>(row));
        if (!AddLibraryListItem(row, list, name.c_str(), lines) ||
            !list->SetItemText(row, LIBRARY_COLUMN_KIND,
                               Decimal(static_cast<size_t>(kind)).c_str()))
            return FALSE;
    }
    // readdir promises no order. Sorting has to wait until the last row is filled, since the loop
    // addresses rows by the index InsertItem returned.
    sort_list_ctrl(list, LIBRARY_COLUMN_SORT_NO, 1);
    // An empty folder is a success, but there is no row 0 to select.
    if (list->GetItemCount() == 0)
        return TRUE;
    if (select != nullptr && select[0] != 0) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, LIBRARY_COLUMN_NAME) == select) {
                list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                list->EnsureVisible(row, FALSE);
                break;
            }
        }
    }
    // Covers a null or empty select as well as a name that is not in the list.
    if (list->GetNextItem(-1, LVNI_SELECTED) < 0)
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return TRUE;
}

int LibraryRowKind(const CListCtrl* list, int row)
{
    const std::u16string kind = list->GetItemText(row, LIBRARY_COLUMN_KIND);
    // Undoes Decimal for the one-digit kinds, "2" giving 2; a kind of 10 or more would come back
    // as -1.
    return kind.size() == 1 ? kind[0] - u'0' : -1;
}

// The order of entries becomes the sort order when ReadLibraryIndex reads the file again. Names
// and memos must hold no line feed, as the rest would be read as a line of its own.
BOOL WriteLibraryIndex(const std::u16string& folder, const std::u16string& category,
                       const std::vector<std::pair<std::u16string, std::u16string>>& entries)
{
    std::u16string text = u"#" + category + u"\r\n";
    for (const auto& [name, memo] : entries)
        text += name + u":" + memo + u"\r\n";
    std::string bytes;
    cp_encode(CP_SHIFT_JIS, text.data(), text.size(), true, bytes);
    CFile file;
    if (!file.Open(LibraryEntryPath(folder, kLibraryIndexName).c_str(),
                   CFile::modeWrite | CFile::modeCreate | CFile::modeReplace))
        return FALSE;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return file.Close();
}
