// CRecentFileList: the recent-file list of the File menu. The newest file first, at most a
// fixed number; kept in the profile store (section "Recent File List", "File1" ...), shown in
// a menu in place of its first command's item. Owned by the application object; UI thread.
#pragma once

#include "platform/base/cstring.h"

#include <vector>

class CCmdUI;

inline constexpr int kRecentFileListMax = 16;

class CRecentFileList {
public:
    // size: how many files it keeps (1 to kRecentFileListMax); firstId: the command of the
    // newest, the others follow it.
    CRecentFileList(UINT firstId, LPCWSTR section, int size);

    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    const CString& operator[](int index) const { return m_files[static_cast<size_t>(index)]; }

    // Puts path first; the same file (compared exactly) moves up instead of doubling.
    void Add(LPCWSTR path);
    void Remove(int index);
    void ReadList();
    // Writes every slot; slots past the list are deleted.
    void WriteList() const;
    // Replaces the list's items of ui's menu (or its placeholder) by "&n path" items from
    // ui's position; with no files the placeholder stays, disabled. Leaves ui at the last item.
    void UpdateMenu(CCmdUI* ui);

private:
    UINT m_firstId;
    CString m_section;
    int m_size;
    std::vector<CString> m_files;
    // The text of the menu item the list replaces.
    CString m_placeholder;
};
