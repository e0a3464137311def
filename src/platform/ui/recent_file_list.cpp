// The recent-file list: its order, its profile entries and its menu items.
#include "platform/ui/recent_file_list.h"

#include "platform/base/profile_store.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/menu.h"

#include <algorithm>

namespace {

// Keeps the recent paths newest first in m_files and moves them between the profile store and a
// menu. File numbers start at 1 in entry names and menu texts, while indexes and command offsets
// start at 0, so the file at index 0 is "File1", "&1" and m_firstId. The list changes only in
// memory until WriteList is called.
CString EntryName(int number)
{
    CString name;
    name.Format(u"File%d", number);
    return name;
}

// "&n path", the path's own "&" doubled so that it is not taken for a mnemonic.
CString MenuText(int number, const CString& path)
{
    CString shown = path;
    shown.Replace(u"&", u"&&");
    CString text;
    text.Format(u"&%d %s", number, shown.GetString());
    return text;
}

} // namespace

CRecentFileList::CRecentFileList(UINT firstId, LPCWSTR section, int size)
    : m_firstId(firstId), m_section(section), m_size(std::clamp(size, 1, kRecentFileListMax))
{
}

void CRecentFileList::Add(LPCWSTR path)
{
    if (path == nullptr || *path == 0)
        return;
    const CString file(path);
    // Removing the old place before inserting at the front keeps paths unique: adding C to A, B, C
    // gives C, A, B.
    auto same = std::find(m_files.begin(), m_files.end(), file);
    if (same != m_files.end())
        m_files.erase(same);
    m_files.insert(m_files.begin(), file);
    if (GetCount() > m_size)
        m_files.resize(static_cast<size_t>(m_size));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_files.erase(m_files.begin() + index);
}

void CRecentFileList::ReadList()
{
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        // Empty slots are skipped and the rest close up, so File1 and File3 alone become indexes 0
        // and 1.
        const CString file = GetProfileString(m_section, EntryName(i + 1), u"");
        if (!file.IsEmpty())
            m_files.push_back(file);
    }
}

void CRecentFileList::WriteList() const
{
    // Runs over the fixed maximum and not m_size, so that entries stored earlier by a longer list
    // are deleted too.
    for (int i = 0; i < kRecentFileListMax; ++i) {
        const CString entry = EntryName(i + 1);
        WriteProfileString(m_section, entry, i < GetCount() ? m_files[i].GetString() : nullptr);
    }
}

void CRecentFileList::UpdateMenu(CCmdUI* ui)
{
    CMenu* menu = ui->m_pMenu;
    if (menu == nullptr)
        return;
    // The last id is inclusive: a first id of 100 gives 100 to 115. The range covers the maximum
    // and not the present count, so items of an earlier, longer showing are recognised as well.
    const UINT lastId = m_firstId + kRecentFileListMax - 1;
    UINT position = ui->m_nIndex;
    // Read before the item is deleted, and only while no text is held, because later this position
    // may show a file instead.
    if (m_placeholder.IsEmpty())
        menu->GetMenuString(position, m_placeholder, MF_BYPOSITION);
    // The items of the last showing go; the first of them makes room for the new ones.
    while (position < static_cast<UINT>(menu->GetMenuItemCount())) {
        const UINT id = menu->GetMenuItemID(static_cast<int>(position));
        if (id < m_firstId || id > lastId)
            break;
        menu->DeleteMenu(position, MF_BYPOSITION);
    }
    if (m_files.empty()) {
        menu->InsertMenu(position, MF_BYPOSITION | MF_STRING | MF_GRAYED, m_firstId, m_placeholder);
        ui->m_nIndex = position;
        return;
    }
    for (int i = 0; i < GetCount(); ++i)
        menu->InsertMenu(position + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING,
                         m_firstId + static_cast<UINT>(i), MenuText(i + 1, m_files[i]));
    // With the list at position 4 and three files, the items take 4, 5 and 6 and the index becomes
    // 6.
    ui->m_nIndex = position + static_cast<UINT>(GetCount()) - 1;
}
