/*
 * Checks which settings store the program uses, an ini file or the per-user store, and what a
 * switch between the two carries over. The profile calls read and write whichever target is
 * current in the process, so the order of steps matters. A test fills a store, lets
 * InitProfileStore choose the target or ChangeProfileStore move it, then reads values back.
 * Options are also held in g_option, and the tests tell a value that is only there from one
 * already stored.
 */
#include "app/settings_store.h"

#include "app/option_store.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "settings/option_data.h"
#include "support/profile_sandbox.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::u16string AsU16(const CString& s)
{
    return s.str();
}

class SettingsStore : public ::testing::Test {
protected:
    // Ini mode shows as an empty registry key with the ini file's path as the profile name; the
    // per-user store has a key and a plain name instead.
    bool in_ini_mode() const
    {
        return profile_registry_key().empty() && profile_name() == utf8_to_u16(box.ini_file());
    }
    void use_ini() { profile_set_target(nullptr, utf8_to_u16(box.ini_file()).c_str()); }
    // Points the profile calls at the per-user store directly, so a test can fill or inspect it
    // whatever InitProfileStore would choose.
    void use_user_store() { profile_set_target(kProfileRegistryKey, u"Tarnwick"); }

    ProfileSandbox box;
};

} // namespace

TEST_F(SettingsStore, IniFileIsUsedOnlyWhenItSaysSo)
{
    EXPECT_EQ(GetProfileIniPath(), CString(utf8_to_u16(box.ini_file())));
    struct Case {
        const char* ini; // null: no file
        int expected;
    };
    // The value has to be 1: a missing file, a missing key, 2 and 0 all give 0. The last case also
    // shows that letter case and blanks around the equals sign make no difference.
    const Case kCases[] = {
        {nullptr, 0},
        {"[OTHER]\r\nX=1\r\n", 0},
        {"[APPLICATION]\r\nUSE_INI_FILE=2\r\n", 0},
        {"[APPLICATION]\r\nUSE_INI_FILE=0\r\n", 0},
        {"[application]\r\nuse_ini_file = 1\r\n", 1},
    };
    for (const auto& c : kCases) {
        std::filesystem::remove(box.ini_file());
        if (c.ini)
            write_file_bytes(box.ini_file(), c.ini);
        // Neither 0 nor 1, so an InitProfileStore that left the option untouched would fail the
        // check below.
        g_option.USE_INI_FILE = -1;
        InitProfileStore();
        EXPECT_EQ(g_option.USE_INI_FILE, c.expected) << (c.ini ? c.ini : "(none)");
        EXPECT_EQ(in_ini_mode(), c.expected == 1);
        if (c.expected == 0) {
            EXPECT_EQ(profile_registry_key(), u"MIRET\\ORACLE");
            EXPECT_EQ(profile_name(), u"Tarnwick");
        }
    }

    // A folder bearing the ini file's name.
    std::filesystem::remove(box.ini_file());
    // The name exists but is no regular file. The last case left the option at 1, so the 0
    // expected below has to come from this call.
    std::filesystem::create_directory(box.ini_file());
    InitProfileStore();
    EXPECT_EQ(g_option.USE_INI_FILE, 0);
    EXPECT_FALSE(in_ini_mode());
}

TEST_F(SettingsStore, SwitchToTheIniFileCopiesWhatMattersAndKeepsTheOldStore)
{
    // The per-user store as a user left it.
    WriteProfileInt(u"TEXT_EDITOR", u"TABSTOP", 8);
    WriteProfileInt(u"TEXT_EDITOR", u"LINE_MODE", 1);
    WriteProfileInt(u"SQL", u"SQL_TRACE_MODE", 1);
    WriteProfileString(u"ACCELERATOR", u"ACCEL-0", u"1,2,3");
    WriteProfileString(u"CONNECT_INFO", u"USER-0", u"scott");
    WriteProfileString(u"CONNECT_INFO", u"USER-CUR", u"scott");
    WriteProfileString(u"CONNECT_INFO", u"TNS-CUR", u"TESTDB");
    WriteProfileInt(u"CONNECT_INFO", u"CONNECT_MODE-CUR", 1);
    WriteProfileInt(u"CONNECT_INFO", u"USE_OCI7_API-CUR", 1);
    // Markup, a backslash, a colon and a semicolon in one value, which has to come back unchanged
    // from the ini file.
    WriteProfileString(u"SHORTCUT_SQL", u"SQL-0", u"select 1<meta>\\n:;</mata>from dual");
    WriteProfileInt(u"OBJECT_BAR", u"COL_WIDTH_0_1", 120);
    WriteProfileInt(u"WINDOW", u"X", 10);
    InitProfileStore();
    LoadOptions();
    LoadStateOptions();
    // Set in memory after the load and not stored, so finding POINT 120 and the bar's face name in
    // the ini file below proves that the switch writes g_option and does not merely copy stored
    // keys.
    g_option.FACENAME = u"Face";
    g_option.POINT = 120;
    g_option.DLG_BAR_FACENAME = u"Bar Face";
    g_option.DLG_BAR_POINT = 90;
    g_option.NULL_TEXT = u"<null>"; // changed on the options sheet, not yet saved

    ChangeProfileStore(1);
    EXPECT_EQ(g_option.USE_INI_FILE, 1);
    EXPECT_TRUE(in_ini_mode());
    EXPECT_TRUE(std::filesystem::is_regular_file(box.ini_file()));
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"USE_INI_FILE", 0), 1);
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"TABSTOP", 0), 8);
    EXPECT_EQ(AsU16(GetProfileString(u"GRID", u"NULL_TEXT")), u"<null>");
    EXPECT_EQ(AsU16(GetProfileString(u"FONT_U", u"DLG_BAR_FACENAME")), u"Bar Face");
    EXPECT_EQ(GetProfileInt(u"FONT_U", u"POINT", 0), 120);
    EXPECT_EQ(AsU16(GetProfileString(u"ACCELERATOR", u"ACCEL-0")), u"1,2,3");
    EXPECT_EQ(AsU16(GetProfileString(u"CONNECT_INFO", u"USER-0")), u"scott");
    EXPECT_EQ(AsU16(GetProfileString(u"SHORTCUT_SQL", u"SQL-0")),
              u"select 1<meta>\\n:;</mata>from dual");
    EXPECT_EQ(GetProfileInt(u"OBJECT_BAR", u"COL_WIDTH_0_1", -1), 120);
    // Not copied: state options, the trace switch, the last login, the window.
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"LINE_MODE", -1), -1);
    // The default -1, and the dash for strings, were not stored by this test, so getting them back
    // means the key is absent.
    EXPECT_EQ(GetProfileInt(u"SQL", u"SQL_TRACE_MODE", -1), -1);
    for (const char16_t* lastLogin :
         {u"USER-CUR", u"TNS-CUR", u"CONNECT_MODE-CUR", u"USE_OCI7_API-CUR"})
        EXPECT_EQ(AsU16(GetProfileString(u"CONNECT_INFO", lastLogin, u"-")), u"-")
            << to_utf8(lastLogin);
    EXPECT_EQ(GetProfileInt(u"WINDOW", u"X", -1), -1);

    // The per-user store keeps all it had, and says to use the ini file.
    use_user_store();
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"USE_INI_FILE", 0), 1);
    EXPECT_EQ(GetProfileInt(u"WINDOW", u"X", -1), 10);
    EXPECT_EQ(AsU16(GetProfileString(u"CONNECT_INFO", u"USER-CUR")), u"scott");
    // The unsaved text went to the ini file alone; the store being left was not brought up to date
    // with it.
    EXPECT_TRUE(GetProfileString(u"GRID", u"NULL_TEXT").IsEmpty());

    // The next start uses the ini file because it exists and says 1.
    InitProfileStore();
    EXPECT_TRUE(in_ini_mode());
}

TEST_F(SettingsStore, SwitchBackLeavesTheIniFileSayingZeroAndTheNewStoreItsOwnLayout)
{
    use_ini();
    WriteProfileInt(u"APPLICATION", u"USE_INI_FILE", 1);
    WriteProfileString(u"ACCELERATOR", u"ACCEL-0", u"4,5,6");
    // TNS-CUR gets a different value in each store, so the checks below can tell which one a value
    // came from.
    WriteProfileString(u"CONNECT_INFO", u"TNS-CUR", u"ini-tns");
    use_user_store();
    WriteProfileInt(u"WINDOW", u"X", 33);
    // A key the ini file lacks. It is gone after the switch, so this section is replaced as a
    // whole, not merged.
    WriteProfileString(u"ACCELERATOR", u"STALE", u"x");
    WriteProfileString(u"CONNECT_INFO", u"TNS-CUR", u"user-tns");
    InitProfileStore();
    ASSERT_TRUE(in_ini_mode());
    LoadOptions();

    ChangeProfileStore(0);
    EXPECT_EQ(g_option.USE_INI_FILE, 0);
    EXPECT_FALSE(in_ini_mode());
    EXPECT_EQ(GetProfileInt(u"WINDOW", u"X", -1), 33);
    EXPECT_EQ(AsU16(GetProfileString(u"ACCELERATOR", u"ACCEL-0")), u"4,5,6");
    EXPECT_EQ(AsU16(GetProfileString(u"ACCELERATOR", u"STALE", u"-")), u"-");
    EXPECT_EQ(AsU16(GetProfileString(u"CONNECT_INFO", u"TNS-CUR")), u"user-tns");
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"USE_INI_FILE", -1), 0);

    EXPECT_TRUE(std::filesystem::exists(box.ini_file()));
    use_ini();
    // The file keeps its own login and now says 0, which is why the InitProfileStore below stays
    // with the per-user store although the file exists.
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"USE_INI_FILE", -1), 0);
    EXPECT_EQ(AsU16(GetProfileString(u"CONNECT_INFO", u"TNS-CUR")), u"ini-tns");
    InitProfileStore();
    EXPECT_FALSE(in_ini_mode());
}
