// Saved connections ("ログイン情報"): CConnectInfo entries in a CConnectInfoList read from and
// written to the settings section CONNECT_INFO whenever needed, never kept between uses, and
// fill_connection_list, which shows the section in the login and saved-connection dialogs'
// list views. Stored passwords are scrambled (password_scramble.h); plain ones live only in
// those dialogs and the connection state. UI thread only; each user has its own list.
#pragma once

#include "platform/base/cstring.h"

#include <memory>
#include <vector>

class CListCtrl;

inline constexpr int kConnectInfoEncodeVersion = 2;
inline constexpr int kConnectInfoWhite = 0xFFFFFF;

class CConnectInfo {
public:
    CConnectInfo(const CString& user, const CString& tns, const CString& storedPassword,
                 int connectMode, int useOci7, const CString& notes, int customize, int textBgColor,
                 int gridBgColor);

    // "NORMAL", "SYSDBA", "SYSOPER", or empty for another mode.
    CString GetModeText() const;
    // U+25CB when the OCI7 call set is used, else empty.
    CString GetOci7Text() const;

    CString m_user;
    CString m_tns;
    CString m_password; // stored form, empty when none is saved
    int m_connectMode;
    int m_useOci7;
    CString m_notes;
    int m_customize;
    int m_textBgColor;
    int m_gridBgColor;
};

class CConnectInfoList {
public:
    // Appends the section's entries; passwords of an older section come out in the current
    // form. Returns 1.
    int Load();
    // Writes every entry, COUNT and ENCODE_VER 2, and removes the keys of entries past the new
    // count, so that a deleted connection leaves nothing behind. Returns 1, 0 when the store
    // refused a write.
    int Save() const;
    // The first entry with this user and TNS name (letter case ignored), mode and OCI7 flag.
    CConnectInfo* Find(const CString& user, const CString& tns, int useOci7, int connectMode) const;

    void Add(std::unique_ptr<CConnectInfo> info) { m_entries.push_back(std::move(info)); }
    void RemoveAt(int index);
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    CConnectInfo* GetAt(int index) const { return m_entries[static_cast<size_t>(index)].get(); }

private:
    std::vector<std::unique_ptr<CConnectInfo>> m_entries;
};

// The 12 columns of a saved-connection list view, with the login dialog's widths (loginDialog)
// or the saved-connection dialog's.
void InsertConnectionListColumns(CListCtrl* list, bool loginDialog);
// The list view's 12 columns (made by the dialog) get one row per stored entry, with the
// row's index as its value; passwords receives each entry's plain password, the row's column
// 8 its index there.
void fill_connection_list(std::vector<CString>& passwords, CListCtrl* list);
