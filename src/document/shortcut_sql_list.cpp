// The shortcut SQL list and its settings section SHORTCUT_SQL.
#include "document/shortcut_sql_list.h"

#include "platform/base/profile_store.h"
#include "platform/ui/command_ids.h"

#include <algorithm>
#include <new>

// Holds the shortcut SQL items in memory and moves them to and from numbered keys of one settings
// section. Load replaces the list from the section; Save clears the old keys, writes the items and
// puts the former entries back if a write is refused. Both translate line breaks, so an SQL of
// several lines fits into one value. Lookups by index or command fall back to a default item, so
// callers get an item in every case.
CShortCutSqlList g_shortcut_sql_list;

namespace {

constexpr const WCHAR* kSection = u"SHORTCUT_SQL";
constexpr int kMaxStoredShortcutSql = 1000;
// The keys of an item: the prefix and the item's index.
constexpr const WCHAR* kName = u"NAME_";
constexpr const WCHAR* kSql = u"SQL_";
constexpr const WCHAR* kCommand = u"CMD_";
constexpr const WCHAR* kConfirm = u"SHOW_DLG_";
constexpr const WCHAR* kPaste = u"PASTE_TO_EDITOR_";
// DeleteProfileKeys walks this table; a new key per item has to be added here as well as to Load
// and Save, or old values of it would survive a save.
constexpr const WCHAR* kItemKeys[] = {kName, kSql, kCommand, kConfirm, kPaste};

CString SlotKey(const WCHAR* prefix, int slot)
{
    CString key;
    key.Format(u"%s%d", prefix, slot);
    return key;
}

// Clears the section before writing the entries back, so keys that the failed save had added do
// not stay among the old ones.
void RestoreSection(const std::vector<profile_entry>& entries)
{
    WriteProfileString(kSection, nullptr, nullptr);
    for (const profile_entry& entry : entries)
        WriteProfileString(kSection, entry.key.c_str(), entry.value.c_str());
}

} // namespace

CShortCutSqlItem::CShortCutSqlItem(const WCHAR* name, const WCHAR* sql, WORD command, int confirm,
                                   int paste)
    : m_name(name), m_sql(sql), m_command(command), m_confirm(paste ? 0 : confirm), m_paste(paste)
{
}

CShortCutSqlList::CShortCutSqlList() : m_default(u"", u"", ID_SHORTCUT_SQL_NONE, 0, 0)
{
}

void CShortCutSqlList::RemoveAll()
{
    m_items.clear();
}

BOOL CShortCutSqlList::Add(const WCHAR* name, const WCHAR* sql, WORD command, int confirm,
                           int paste)
{
    try {
        // If memory runs out in either the item or the vector's growth, the list is left as it was
        // and the new item is freed.
        m_items.push_back(std::make_unique<CShortCutSqlItem>(name, sql, command, confirm, paste));
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    return TRUE;
}

// The pointer is borrowed from the list and not null. It survives later Add calls, since the
// vector holds pointers to the items, but RemoveAll and Load destroy the item behind it.
const CShortCutSqlItem* CShortCutSqlList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return &m_default;
    return m_items[static_cast<size_t>(index)].get();
}

const CShortCutSqlItem* CShortCutSqlList::Find(WORD command) const
{
    for (const auto& item : m_items)
        if (item->m_command == command)
            return item.get();
    return &m_default;
}

BOOL CShortCutSqlList::Load()
{
    // A damaged count must not make two billion items.
    const int count = std::min(GetProfileInt(kSection, u"SQL_CNT", 0), kMaxStoredShortcutSql);
    // A negative count passes the min above and simply leaves the list empty, as the loop then
    // does not run.
    RemoveAll();
    for (int i = 0; i < count; ++i) {
        CString sql = GetProfileString(kSection, SlotKey(kSql, i));
        sql.Replace(SHORTCUT_SQL_LINE_BREAK, u"\r\n");
        const int paste = GetProfileInt(kSection, SlotKey(kPaste, i), 0);
        const int confirm = GetProfileInt(kSection, SlotKey(kConfirm, i), 0);
        // Keeps the low 16 bits, the width of a WORD: a stored 65537 is read as 1.
        const auto command =
            static_cast<WORD>(GetProfileInt(kSection, SlotKey(kCommand, i), 0) & 0xFFFF);
        const CString name = GetProfileString(kSection, SlotKey(kName, i));
        if (!Add(name, sql, command, confirm, paste))
            return FALSE;
    }
    return TRUE;
}

BOOL CShortCutSqlList::Save() const
{
    CProfileBatch batch;
    // Has to be read before the first write below, as it is what RestoreSection puts back.
    const std::vector<profile_entry> before = profile_read_section(kSection);
    WriteProfileInt(kSection, u"SQL_CNT", GetCount());
    // The result is not tested, since deletion also stops at a key that is absent. Items are
    // stored from slot 0 without gaps, so after three items it stops at NAME_3 with the old keys
    // already gone.
    DeleteProfileKeys();
    for (int i = 0; i < GetCount(); ++i) {
        const CShortCutSqlItem& item = *m_items[static_cast<size_t>(i)];
        CString sql = item.m_sql;
        sql.Replace(u"\r\n", SHORTCUT_SQL_LINE_BREAK);
        // A half-written section would lose the items after the refused one.
        if (!WriteProfileString(kSection, SlotKey(kName, i), item.m_name) ||
            !WriteProfileString(kSection, SlotKey(kSql, i), sql) ||
            !WriteProfileInt(kSection, SlotKey(kCommand, i), item.m_command) ||
            !WriteProfileInt(kSection, SlotKey(kConfirm, i), item.m_confirm) ||
            !WriteProfileInt(kSection, SlotKey(kPaste, i), item.m_paste)) {
            RestoreSection(before);
            return FALSE;
        }
    }
    return batch.Commit();
}

BOOL CShortCutSqlList::DeleteProfileKeys()
{
    for (int slot = 0; slot < SHORTCUT_SQL_MAX; ++slot)
        for (const WCHAR* prefix : kItemKeys)
            if (!WriteProfileString(kSection, SlotKey(prefix, slot), nullptr))
                return FALSE;
    return TRUE;
}
