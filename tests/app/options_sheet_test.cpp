// The options command against the running application, offscreen, played through the modal
// seam: each page shows the stored values and OK stores what was typed under its keys, Cancel
// stores nothing, the open editor and grid take the new settings at once, the status bar follows
// the End-key mode, a refused value keeps the sheet open with its message, and the ini-file
// choice moves the settings into the other store. The file association's own test is here too.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/file_types.h"
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "app/settings_store.h"
#include "document/grid_view.h"
#include "editor/sql_edit_view.h"
#include "oracle/connection_state.h"
#include "oracle/dbms_output.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/first_view.h"
#include "platform/ui/property_sheet.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The recorded dialog fields are keyed by the word ctrl and the control's number. This is the key
// of the tab control, whose value selects the page.
const std::string kTabs = "ctrl" + std::to_string(AFX_IDC_TAB_CONTROL);

// Gives the field key of a control: Ctrl(1982) is "ctrl1982".
std::string Ctrl(UINT id)
{
    return "ctrl" + std::to_string(id);
}

// What the person does on one page of the sheet: the tab, then the fields to type.
struct PageInput {
    // Counted from zero; the tests use 0 to 7.
    int tab;
    std::map<std::string, std::u16string> fields;
};

// A test calls Start, then RunOptions as often as it needs, and afterwards compares the option
// block, the stored profile and the recorded requests. The three members below are filled by
// RunOptions and hold what its latest run saw, since it clears them first.
class OptionsSheetTest : public RunningAppTest {
protected:
    // Starts the program with these arguments; without "-USER=" its login is cancelled.
    bool Start(std::vector<std::u16string> arguments = {})
    {
        // Lives until the return, so it covers the whole start-up and has stopped answering before
        // RunOptions installs its own answers.
        ModalRecorder cancelLogin(IDCANCEL);
        return StartWith(std::move(arguments)) != FALSE;
    }

    // Runs the options command: each page of pages is shown and filled in turn, then the sheet
    // is answered with finalAnswer, and cancelled if it stays open. Every request is recorded;
    // message boxes get OK.
    void RunOptions(const std::vector<PageInput>& pages, int finalAnswer)
    {
        // Emptied first so that a test calling this in a loop counts only the latest run.
        m_requests.clear();
        m_firstFields.clear();
        m_shownFields.clear();
        // Counts the dialog requests. A page takes two of them, an even one to switch to its tab
        // and an odd one to type, so step / 2 is the page. With one page, steps 0 and 1 serve it,
        // step 2 gives finalAnswer and step 3, reached only if the sheet refused to close, gives
        // IDCANCEL.
        size_t step = 0;
        SetModalAnswerer([&](ModalRequest& request) {
            // Copied before the fields are changed below, so the record holds what the sheet
            // showed and not what was typed.
            m_requests.push_back(request);
            if (request.kind != "Dialog")
                return IDOK;
            // Keeps the fields of the first request alone, as they stood before any tab change or
            // typing.
            if (m_firstFields.empty())
                m_firstFields = request.fields;
            const size_t page = step / 2;
            // The step still goes up here, so finalAnswer is given exactly once. Without the
            // IDCANCEL after it, a sheet that refuses OK would be asked the same thing for ever.
            if (page >= pages.size())
                return step++ == pages.size() * 2 ? finalAnswer : IDCANCEL;
            if (step++ % 2 == 0) {
                // Switching and typing cannot share one request: the page's fields have to be
                // shown first, so that m_shownFields can record them before they are overwritten.
                request.fields[kTabs] = FieldOf(pages[page].tab);
            } else {
                m_shownFields.push_back(request.fields);
                for (const auto& [key, value] : pages[page].fields)
                    request.fields[key] = value;
            }
            // Answering with the tab control's number instead of IDOK or IDCANCEL leaves the sheet
            // open, and it asks again with the page it now shows.
            return static_cast<int>(AFX_IDC_TAB_CONTROL);
        });
        m_app->MainFrame()->SendMessage(WM_COMMAND, ID_OPTIONS, 0);
        // The answerer holds references to step, pages and finalAnswer, which end with this call,
        // so it must be removed before returning.
        SetModalAnswerer(nullptr);
    }
    static std::u16string FieldOf(int value)
    {
        const std::string text = std::to_string(value);
        // Widens one character at a time, which is right because to_string yields only ASCII
        // digits and a minus sign.
        return std::u16string(text.begin(), text.end());
    }
    // The texts keep the order in which the boxes appeared, so front() is the first message of the
    // run.
    std::vector<std::u16string> MessageBoxTexts() const
    {
        std::vector<std::u16string> texts;
        for (const ModalRequest& request : m_requests)
            if (request.kind == "MessageBox")
                texts.push_back(request.text);
        return texts;
    }
    template <typename View> View* ViewOfActiveDocument() const
    {
        return FirstViewOf<View>(
            dynamic_cast<CPevraneDoc*>(m_app->MainFrame()->GetActiveDocument()));
    }

    std::vector<ModalRequest> m_requests;
    std::map<std::string, std::u16string> m_firstFields;
    std::vector<std::map<std::string, std::u16string>> m_shownFields;
};

TEST_F(OptionsSheetTest, OkStoresWhatEachPageHoldsUnderItsKeys)
{
    ASSERT_TRUE(Start());
    // Lower case on purpose. No case below types this field, yet the page shows it as YYYY-MM-DD
    // and OK stores that spelling.
    g_option.NLS_DATE_FORMAT = u"yyyy-mm-dd";
    struct Case {
        int tab;
        UINT id;
        const char16_t* typed;
        const char16_t* section;
        const char16_t* key;
        // Differs from typed where the sheet limits the value: 99 for MAX_MRU is accepted and 16
        // is stored.
        const char16_t* stored;
    };
    // The rows must stay sorted by tab, with tabs 0 to 7 all present. The loop below merges
    // neighbouring rows of one tab, so these 13 rows become 8 pages and the index into
    // m_shownFields equals the tab number.
    const Case kCases[] = {
        {0, 1982, u"40", u"TEXT_EDITOR", u"TABSTOP", u"40"},
        {0, 2030, u"1", u"TEXT_EDITOR", u"SHOW_ROW_NUM", u"1"},
        {1, 2087, u"1", u"TEXT_EDITOR", u"AUTO_INDENT", u"1"},
        {2, 1102, u"(null)", u"GRID", u"NULL_TEXT", u"(null)"},
        {2, 2316, u"1", u"GRID", u"END_KEY_LIKE_EXCEL", u"1"},
        {3, 1987, u"200", u"SQL", u"MAX_FETCH_RECORDS", u"200"},
        {3, 2011, u"0", u"SQL", u"IGNORE_SQL_ERROR", u"0"},
        {4, 1932, u"25", u"CODE_ASSIST", u"DISP_CNT", u"25"},
        {5, 1943, u"-1", u"APPLICATION", u"ASYNC_SS_LOGOUT_TIME", u"-1"},
        {6, 2002, u"99", u"APPLICATION", u"MAX_MRU", u"16"},
        {6, 1995, u"/tmp/tns", u"APPLICATION", u"TNS_ADMIN", u"/tmp/tns"},
        {7, 1993, u"100", u"APPLICATION", u"MAX_MSG_ROW", u"100"},
        {7, 2092, u"+01:00", u"SESSION", u"TIMEZONE", u"+01:00"},
    };
    std::vector<PageInput> pages;
    for (const Case& c : kCases) {
        // Opens a new page when the tab changes. The two rows of tab 0 thus fill one PageInput
        // with two fields.
        if (pages.empty() || pages.back().tab != c.tab)
            pages.push_back({c.tab, {}});
        pages.back().fields[Ctrl(c.id)] = c.typed;
    }
    // Taken before the command runs, because turning on END_KEY_LIKE_EXCEL is expected to add one
    // pane to whatever was there.
    const int panes = m_app->MainFrame()->m_wndStatusBar.GetCount();
    RunOptions(pages, IDOK);

    // The pages showed the option block as it was.
    EXPECT_EQ(m_firstFields[Ctrl(1982)], FieldOf(4));
    // Asserted because the lines below index up to 7, which would be out of range if a page had
    // not been shown.
    ASSERT_EQ(m_shownFields.size(), 8u);
    // Shows 400 although 200 is typed on this page: the fields were saved before typing.
    EXPECT_EQ(m_shownFields[3][Ctrl(1987)], FieldOf(400));
    EXPECT_EQ(m_shownFields[7][Ctrl(2084)], u"YYYY-MM-DD"); // the list's own spelling
    for (const Case& c : kCases)
        EXPECT_EQ(GetProfileString(c.section, c.key, u"?").GetString(), std::u16string(c.stored))
            << to_utf8(c.key);
    EXPECT_EQ(GetProfileString(u"SESSION", u"NLS_DATE_FORMAT", u"?").GetString(),
              std::u16string(u"YYYY-MM-DD"));
    // One restart notice, for the second session's idle time.
    EXPECT_EQ(MessageBoxTexts(),
              std::vector<std::u16string>{u"設定を反映するために，tarnwickの再起動が必要です"});
    // The open editor and grid follow at once, and the status bar shows the End pane.
    auto* editor = ViewOfActiveDocument<CSQLEditView>();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->m_edit.m_options & EOPT_LINENUMBERS, 0u);
    // Read from the width cache that the editor draws with, so a tab size stored but not passed on
    // to the open editor would fail here.
    EXPECT_EQ(editor->m_edit.m_pData->m_disp.m_widthCache.m_tabSize, 40);
    auto* grid = ViewOfActiveDocument<CGridView>();
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(grid->m_grid.m_style & GS_ENDMODE, 0u);
    EXPECT_EQ(grid->m_grid.m_nullText.GetString(), std::u16string(u"(null)"));
    EXPECT_EQ(m_app->MainFrame()->m_wndStatusBar.GetCount(), panes + 1);
}

TEST_F(OptionsSheetTest, CancelStoresAndChangesNothing)
{
    ASSERT_TRUE(Start());
    // Both pages get values the sheet would accept, 12 within 1 to 64 and 5000 above the minimum
    // of 100, so it is the Cancel that keeps them out and not a refusal.
    RunOptions({{0, {{Ctrl(1982), u"12"}, {Ctrl(2030), u"1"}}}, {7, {{Ctrl(1993), u"5000"}}}},
               IDCANCEL);
    EXPECT_EQ(g_option.TABSTOP, 4);
    EXPECT_EQ(g_option.MAX_MSG_ROW, 1000);
    // Getting the default of -1 back shows that the key was never written, which comparing with
    // the old value 4 could not tell.
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"TABSTOP", -1), -1);
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"MAX_MSG_ROW", -1), -1);
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(OptionsSheetTest, RefusedValueKeepsTheSheetOpenWithItsMessage)
{
    ASSERT_TRUE(Start());
    struct Case {
        int tab;
        UINT id;
        const char16_t* typed;
        const char16_t* message;
    };
    // Most values lie just outside their range, such as 0 for 1 to 64, 1999 for a minimum of 2000
    // and 91 for a maximum of 90. The first row is an empty field, which gets the message for text
    // that is no integer.
    const Case kCases[] = {
        {0, 2085, u"", u"整数を入力してください。"},
        {0, 1982, u"0", u"1 から 64 までの整数を入力してください。"},
        {3, 1980, u"1999", u"2000 から 1000000 までの整数を入力してください。"},
        {4, 1932, u"9", u"10 から 30 までの整数を入力してください。"},
        {6, 2002, u"-1", u"正の整数を入力してください。"},
        {7, 1993, u"99", u"100 から 2000000000 までの整数を入力してください。"},
        {7, 1996, u"91", u"10 から 90 までの整数を入力してください。"},
    };
    for (const Case& c : kCases) {
        RunOptions({{c.tab, {{Ctrl(c.id), c.typed}}}}, IDOK);
        const std::vector<std::u16string> texts = MessageBoxTexts();
        // Guards the front() on the next line, which is undefined on an empty list.
        ASSERT_FALSE(texts.empty()) << c.id;
        EXPECT_EQ(texts.front(), std::u16string(c.message)) << c.id;
        // The sheet stayed open after the refusal and was then cancelled.
        EXPECT_EQ(std::count_if(m_requests.begin(), m_requests.end(),
                                [](const ModalRequest& r) { return r.kind == "Dialog"; }),
                  4)
            << c.id;
    }
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"MAX_MSG_ROW", -1), -1);
}

TEST_F(OptionsSheetTest, TheIniFileChoiceMovesTheSettingsIntoTheIniFile)
{
    ASSERT_TRUE(Start());
    // The test proves a change of store only if the program starts on the other one.
    ASSERT_EQ(g_option.USE_INI_FILE, 0);
    RunOptions({{6, {{Ctrl(2057), u"1"}, {Ctrl(1995), u"/opt/tns"}}}}, IDOK);
    EXPECT_EQ(g_option.USE_INI_FILE, 1);
    // The store is the ini file now, and it holds the options.
    EXPECT_FALSE(read_file_bytes(m_sandbox->ini_file()).empty());
    // From here on the profile functions read the ini file, so the two reads below show that both
    // values of the one OK arrived there.
    EXPECT_EQ(to_utf8(GetProfileIniPath().GetString()), m_sandbox->ini_file());
    EXPECT_EQ(GetProfileInt(u"APPLICATION", u"USE_INI_FILE", 0), 1);
    EXPECT_EQ(to_utf8(GetProfileString(u"APPLICATION", u"TNS_ADMIN").GetString()), "/opt/tns");
    EXPECT_TRUE(MessageBoxTexts().empty());
}

TEST_F(OptionsSheetTest, DbmsOutputIsTurnedOffAndOnAtOnceWhileConnected)
{
    ASSERT_TRUE(Start({u"-USER=SCOTT/tiger@TESTDB"}));
    // Start would cancel a login dialog, so this also confirms that the user, password and
    // database given were enough to log in without one.
    ASSERT_EQ(g_connected, 1);
    // Writes one line on the server and fetches it back. While the output is off the server drops
    // the line, so the result is empty without either call failing.
    auto output = [] {
        EXPECT_EQ(oci_exec_sql(g_session, u"begin dbms_output.put_line('x'); end;", g_msg_buf), 0)
            << to_utf8(g_msg_buf);
        CString text;
        int status = 0;
        EXPECT_EQ(get_dbms_output(text, &status, g_msg_buf), 0) << to_utf8(g_msg_buf);
        return to_utf8(text.GetString());
    };
    ASSERT_EQ(output(), "x\n");
    RunOptions({{3, {{Ctrl(1967), u"0"}}}}, IDOK);
    EXPECT_EQ(GetProfileInt(u"DBMS_OUTPUT", u"ENABLE", -1), 0);
    // Runs on the session that was already open: the setting must reach the server at once, not at
    // the next login.
    EXPECT_EQ(output(), "");
    RunOptions({{3, {{Ctrl(1967), u"1"}, {Ctrl(2347), u"1"}}}}, IDOK);
    EXPECT_EQ(GetProfileInt(u"DBMS_OUTPUT", u"UNLIMITED", -1), 1);
    // Exactly one line: the one written while the output was off was dropped and does not turn up
    // later.
    EXPECT_EQ(output(), "x\n");
    EXPECT_TRUE(MessageBoxTexts().empty());
}

// The association files live in the sandbox for this test.
class FileTypesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because the paths below are built from its folder.
        m_sandbox = std::make_unique<ProfileSandbox>();
        SaveVariable("XDG_CONFIG_HOME", m_sandbox->folder() + "config");
        SaveVariable("XDG_DATA_HOME", m_sandbox->folder() + "data");
        // Only the config folder is made here, because the test itself writes mimeapps.list into
        // it before the code under test runs.
        std::filesystem::create_directories(m_sandbox->folder() + "config");
    }
    // An environment variable belongs to the whole process, so later tests would see the sandbox
    // paths if they were left. A variable that had not been set is removed, since an empty one is
    // not the same as none.
    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value.has_value())
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    // Call it once for each name. TearDown restores in the order of saving, so a second entry for
    // the same name would put the sandbox value back last.
    void SaveVariable(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        // The old text is copied before setenv, which may invalidate the pointer that getenv
        // returned.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::string MimeApps() const
    {
        return read_file_bytes(m_sandbox->folder() + "config/mimeapps.list");
    }

    std::unique_ptr<ProfileSandbox> m_sandbox;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(FileTypesTest, RegisteringMakesTheProgramTheDefaultAndUnregisteringLeavesOthersAlone)
{
    write_file_bytes(m_sandbox->folder() + "config/mimeapps.list",
                     "[Added Associations]\ntext/plain=editor.desktop;\n");
    // The file exists but has no default for application/sql, so being present is not enough to
    // count as registered.
    EXPECT_EQ(IsFileTypeRegistered(), 0);
    // The space, the quotes and the dollar sign are there to exercise the quoting of the Exec line
    // checked below.
    ASSERT_TRUE(RegisterFileTypes(u"/opt/my \"tools\"/$HOME/tarnwick"));
    EXPECT_EQ(IsFileTypeRegistered(), 1);
    // The foreign section stays byte for byte and the new section is added after it.
    EXPECT_EQ(MimeApps(), "[Added Associations]\ntext/plain=editor.desktop;\n"
                          "[Default Applications]\napplication/sql=tarnwick.desktop;\n");
    const std::string entry =
        read_file_bytes(m_sandbox->folder() + "data/applications/tarnwick.desktop");
    // Two rules apply in turn: inside the quoted argument a quote or dollar sign takes a
    // backslash, and the entry format then doubles that backslash. In the file each of them
    // therefore has two backslashes before it, which the C++ literal doubles again.
    EXPECT_NE(entry.find("Exec=\"/opt/my \\\\\"tools\\\\\"/\\\\$HOME/tarnwick\" %f\n"),
              std::string::npos)
        << entry;
    UnregisterFileTypes();
    EXPECT_EQ(IsFileTypeRegistered(), 0);
    // Only the program's own line goes; the section heading it added stays.
    EXPECT_EQ(MimeApps(), "[Added Associations]\ntext/plain=editor.desktop;\n"
                          "[Default Applications]\n");
    EXPECT_TRUE(
        read_file_bytes(m_sandbox->folder() + "data/applications/tarnwick.desktop").empty());
    // Another program's default is not ours to take away.
    write_file_bytes(m_sandbox->folder() + "config/mimeapps.list",
                     "[Default Applications]\napplication/sql=other.desktop;\n");
    UnregisterFileTypes();
    EXPECT_EQ(MimeApps(), "[Default Applications]\napplication/sql=other.desktop;\n");
    // A desktop entry holds one key on one line, so a path with a line break cannot be written as
    // an Exec value and is refused.
    EXPECT_FALSE(RegisterFileTypes(u"/opt/bad\nname"));
}

} // namespace
