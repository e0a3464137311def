// Shortcut SQL: up to ten named SQL texts, each bound to one of the commands
// ID_SHORTCUT_SQL_FIRST to ID_SHORTCUT_SQL_LAST, which the user puts on keys (the keys themselves
// are ordinary key assignments of those commands). The one list of the program,
// g_shortcut_sql_list, is loaded by the start-up worker and reloaded after the list dialog's OK;
// the document's shortcut commands look their SQL up in it. Kept in the settings section
// SHORTCUT_SQL. A list owns its items; UI thread only, but for the start-up worker's load while
// the UI thread waits for it.
#pragma once

#include "platform/base/cstring.h"

#include <memory>
#include <vector>

inline constexpr int SHORTCUT_SQL_MAX = 10;
// What a CR LF of an SQL becomes in the settings store, which keeps one line per value.
inline constexpr const WCHAR* SHORTCUT_SQL_LINE_BREAK = u"<meta>\\n:;</mata>";

class CShortCutSqlItem {
public:
    // A set paste flag clears the confirm flag: a pasted SQL is never run.
    CShortCutSqlItem(const WCHAR* name, const WCHAR* sql, WORD command, int confirm, int paste);

    CString m_name;
    CString m_sql; // lines separated by CR LF
    WORD m_command;
    int m_confirm;
    int m_paste;
};

class CShortCutSqlList {
public:
    CShortCutSqlList();
    CShortCutSqlList(const CShortCutSqlList&) = delete;
    CShortCutSqlList& operator=(const CShortCutSqlList&) = delete;

    void RemoveAll();
    // FALSE when memory runs out.
    BOOL Add(const WCHAR* name, const WCHAR* sql, WORD command, int confirm, int paste);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The default item (empty, ID_SHORTCUT_SQL_NONE) for an index outside the list.
    const CShortCutSqlItem* GetAt(int index) const;
    // The first item of the command, else the default item.
    const CShortCutSqlItem* Find(WORD command) const;

    // Replaces the items by the section's; FALSE when memory ran out part-way (the items read
    // so far stay).
    BOOL Load();
    // Writes the items over the section. FALSE when the store refused a write; the section is
    // then as it was before.
    BOOL Save() const;
    // Deletes the item keys of slots 0 to 9; stops at the first deletion that fails (in the
    // per-user store, the first key that does not exist) and returns FALSE then.
    static BOOL DeleteProfileKeys();

private:
    std::vector<std::unique_ptr<CShortCutSqlItem>> m_items;
    CShortCutSqlItem m_default;
};

extern CShortCutSqlList g_shortcut_sql_list;
