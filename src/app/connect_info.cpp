// Saved connections in the section CONNECT_INFO, and their rows in a list view.
#include "app/connect_info.h"

#include "app/password_scramble.h"
#include "oracle/oci_result.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/list_ctrl.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

// Keeps saved connections as numbered keys in one profile section and shows them in a list view.
// Each field of entry i has its own key ending in the index, and COUNT says how many entries to
// read. Load turns passwords of the legacy encoding into the current one, so the list in memory
// can be saved under the current version number. fill_connection_list loads a fresh list,
// unscrambles the passwords into the caller's vector and fills columns whose order
// InsertConnectionListColumns defines.
constexpr const WCHAR* kConnectInfoSection = u"CONNECT_INFO";
constexpr int kLegacyEncodeVersion = 1;
// A damaged COUNT must not make a load walk billions of keys.
constexpr int kMaxStoredConnections = 10000;
// Entry keys, "<name>-<index>".
constexpr const WCHAR* kEntryKeys[] = {
    u"USER",
    u"TNS",
    u"PASSWD",
    u"CONNECT_MODE",
    u"USE_OCI7_API",
    u"NOTES",
    u"CUSTOMIZE_OPTION",
    u"OPT_TEXT_BG_COLOR",
    u"OPT_GRID_BG_COLOR",
};

// entry_index takes these keys apart again, so the two must change together.
CString entry_key(const WCHAR* name, int index)
{
    CString key;
    key.Format(u"%s-%d", name, index);
    return key;
}

// The index of an entry key ("USER-12" gives 12), -1 for any other key (the -CUR keys).
int entry_index(const std::u16string& key)
{
    // A field that Save writes but kEntryKeys lacks would give -1 here, and its leftover keys
    // would survive the clean-up in Save. "USER-CUR" matches a prefix but fails on the first
    // non-digit, which also gives -1.
    for (const WCHAR* name : kEntryKeys) {
        const CString prefix = CString(name) + u"-";
        if (key.size() <= static_cast<size_t>(prefix.GetLength()) ||
            CString(key.substr(0, static_cast<size_t>(prefix.GetLength()))).CompareNoCase(prefix) !=
                0)
            continue;
        long long index = 0;
        for (size_t i = static_cast<size_t>(prefix.GetLength()); i < key.size(); ++i) {
            if (key[i] < u'0' || key[i] > u'9' || index > 1000000000)
                return -1;
            index = index * 10 + (key[i] - u'0');
        }
        return static_cast<int>(index);
    }
    return -1;
}

// The ini file may hold these passwords; only its owner may read it. The per-user store is
// made that way already.
void restrict_ini_file()
{
    if (!profile_registry_key().empty())
        return;
    ::chmod(u16_to_utf8(profile_name()).c_str(), S_IRUSR | S_IWUSR);
}

CString number_text(int value)
{
    CString text;
    text.Format(u"%d", value);
    return text;
}

} // namespace

CConnectInfo::CConnectInfo(const CString& user, const CString& tns, const CString& storedPassword,
                           int connectMode, int useOci7, const CString& notes, int customize,
                           int textBgColor, int gridBgColor)
    : m_user(user), m_tns(tns), m_password(storedPassword), m_connectMode(connectMode),
      m_useOci7(useOci7), m_notes(notes), m_customize(customize), m_textBgColor(textBgColor),
      m_gridBgColor(gridBgColor)
{
}

// An unknown stored mode gives an empty text; its number still reaches the list in column 6.
CString CConnectInfo::GetModeText() const
{
    switch (m_connectMode) {
    case CONNECT_MODE_NORMAL:
        return u"NORMAL";
    case CONNECT_MODE_SYSDBA:
        return u"SYSDBA";
    case CONNECT_MODE_SYSOPER:
        return u"SYSOPER";
    default:
        return CString();
    }
}

CString CConnectInfo::GetOci7Text() const
{
    return m_useOci7 != 0 ? CString(u"\u25CB") : CString();
}

// Nothing is cleared first, so the entries are added to what the list holds. The result is 1 even
// when nothing is stored.
int CConnectInfoList::Load()
{
    // A section without ENCODE_VER is read as the legacy encoding.
    const int version = GetProfileInt(kConnectInfoSection, u"ENCODE_VER", kLegacyEncodeVersion);
    // A COUNT of 50000 is cut to 10000; a missing or negative one loads nothing.
    const int count =
        std::min(GetProfileInt(kConnectInfoSection, u"COUNT", 0), kMaxStoredConnections);
    for (int i = 0; i < count; ++i) {
        CString password = GetProfileString(kConnectInfoSection, entry_key(u"PASSWD", i));
        // Legacy passwords are recoded in memory only, and the profile keeps the old form until
        // Save. An empty text means no stored password and is left empty.
        if (version == kLegacyEncodeVersion && !password.IsEmpty())
            password = scramble_password(unscramble_password_legacy(password));
        Add(std::make_unique<CConnectInfo>(
            GetProfileString(kConnectInfoSection, entry_key(u"USER", i)),
            GetProfileString(kConnectInfoSection, entry_key(u"TNS", i)), password,
            GetProfileInt(kConnectInfoSection, entry_key(u"CONNECT_MODE", i), CONNECT_MODE_NORMAL),
            GetProfileInt(kConnectInfoSection, entry_key(u"USE_OCI7_API", i), 0),
            GetProfileString(kConnectInfoSection, entry_key(u"NOTES", i)),
            GetProfileInt(kConnectInfoSection, entry_key(u"CUSTOMIZE_OPTION", i), 0),
            GetProfileInt(kConnectInfoSection, entry_key(u"OPT_TEXT_BG_COLOR", i),
                          kConnectInfoWhite),
            GetProfileInt(kConnectInfoSection, entry_key(u"OPT_GRID_BG_COLOR", i),
                          kConnectInfoWhite)));
    }
    return 1;
}

int CConnectInfoList::Save() const
{
    // Opened before the first write and committed after the last deletion; the outcome of the
    // commit is what Save returns.
    CProfileBatch batch;
    for (int i = 0; i < GetCount(); ++i) {
        const CConnectInfo& info = *GetAt(i);
        WriteProfileString(kConnectInfoSection, entry_key(u"USER", i), info.m_user);
        WriteProfileString(kConnectInfoSection, entry_key(u"TNS", i), info.m_tns);
        WriteProfileString(kConnectInfoSection, entry_key(u"PASSWD", i), info.m_password);
        WriteProfileInt(kConnectInfoSection, entry_key(u"CONNECT_MODE", i), info.m_connectMode);
        WriteProfileInt(kConnectInfoSection, entry_key(u"USE_OCI7_API", i), info.m_useOci7);
        WriteProfileString(kConnectInfoSection, entry_key(u"NOTES", i), info.m_notes);
        WriteProfileInt(kConnectInfoSection, entry_key(u"CUSTOMIZE_OPTION", i), info.m_customize);
        WriteProfileInt(kConnectInfoSection, entry_key(u"OPT_TEXT_BG_COLOR", i),
                        info.m_textBgColor);
        WriteProfileInt(kConnectInfoSection, entry_key(u"OPT_GRID_BG_COLOR", i),
                        info.m_gridBgColor);
    }
    WriteProfileInt(kConnectInfoSection, u"COUNT", GetCount());
    // Must be written along with the passwords: if the old version number stayed, the next Load
    // would decode the current form as legacy.
    WriteProfileInt(kConnectInfoSection, u"ENCODE_VER", kConnectInfoEncodeVersion);
    // Entries beyond the new count are deleted, since a null value removes a key. After going from
    // five connections to three, the keys ending in 3 and 4 go, passwords included. Keys for which
    // entry_index gives -1 stay.
    for (const profile_entry& entry : profile_read_section(kConnectInfoSection))
        if (entry_index(entry.key) >= GetCount())
            WriteProfileString(kConnectInfoSection, entry.key.c_str(), nullptr);
    const BOOL written = batch.Commit();
    // Comes after the commit, which may have just created the file, as chmod needs an existing
    // one.
    restrict_ini_file();
    return written ? 1 : 0;
}

// User and TNS are compared without regard to case, while mode and OCI7 flag must be equal; the
// password plays no part. The first match wins. The list still owns the entry, so the pointer is
// invalid once that entry is removed.
CConnectInfo* CConnectInfoList::Find(const CString& user, const CString& tns, int useOci7,
                                     int connectMode) const
{
    for (const auto& info : m_entries)
        if (info->m_user.CompareNoCase(user) == 0 && info->m_tns.CompareNoCase(tns) == 0 &&
            info->m_connectMode == connectMode && info->m_useOci7 == useOci7)
            return info.get();
    return nullptr;
}

// An index out of range, such as -1 for no selection, is ignored. Later entries move down by one,
// so indexes held by a caller must be renewed.
void CConnectInfoList::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_entries.erase(m_entries.begin() + index);
}

// The vector receives the passwords in plain text, one slot per row, and its old content is
// dropped together with the old rows.
void fill_connection_list(std::vector<CString>& passwords, CListCtrl* list)
{
    CConnectInfoList infos;
    infos.Load();
    list->DeleteAllItems();
    passwords.clear();
    for (int row = 0; row < infos.GetCount(); ++row) {
        const CConnectInfo& info = *infos.GetAt(row);
        // A connection without a password still gets an empty slot, which keeps slots and rows in
        // step.
        passwords.push_back(info.m_password.IsEmpty() ? CString()
                                                      : unscramble_password(info.m_password));
        list->InsertItem(row, info.m_user);
        list->SetItemData(row, static_cast<UINT_PTR>(row));
        // The mask has a fixed length, so it tells only whether a password is stored.
        list->SetItemText(row, 1, info.m_password.IsEmpty() ? u"" : u"*****");
        list->SetItemText(row, 2, info.m_tns);
        list->SetItemText(row, 3, info.GetModeText());
        list->SetItemText(row, 4, info.GetOci7Text());
        list->SetItemText(row, 5, info.m_notes);
        // Columns 6 to 11 have zero width and carry the raw values behind the row, including a
        // mode that has no display text.
        list->SetItemText(row, 6, number_text(info.m_connectMode));
        list->SetItemText(row, 7, number_text(info.m_useOci7));
        // The slot just filled: for row 2 the vector holds three passwords, so the text is 2. It
        // is the link from a row to its password.
        list->SetItemText(row, 8, number_text(static_cast<int>(passwords.size()) - 1));
        list->SetItemText(row, 9, number_text(info.m_customize));
        list->SetItemText(row, 10, number_text(info.m_textBgColor));
        list->SetItemText(row, 11, number_text(info.m_gridBgColor));
    }
}

void InsertConnectionListColumns(CListCtrl* list, bool loginDialog)
{
    // Of the two widths only that of NOTES differs, 100 in the login dialog and 80 elsewhere. A
    // width of 0 hides a column that only carries data.
    struct Column {
        const WCHAR* heading;
        int loginWidth;
        int listWidth;
        int format;
    };
    // The position in this table is the column number that fill_connection_list writes to, so both
    // must change together. MODE and OCI7 appear twice, first as display text and then as hidden
    // numbers.
    static const Column kColumns[] = {
        {u"USER", 80, 80, LVCFMT_LEFT},
        {u"PASSWD", 80, 80, LVCFMT_LEFT},
        {u"TNS", 80, 80, LVCFMT_LEFT},
        {u"MODE", 70, 70, LVCFMT_LEFT},
        {u"OCI7", 40, 40, LVCFMT_LEFT},
        {u"NOTES", 100, 80, LVCFMT_LEFT},
        {u"MODE", 0, 0, LVCFMT_LEFT},
        {u"OCI7", 0, 0, LVCFMT_LEFT},
        {u"P", 0, 0, loginDialog ? LVCFMT_RIGHT : LVCFMT_LEFT},
        {u"CUSTOMIZE_OPTION", 0, 0, LVCFMT_LEFT},
        {u"OPTION_TEXT_BG_COLOR", 0, 0, LVCFMT_LEFT},
        {u"OPTION_GRID_BG_COLOR", 0, 0, LVCFMT_LEFT},
    };
    int index = 0;
    for (const Column& column : kColumns) {
        list->InsertColumn(index, column.heading, column.format,
                           loginDialog ? column.loginWidth : column.listWidth);
        ++index;
    }
}
