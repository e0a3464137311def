// The shortcut SQL store: the section SHORTCUT_SQL written and read back key by key, line breaks
// through their marker, the flags' rule, sections written by hand or by an older list, the
// look-up by command, and a refused write that leaves the stored list as it was.
#include "document/shortcut_sql_list.h"

#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include <gtest/gtest.h>

namespace {

const WCHAR kSection[] = u"SHORTCUT_SQL";

// The default tells a missing key from one stored with an empty value.
std::string Stored(const WCHAR* key)
{
    return to_utf8(GetProfileString(kSection, key, u"(none)").str());
}

TEST(ShortCutSqlList, SaveWritesEveryKeyAndLoadGivesTheItemsBack)
{
    ProfileSandbox sandbox;
    CShortCutSqlList list;
    ASSERT_TRUE(list.Add(u"社員", u"select *\r\nfrom emp\r\nwhere deptno = 10",
                         ID_SHORTCUT_SQL_FIRST, 1, 0));
    ASSERT_TRUE(
        list.Add(u"paste", u"a\rb\nc", ID_SHORTCUT_SQL_FIRST + 2, 1, 1)); // both flags: paste wins
    ASSERT_TRUE(list.Save());

    struct Case {
        const WCHAR* key;
        const char* value;
    };
    // Every item has five keys that end in its slot number. A CR LF pair is stored as the marker,
    // with a backslash and an n inside it as two plain characters. SHOW_DLG_1 is 0 because paste
    // switches the question off, and the missing NAME_2 shows that nothing is written past the
    // count.
    const Case kStoredKeys[] = {
        {u"SQL_CNT", "2"},
        {u"NAME_0", "社員"},
        {u"SQL_0", "select *<meta>\\n:;</mata>from emp<meta>\\n:;</mata>where deptno = 10"},
        {u"CMD_0", "35001"},
        {u"SHOW_DLG_0", "1"},
        {u"PASTE_TO_EDITOR_0", "0"},
        {u"NAME_1", "paste"},
        {u"SQL_1", "a\rb\nc"}, // a lone CR or LF stays as it is
        {u"CMD_1", "35003"},
        {u"SHOW_DLG_1", "0"},
        {u"PASTE_TO_EDITOR_1", "1"},
        {u"NAME_2", "(none)"},
    };
    for (const Case& c : kStoredKeys)
        EXPECT_EQ(Stored(c.key), c.value) << to_utf8(c.key);

    CShortCutSqlList loaded;
    ASSERT_TRUE(loaded.Load());
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(0)->m_sql, u"select *\r\nfrom emp\r\nwhere deptno = 10");
    EXPECT_EQ(loaded.GetAt(0)->m_confirm, 1);
    EXPECT_EQ(loaded.GetAt(1)->m_sql, u"a\rb\nc");
    EXPECT_EQ(loaded.GetAt(1)->m_confirm, 0);
    EXPECT_EQ(loaded.GetAt(1)->m_paste, 1);
    // Find gives the address of the item inside the list, not of a copy.
    EXPECT_EQ(loaded.Find(ID_SHORTCUT_SQL_FIRST + 2), loaded.GetAt(1));
}

TEST(ShortCutSqlList, HandWrittenSectionsLoadAsTheyStand)
{
    ProfileSandbox sandbox;
    // The count says 3 but slot 1 has no keys at all. It loads as an empty item, so the third one
    // keeps its position.
    WriteProfileInt(kSection, u"SQL_CNT", 3);
    WriteProfileString(kSection, u"NAME_0", u"marker");
    WriteProfileString(kSection, u"SQL_0", u"select '<meta>\\n:;</mata>' from dual");
    // A command is kept in 16 bits, so 100001 - 65536 = 34465 is what remains.
    WriteProfileInt(kSection, u"CMD_0", 100001);
    // Both flags are set by hand here, a state that saving never writes. Loading applies the same
    // rule, so paste wins and the confirm flag comes back as 0.
    WriteProfileInt(kSection, u"SHOW_DLG_0", 1);
    WriteProfileInt(kSection, u"PASTE_TO_EDITOR_0", 1);
    WriteProfileString(kSection, u"NAME_2", u"third");
    WriteProfileInt(kSection, u"CMD_2", ID_SHORTCUT_SQL_FIRST + 4);

    CShortCutSqlList list;
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 3);
    const CShortCutSqlItem* first = list.GetAt(0);
    EXPECT_EQ(first->m_sql, u"select '\r\n' from dual") << "the marker in the SQL is a break";
    EXPECT_EQ(first->m_command, 34465) << "only the low 16 bits of 100001";
    EXPECT_EQ(first->m_confirm, 0);
    const CShortCutSqlItem* gap = list.GetAt(1);
    EXPECT_TRUE(gap->m_name.IsEmpty());
    EXPECT_TRUE(gap->m_sql.IsEmpty());
    EXPECT_EQ(gap->m_command, 0);
    EXPECT_EQ(list.GetAt(2)->m_name, u"third");

    // An unknown command and an index before or behind the list lead to one and the same blank
    // item, so a caller gets a valid pointer and can tell it by ID_SHORTCUT_SQL_NONE.
    const CShortCutSqlItem* none = list.Find(ID_SHORTCUT_SQL_FIRST + 6);
    EXPECT_EQ(none, list.GetAt(-1));
    EXPECT_EQ(none, list.GetAt(3));
    EXPECT_TRUE(none->m_name.IsEmpty());
    EXPECT_TRUE(none->m_sql.IsEmpty());
    EXPECT_EQ(none->m_command, ID_SHORTCUT_SQL_NONE);
}

TEST(ShortCutSqlList, ShorterListLeavesNoKeysOfTheSlotsItGaveUp)
{
    ProfileSandbox sandbox;
    CShortCutSqlList five;
    for (int i = 0; i < 5; ++i)
        five.Add(u"n", u"select 1 from dual", static_cast<WORD>(ID_SHORTCUT_SQL_FIRST + i), 0, 0);
    ASSERT_TRUE(five.Save());
    // The second save uses only slots 0 and 1, so the keys that the first one left in slots 2 to 4
    // have to be deleted. Otherwise they would come back as soon as the count grew again.
    CShortCutSqlList two;
    two.Add(u"a", u"x", ID_SHORTCUT_SQL_FIRST, 0, 0);
    two.Add(u"b", u"y", ID_SHORTCUT_SQL_FIRST + 1, 0, 1);
    ASSERT_TRUE(two.Save());
    for (const profile_entry& entry : profile_read_section(kSection)) {
        const std::string key = to_utf8(entry.key);
        // The last character is the slot number, which works for slots 0 to 9. SQL_CNT has no slot
        // and is therefore allowed by name.
        const char slot = key.back();
        EXPECT_TRUE(key == "SQL_CNT" || slot == '0' || slot == '1') << key << " left behind";
    }
    CShortCutSqlList loaded;
    loaded.Load();
    ASSERT_EQ(loaded.GetCount(), 2);
    EXPECT_EQ(loaded.GetAt(1)->m_paste, 1);
}

TEST(ShortCutSqlList, RefusedWriteKeepsTheStoredList)
{
    ProfileSandbox sandbox;
    write_file_bytes(sandbox.ini_file(), "");
    // From here on the store writes to a plain ini file, which is what makes the second save fail.
    profile_set_target(nullptr, utf8_to_u16(sandbox.ini_file()).c_str());
    CShortCutSqlList stored;
    stored.Add(u"one", u"select 1 from dual", ID_SHORTCUT_SQL_FIRST, 0, 0);
    stored.Add(u"two", u"select 2 from dual", ID_SHORTCUT_SQL_FIRST + 1, 0, 0);
    ASSERT_TRUE(stored.Save());

    // The good item comes first on purpose. A save that wrote key by key until the refusal would
    // already have replaced slot 0.
    CShortCutSqlList refused;
    refused.Add(u"ok", u"select 3 from dual", ID_SHORTCUT_SQL_FIRST, 0, 0);
    refused.Add(u"line\nbreak", u"select 4 from dual", ID_SHORTCUT_SQL_FIRST + 1, 0,
                0); // no ini line holds it
    EXPECT_FALSE(refused.Save());
    CShortCutSqlList loaded;
    loaded.Load();
    ASSERT_EQ(loaded.GetCount(), 2);
    // Slot 0 still says "one" and not "ok", so the refused save changed nothing, not even the part
    // that would have fitted.
    EXPECT_EQ(loaded.GetAt(0)->m_name, u"one");
    EXPECT_EQ(loaded.GetAt(1)->m_sql, u"select 2 from dual");
}

} // namespace
