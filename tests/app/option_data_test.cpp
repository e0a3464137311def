/*
 * Checks how options travel between the profile store, the global g_option block and the copies
 * that the database layer keeps. A test typically writes store entries, calls LoadOptions, and
 * compares the block and the copies; the saving tests then go the other way and read the store
 * back. State options have their own pair, LoadStateOptions and SaveStateOptions, and the plain
 * save leaves them alone. The store belongs to a single test, but the block and the copies are
 * global and carry values from one test to the next, so a test has to load before it checks them.
 */
#include "app/option_store.h"
#include "settings/option_data.h"

#include "objects/object_bar_col_widths.h"
#include "oracle/exec_runner.h"
#include "oracle/oci_env.h"
#include "platform/base/file_utils.h"
#include "platform/base/profile_store.h"
#include "platform/base/user_folder.h"
#include "platform/base/utf8.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QStringList>

#include <cstdlib>
#include <string>

namespace {

// Gives a standard string, which EXPECT_EQ compares by content with a char16_t literal.
std::u16string u16(const CString& s)
{
    return s.str();
}

// GoogleTest builds a new fixture object for each test, so each one gets its own sandbox and sees
// no entries written by another.
class OptionData : public ::testing::Test {
protected:
    ProfileSandbox box;
};

} // namespace

TEST_F(OptionData, EmptyStoreGivesTheDefaults)
{
    LoadOptions();
    LoadStateOptions();
    // The values are copied out of g_option when the table is built, so both loads have to come
    // before it.
    struct Case {
        const char* name;
        int value;
        int expected;
    };
    const Case kCases[] = {
        {"FETCH_RECORD_CNT", g_option.FETCH_RECORD_CNT, 100},
        {"LONG_READ_BUF_SIZE", g_option.LONG_READ_BUF_SIZE, 65536},
        {"DBMS_OUTPUT_BUF_SIZE", g_option.DBMS_OUTPUT_BUF_SIZE, 20000},
        {"SQL_LIMIT_SIZE", g_option.SQL_LIMIT_SIZE, 65536},
        {"TOP_SPACE", g_option.TOP_SPACE, 5},
        {"KEYWORD_COLOR", g_option.KEYWORD_COLOR, 0xCD0000},
        {"IME_CARET_COLOR_RGB", g_option.IME_CARET_COLOR_RGB, 0x00A000},
        {"GRID_SHOW_TAB", g_option.GRID_SHOW_TAB, 0},
        {"GRID_HEADER_BG_COLOR", g_option.GRID_HEADER_BG_COLOR, 0xFFE6E6},
        {"GRID_SEARCH_COLOR", g_option.GRID_SEARCH_COLOR, 0x32FFFF},
        {"GRID_CUR_ROW_TEXT_COLOR", g_option.GRID_CUR_ROW_TEXT_COLOR, 0},
        {"MAX_FETCH_RECORDS", g_option.MAX_FETCH_RECORDS, 400},
        {"OBJECT_NAME_FORMAT", g_option.OBJECT_NAME_FORMAT, 1},
        {"MAX_COMMENT_DISP_WIDTH", g_option.MAX_COMMENT_DISP_WIDTH, 240},
        {"NEXT_LINE_POS", g_option.NEXT_LINE_POS, 78},
        {"NLS_UTF8", g_option.NLS_UTF8, 1},
        {"MAX_MSG_ROW", g_option.MAX_MSG_ROW, 1000},
        {"MAX_MRU", g_option.MAX_MRU, 4},
        {"EDITOR_HEIGHT_RATE", g_option.EDITOR_HEIGHT_RATE, 60},
        {"ASYNC_SS_LOGOUT_TIME", g_option.ASYNC_SS_LOGOUT_TIME, 60},
        {"PUT_DQUOTE", g_option.PUT_DQUOTE, 1},
        {"KANJI_CODE", g_option.KANJI_CODE, 1},
        {"DISP_COLUMN_NAME_FILTER", g_option.DISP_COLUMN_NAME_FILTER, 1},
        {"COT_13", g_option.COT[13], 1},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(c.value, c.expected) << c.name;

    // First use: the user's own folders, never the program's shared one; the library exists.
    const CString folder(user_data_folder().c_str());
    // HOME gets a slash added, while the subfolder names are put straight after
    // user_data_folder().
    EXPECT_EQ(g_option.INITIAL_DIR, CString(utf8_to_u16(getenv("HOME")).c_str()) + u"/");
    EXPECT_EQ(g_option.SQL_LOG_DIR, folder + u"log/");
    EXPECT_EQ(g_option.SQL_LIB_DIR, folder + u"sql_lib/");
    // Loading has to create the folder itself, as nothing else in the test does.
    EXPECT_TRUE(DirectoryExists(g_option.SQL_LIB_DIR));
    EXPECT_EQ(u16(g_option.NLS_TIMESTAMP_TZ_FORMAT), u"YYYY-MM-DD HH24:MI:SSXFF TZH:TZM");
    EXPECT_EQ(u16(g_option.INIT_OBJECT_LIST_TYPE), u"TABLE");
    EXPECT_EQ(u16(g_option.VB_CR_LF_STR), u"vbCrLf");
    EXPECT_TRUE(g_option.NULL_TEXT.IsEmpty());
    EXPECT_EQ(g_oci_trace, 0);
    EXPECT_TRUE(g_oci_trace_path.empty());
}

TEST_F(OptionData, StoredValuesAreKeptWithinTheirRanges)
{
    // The inputs come first and the expected results after them. The fetch count is kept within 1
    // to 1000 and the message rows at 100 or more, while the two buffer sizes are limited to 1 to
    // 16777216 only in the layer's copies.
    struct Case {
        int fetch, msg_rows, long_buf, clob_buf;
        int want_fetch, want_msg_rows, want_long_layer, want_clob_layer;
    };
    const Case kCases[] = {
        {0, 50, 0, -7, 1, 100, 1, 1},
        {-5, 100, 1, 16777216, 1, 100, 1, 16777216},
        {5000, 101, 16777217, 2000000000, 1000, 101, 16777216, 16777216},
        {7, 5000, 4096, 100, 7, 5000, 4096, 100},
    };
    // Every round writes all four keys, so no row depends on the one before. In the third row,
    // 5000 fetched records become 1000, and a LONG buffer of 16777217 becomes 16777216 for the
    // layer.
    for (const auto& c : kCases) {
        WriteProfileInt(u"BUF_SIZE", u"FETCH_RECORD_CNT", c.fetch);
        WriteProfileInt(u"APPLICATION", u"MAX_MSG_ROW", c.msg_rows);
        WriteProfileInt(u"BUF_SIZE", u"LONG_READ_BUF_SIZE", c.long_buf);
        WriteProfileInt(u"BUF_SIZE", u"CLOB_READ_BUF_SIZE", c.clob_buf);
        LoadOptions();
        EXPECT_EQ(g_option.FETCH_RECORD_CNT, c.want_fetch) << c.fetch;
        EXPECT_EQ(g_fetch_record_cnt, c.want_fetch) << c.fetch;
        EXPECT_EQ(g_option.MAX_MSG_ROW, c.want_msg_rows) << c.msg_rows;
        // The block keeps the buffer sizes exactly as stored, even 0 or -7. Code that needs a
        // usable size has to take the layer's copy checked below.
        EXPECT_EQ(g_option.LONG_READ_BUF_SIZE, c.long_buf);
        EXPECT_EQ(g_option.CLOB_READ_BUF_SIZE, c.clob_buf);
        EXPECT_EQ(g_long_read_buf_size, c.want_long_layer) << c.long_buf;
        EXPECT_EQ(g_clob_read_buf_size, c.want_clob_layer) << c.clob_buf;
    }
}

TEST_F(OptionData, DatabaseLayerTakesItsSettings)
{
    WriteProfileInt(u"SQL", u"FETCH_BLOCK_MODE", 1);
    WriteProfileInt(u"SQL", u"AVOID_ORA_3113", 1);
    WriteProfileInt(u"SQL", u"MAX_FETCH_RECORDS", 1234);
    WriteProfileInt(u"SQL", u"SQL_TRACE_MODE", 1);
    LoadOptions();
    LoadStateOptions();
    EXPECT_EQ(g_oci_fetch_block_mode, 1);
    EXPECT_EQ(g_oci_avoid_ora3113, 1);
    EXPECT_EQ(g_max_fetch_records, 1234);
    EXPECT_EQ(g_oci_trace, 1);
    EXPECT_TRUE(g_oci_trace_path.ends_with(u"/ocitrc.txt")) << to_utf8(g_oci_trace_path);

    // The options sheet changes the block in place, then hands the copies on.
    g_option.FETCH_RECORD_CNT = 20;
    g_option.MAX_FETCH_RECORDS = 50;
    // Out of range on purpose: the layer must get 1, so the limits apply on this path as well as
    // after a load.
    g_option.LONG_READ_BUF_SIZE = 0;
    g_option.CLOB_READ_BUF_SIZE = 300;
    g_option.FETCH_BLOCK_MODE = 0;
    g_option.AVOID_ORA_3113 = 0;
    // Until this call the layer still works with the loaded values, for instance 1234 records at
    // most, whatever the block says.
    LoadOptionLayerSettings();
    EXPECT_EQ(g_fetch_record_cnt, 20);
    EXPECT_EQ(g_max_fetch_records, 50);
    EXPECT_EQ(g_long_read_buf_size, 1);
    EXPECT_EQ(g_clob_read_buf_size, 300);
    EXPECT_EQ(g_oci_fetch_block_mode, 0);
    EXPECT_EQ(g_oci_avoid_ora3113, 0);
    // Tracing is switched by a call of its own, and switching it off clears the path as well.
    ApplySqlTraceMode(0);
    EXPECT_EQ(g_oci_trace, 0);
    EXPECT_TRUE(g_oci_trace_path.empty());
}

TEST_F(OptionData, OlderObjectListSwitchIsMigrated)
{
    struct Case {
        int old_value;
        const char16_t* expected;
    };
    // Only the old value 1 stands for the table list. 0 and an unexpected 5 both end up as an
    // empty type.
    for (const Case& c : {Case{1, u"TABLE"}, Case{0, u""}, Case{5, u""}}) {
        // Takes out the type left by the round before, since a stored type would hide what the old
        // switch leads to.
        WriteProfileString(u"APPLICATION", u"INIT_OBJECT_LIST_TYPE", nullptr);
        WriteProfileInt(u"APPLICATION", u"AUTO_INIT_TABLE_LIST", c.old_value);
        LoadOptions();
        EXPECT_EQ(u16(g_option.INIT_OBJECT_LIST_TYPE), c.expected) << c.old_value;
        // The default of -1 comes back because the migration removed the old key, so it cannot
        // override a type the user picks later.
        EXPECT_EQ(GetProfileInt(u"APPLICATION", u"AUTO_INIT_TABLE_LIST", -1), -1);
    }
    // Without the old key a stored type stays.
    WriteProfileString(u"APPLICATION", u"INIT_OBJECT_LIST_TYPE", u"VIEW");
    LoadOptions();
    EXPECT_EQ(u16(g_option.INIT_OBJECT_LIST_TYPE), u"VIEW");
}

TEST_F(OptionData, CurrentRowTextColourFollowsTheGridTextColour)
{
    WriteProfileInt(u"GRID", u"GRID_TEXT_COLOR", 0x123456);
    LoadOptions();
    // With no entry of its own the current row's text takes the grid's text colour, so a changed
    // grid colour shows there too. Once an entry exists, as below, it wins.
    EXPECT_EQ(g_option.GRID_CUR_ROW_TEXT_COLOR, 0x123456);
    WriteProfileInt(u"GRID", u"GRID_CUR_ROW_TEXT_COLOR", 0x00FF00);
    LoadOptions();
    EXPECT_EQ(g_option.GRID_CUR_ROW_TEXT_COLOR, 0x00FF00);
    EXPECT_EQ(*g_option.GridColor(8), 0x123456);
    EXPECT_EQ(g_option.GridColor(15), &g_option.GRID_CUR_ROW_TEXT_COLOR);
    EXPECT_EQ(g_option.EditorColor(12), &g_option.EDITOR_COLOR_12);
    // Slot numbers outside the table give a null pointer, so callers walking the slots must check
    // before they dereference.
    EXPECT_EQ(g_option.EditorColor(13), nullptr);
    EXPECT_EQ(g_option.GridColor(-1), nullptr);
}

TEST_F(OptionData, SaveWritesWhatLoadReadsAndNothingElse)
{
    // Stored before the load, so that the check after SaveOptions can tell an entry left alone
    // from one removed or reset.
    WriteProfileInt(u"APPLICATION", u"GRID_CALC_TYPE", 2);
    LoadOptions();
    LoadStateOptions();
    g_option.TABSTOP = 8;
    g_option.GRID_SHOW_TAB = 1;
    g_option.COT[3] = 0;
    g_option.NULL_TEXT = u"(null)";
    g_option.TIMEZONE = u"+00:00";
    g_option.LINE_MODE = 2;
    g_option.GRID_COLOR_12 = 0x111111;
    g_option.USE_INI_FILE = 1;
    SaveOptions();

    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"TABSTOP", 0), 8);
    // Both the editor and the grid have a key named SHOW_TAB. Only the grid's option was set, so
    // the 0 here shows that the sections are not mixed up.
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"SHOW_TAB", -1), 0);
    EXPECT_EQ(GetProfileInt(u"GRID", u"SHOW_TAB", 0), 1);
    EXPECT_EQ(GetProfileInt(u"COT", u"COT_3", 1), 0);
    EXPECT_EQ(u16(GetProfileString(u"GRID", u"NULL_TEXT")), u"(null)");
    EXPECT_EQ(u16(GetProfileString(u"SESSION", u"TIMEZONE")), u"+00:00");
    EXPECT_EQ(GetProfileString(u"APPLICATION", u"SQL_LIB_DIR"),
              CString(user_data_folder().c_str()) + u"sql_lib/");
    // State options only as they were; no key for the unkeyed slots, the store flag or fonts.
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"GRID_CALC_TYPE", -1), 2);
    for (const char16_t* key : {u"PUT_DQUOTE", u"USE_INI_FILE", u"DISP_COLUMN_NAME_FILTER"})
        EXPECT_EQ(GetProfileInt(u"APPLICATION", key, -1), -1) << to_utf8(key);
    // The block holds 2 by now, but this is a state option and gets no entry until
    // SaveStateOptions runs further down.
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"LINE_MODE", -1), -1);
    EXPECT_TRUE(profile_read_section(u"DOWNLOAD").empty());
    EXPECT_TRUE(profile_read_section(u"FONT_U").empty());
    size_t grid_keys = profile_read_section(u"GRID").size();
    EXPECT_EQ(grid_keys, 26u); // 28 fields, two of them slots without a key

    // Both values are made to differ from the stored 8 and 0, so the checks below can only pass if
    // the load really reads them back.
    g_option.TABSTOP = 0;
    g_option.COT[3] = 1;
    LoadOptions();
    EXPECT_EQ(g_option.TABSTOP, 8);
    EXPECT_EQ(g_option.COT[3], 0);

    SaveStateOptions();
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"LINE_MODE", -1), 2);
    EXPECT_EQ(profile_read_section(u"DOWNLOAD").size(), 4u);
}

TEST_F(OptionData, FontSwitchNamesOnlyAnInstalledJapaneseFace)
{
    // QFontDatabase and the face lookup need a running Qt application object.
    EnsureTestApplication();
    WriteProfileString(u"FONT_U", u"FACENAME", u"Stored Face");
    const std::u16string too_long(40, u'M');
    // The cast gives the list one element type, as a bare nullptr could not be deduced together
    // with the string pointers. None, unknown, empty and overlong names all leave the stored face
    // in use.
    for (const char16_t* option :
         {static_cast<const char16_t*>(nullptr), u"No Such Face 123", u"", too_long.c_str()}) {
        LoadEditorFont(option);
        EXPECT_EQ(u16(g_option.FACENAME), u"Stored Face") << to_utf8(option);
        EXPECT_EQ(g_option.POINT, 100);
    }

    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (japanese.isEmpty())
        GTEST_SKIP() << "no font with Japanese glyphs on this machine";
    // The face is asked for in upper case, which shows that the match ignores case and that the
    // name is kept as the caller wrote it.
    const QString face = japanese.front().toUpper();
    const std::u16string wanted(reinterpret_cast<const char16_t*>(face.utf16()),
                                static_cast<size_t>(face.size()));
    LoadEditorFont(wanted.c_str());
    EXPECT_EQ(u16(g_option.FACENAME), wanted);
    // Takes no argument and still gets the wanted face: the switch given to LoadEditorFont holds
    // for the dialog bar's font too.
    LoadDlgBarFont();
    EXPECT_EQ(u16(g_option.DLG_BAR_FACENAME), wanted);
    EXPECT_EQ(g_option.DLG_BAR_POINT, 100);
    // The switch lasts for the run; the store keeps its face.
    EXPECT_EQ(u16(GetProfileString(u"FONT_U", u"FACENAME")), u"Stored Face");
}

TEST_F(OptionData, ObjectListColumnWidthsTravelWithTheOptions)
{
    WriteProfileInt(u"OBJECT_BAR", u"COL_WIDTH_17_9", 140);
    LoadOptions();
    EXPECT_EQ(g_object_bar_col_widths[17][9], 140);
    // Widths without an entry hold a marker value, and saving skips them. That is why the section
    // has just two entries in the end: 17_9 and 2_3.
    EXPECT_EQ(g_object_bar_col_widths[0][0], kNoColumnWidth);
    g_object_bar_col_widths[2][3] = 75;
    SaveOptions();
    EXPECT_EQ(GetProfileInt(u"OBJECT_BAR", u"COL_WIDTH_2_3", 0), 75);
    EXPECT_EQ(profile_read_section(u"OBJECT_BAR").size(), 2u) << "unset widths stay out";
    // The width table is global, so the value set by hand is taken back for the tests that follow.
    g_object_bar_col_widths[2][3] = kNoColumnWidth;
}
