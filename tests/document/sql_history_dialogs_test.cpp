// The two history dialogs and the document's history command: the in-memory history listed on
// one line per statement and handed back by OK or a double click, and the log file browser
// reading a day's files (UTF-16 and Shift_JIS, "/" lines inside block comments, an unfinished
// last entry), counting labels, filtering by a regular expression and handing back the texts of
// the selected entries.
#include "document/pevrane_doc.h"
#include "document/sql_history.h"
#include "document/sql_log_dlg.h"
#include "document/sql_log_file_dlg.h"
#include "oracle/connection_state.h"
#include "oracle/sql_str_token.h"
#include "platform/base/code_page.h"
#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "settings/option_data.h"
#include "support/modal_script.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Runs the history dialog and the log file browser without a user. A ModalScript holds one
// callback per expected modal request, in the order the dialogs and message boxes come up; a
// callback reads the controls, may change the request's fields, and returns the id of the button
// to press. The dialogs are started by DoModal on a prepared object or by sending ID_SQL_HISTORY
// to a document. The fixtures write log files into a sandbox and clear the globals that the
// command reads, so the tests do not depend on one another.
std::string Utf16LeWithMark(const std::string& utf8)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : utf8_to_u16(utf8)) {
        // Low byte first: 表 is U+8868 and becomes the bytes 68 88.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::string ShiftJis(const std::string& utf8)
{
    const std::u16string text = utf8_to_u16(utf8);
    std::string bytes;
    cp_encode(932, text.c_str(), text.size(), true, bytes);
    return bytes;
}

// Gives one column's texts from top to bottom as UTF-8, so that a test can compare a whole column
// with a single expectation.
std::vector<std::string> ListColumn(const CListCtrl& list, int column)
{
    std::vector<std::string> texts;
    for (int row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(to_utf8(list.GetItemText(row, column)));
    return texts;
}

class HistoryDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is created.
        EnsureTestApplication();
        g_sql_token.initSqlToken();
    }
    void TearDown() override
    {
        // These globals outlive a test. If SQL_LOGGING stayed at 1, ID_SQL_HISTORY would open the
        // log file browser in a later test that expects the in-memory list.
        g_sql_history.reset();
        g_option.SQL_LOGGING = 0;
        g_option.SQL_LOG_DIR.Empty();
        g_user.Empty();
        g_tns.Empty();
    }
    ProfileSandbox m_sandbox;
};

TEST_F(HistoryDialogsTest, HistoryListsTheLastHundredOnOneLineAndHandsBackTheChosenOne)
{
    g_sql_history = std::make_unique<CSqlHistory>();
    // With the long statement below, 105 entries are added. The first five fall out of the
    // history, so row 0 holds "select 6 from dual" and row r holds statement r + 6.
    for (int i = 1; i <= 104; ++i)
        g_sql_history->Add((u"select " + utf8_to_u16(std::to_string(i)) + u" from dual").c_str());
    // Grows from 7 characters in steps of 17 to 262, well past the 100 characters a list row
    // shows, and contains 16 line ends.
    std::u16string longSql = u"select\n";
    while (longSql.size() < 250)
        longSql += u"  column_name_x,\n";
    g_sql_history->Add(longSql.c_str());

    // The check below looks at the height, so it shows that a too small width discards the stored
    // size as a pair and not the width alone.
    WriteProfileInt(u"SQL_LOG_DLG", u"WIDTH", 200);
    WriteProfileInt(u"SQL_LOG_DLG", u"HEIGHT", 600);
    CSqlLogDlg dialog;
    // The dialog works on a plain pointer, so the history has to stay alive while the dialog runs.
    dialog.m_history = g_sql_history.get();
    ModalScript look({[&](ModalRequest& request) {
        EXPECT_EQ(to_utf8(request.title.c_str()), "SQL実行履歴");
        // The field holds the zero-based row, so 99 is the last of 100 rows.
        EXPECT_EQ(request.fields["ctrl1930"], u"99") << "the newest is selected";
        // The column shows the entry's number plus one: a history counts from 0, so the oldest one
        // left has number 5 and reads "6".
        const std::vector<std::string> numbers = ListColumn(dialog.m_list, 2);
        EXPECT_EQ(numbers.size(), 100u);
        EXPECT_EQ(numbers.front(), "6");
        EXPECT_EQ(numbers.back(), "105");
        const std::string shown = to_utf8(dialog.m_list.GetItemText(99, 0));
        EXPECT_EQ(utf8_to_u16(shown).size(), 100u);
        EXPECT_EQ(shown.find('\n'), std::string::npos);
        // The 16 line ends make 17 lines in the preview, while the list row has none.
        EXPECT_EQ(dialog.m_previewText.GetLineCount(),
                  static_cast<int>(std::count(longSql.begin(), longSql.end(), u'\n')) + 1)
            << "the whole statement, rows kept";
        CRect window;
        dialog.GetWindowRect(&window);
        EXPECT_NE(window.Height(), 600) << "a stored width of 200 is not taken";
        EXPECT_EQ(CWnd::GetFocus(), &dialog.m_list) << "the list takes the keys";
        // A double click returns its row even though another was selected before.
        dialog.m_list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        // The double click is made by hand as the notification the list would send to its parent;
        // iItem names the row that was hit.
        NMLISTVIEW click;
        click.hdr.idFrom = IDC_SQL_LOG_LIST;
        click.hdr.code = NM_DBLCLK;
        click.iItem = 3;
        dialog.SendMessage(WM_NOTIFY, IDC_SQL_LOG_LIST, reinterpret_cast<LPARAM>(&click));
        // Fields left in the request are handed back to the dialog. The 99 read above would
        // compete with the double-clicked row, so it is taken out.
        request.fields.erase("ctrl1930");
        return IDOK;
    }});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_selected, 3);
    EXPECT_EQ(to_utf8(g_sql_history->GetEntry(3).m_sql.GetString()), "select 9 from dual");

    // Through the document's command: row 2 chosen and OK.
    CPevraneDoc doc;
    doc.m_sqlText.SetText(u"old text");
    ModalScript choose({[](ModalRequest& request) {
        // Row 2 is statement 2 + 6 = 8, which the document then takes in place of its old text.
        request.fields["ctrl1930"] = u"2";
        return IDOK;
    }});
    EXPECT_TRUE(doc.OnCmdMsg(ID_SQL_HISTORY, CN_COMMAND, nullptr));
    EXPECT_EQ(to_utf8(doc.m_sqlText.GetAllText()), "select 8 from dual");

    // An empty history leaves OK disabled: nothing is replaced.
    g_sql_history = std::make_unique<CSqlHistory>();
    ModalScript empty({[](ModalRequest&) { return IDOK; }});
    // The command still counts as handled although the dialog could not be left by OK, and the
    // text from the previous step stays.
    EXPECT_TRUE(doc.OnCmdMsg(ID_SQL_HISTORY, CN_COMMAND, nullptr));
    EXPECT_EQ(to_utf8(doc.m_sqlText.GetAllText()), "select 8 from dual");
}

// Adds a folder with three log files for two days. For the 14th there are three finished entries
// of SCOTT@DB and one of HR@DB, spread over two files; for the 13th there is a single HR@DB entry.
class LogFileBrowserTest : public HistoryDialogsTest {
protected:
    void SetUp() override
    {
        HistoryDialogsTest::SetUp();
        m_dir = m_sandbox.folder() + "logs";
        ASSERT_EQ(std::system(("mkdir -p " + m_dir).c_str()), 0);
        // SCOTT@DB has two finished entries here, because the last one lacks its closing "/" line.
        // In the "begin" entry the first "/" line lies inside a block comment and must not end the
        // statement.
        write_file_bytes(
            m_dir + "/20261214_u.sql",
            Utf16LeWithMark("-- tarnwick log file\n-- date: 2026-12-14\n\n"
                            "--SCOTT@DB 09:00:01\nselect * from emp\n/\n\n"
                            "--HR@DB 09:05:00\nselect * from jobs\n/\n\n"
                            "--SCOTT@DB 09:10:00\nbegin\n  null; /*\n/\n*/\nend;\n/\n\n"
                            "--SCOTT@DB 09:20:00\nselect 'unfinished' from dual\n"));
        // This file has no byte-order mark, so its encoding must be recognised without one. In
        // code page 932 the second byte of 表 is 5C, the same as an ASCII backslash. Its entry
        // brings SCOTT@DB to three.
        write_file_bytes(m_dir + "/20261214_u_001.sql",
                         ShiftJis("-- tarnwick log file\n-- another header line\n\n"
                                  "--SCOTT@DB 10:00:00\nupdate 表 set x = 1\n/\n\n"));
        write_file_bytes(m_dir + "/20261213_u.sql",
                         Utf16LeWithMark("-- tarnwick log file\n\n"
                                         "--HR@DB 08:00:00\nselect 1 from dual\n/\n\n"));
    }
    static SYSTEMTIME Date(int day)
    {
        SYSTEMTIME date;
        date.wYear = 2026;
        date.wMonth = 12;
        date.wDay = static_cast<WORD>(day);
        return date;
    }
    std::string m_dir;
};

TEST_F(LogFileBrowserTest, ListsTheDaysEntriesOfOneLabelFilteredAndHandsBackTheSelectedTexts)
{
    CSqlLogFileDlg dialog;
    // The folder ends in a slash here and has none in the next test; both forms must find the
    // files.
    dialog.m_logDir = utf8_to_u16(m_dir + "/").c_str();
    dialog.m_date = Date(14);
    dialog.m_label = u"SCOTT@DB";
    std::vector<std::string> told;
    ModalScript steps({
        [&](ModalRequest& request) {
            EXPECT_EQ(to_utf8(request.fields["ctrl1966"].c_str()), "SCOTT@DB (3)");
            EXPECT_EQ(to_utf8(dialog.m_labelCombo.GetText().c_str()), "SCOTT@DB (3)");
            EXPECT_EQ(dialog.m_labelCombo.GetCount(), 2);
            std::vector<std::string> previews = ListColumn(dialog.m_list, 0);
            // Sorted because the order of rows taken from the two files is not what this check is
            // about.
            std::sort(previews.begin(), previews.end());
            // Previews stop at the first "/" line, line ends read as blanks.
            EXPECT_EQ(previews, (std::vector<std::string>{"begin   null; /* ", "select * from emp ",
                                                          "update 表 set x = 1 "}));
            EXPECT_EQ(ListColumn(dialog.m_list, 2), (std::vector<std::string>{"1", "2", "3"}));
            EXPECT_EQ(request.fields["ctrl1930"], u"2");
            // Case-insensitive, line by line; the final "/" line counts too.
            request.fields["ctrl1937"] = u"NULL;";
            // Returning the search button's id keeps the dialog open; the next callback then sees
            // the filtered list.
            return static_cast<int>(IDC_SQL_LOG_FILE_SEARCH);
        },
        [&](ModalRequest& request) {
            EXPECT_EQ(ListColumn(dialog.m_list, 0), std::vector<std::string>{"begin   null; /* "});
            // Matches a line consisting of a lone slash. The entries all end in one, so the three
            // rows come back.
            request.fields["ctrl1937"] = u"^/$";
            return static_cast<int>(IDC_SQL_LOG_FILE_SEARCH);
        },
        [&](ModalRequest& request) {
            EXPECT_EQ(dialog.m_list.GetItemCount(), 3);
            // An unclosed group is no valid expression. The message box it raises is a modal
            // request of its own and takes the next callback in the script.
            request.fields["ctrl1937"] = u"(";
            return static_cast<int>(IDC_SQL_LOG_FILE_SEARCH);
        },
        [&](ModalRequest& box) {
            told.push_back(to_utf8(box.text.c_str()));
            return IDOK;
        },
        [&](ModalRequest& request) {
            // After the rejected expression the list is empty; it does not keep the rows of the
            // previous search.
            EXPECT_EQ(dialog.m_list.GetItemCount(), 0);
            request.fields["ctrl1937"] = u"";
            return static_cast<int>(IDC_SQL_LOG_FILE_SEARCH);
        },
        [&](ModalRequest&) {
            for (int row = 0; row < dialog.m_list.GetItemCount(); ++row)
                dialog.m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            return IDOK;
        },
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(told, std::vector<std::string>{"正規表現が正しくありません"});
    // The preview is read after the dialog has closed. The files use bare line feeds, while the
    // text handed back has CR LF and keeps the closing "/" lines.
    const std::string text = to_utf8(dialog.m_previewText.GetAllText());
    EXPECT_NE(text.find("select * from emp\r\n/\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("begin\r\n  null; /*\r\n/\r\n*/\r\nend;\r\n/\r\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("update 表 set x = 1\r\n/\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("unfinished"), std::string::npos);
}

TEST_F(LogFileBrowserTest, AnotherDateReloadsAndALabelWithoutEntriesTakesTheFirst)
{
    CSqlLogFileDlg dialog;
    dialog.m_logDir = utf8_to_u16(m_dir).c_str();
    dialog.m_date = Date(14);
    dialog.m_label = u"NOBODY@DB";
    ModalScript steps({
        [&](ModalRequest& request) {
            // HR@DB is taken although a SCOTT@DB entry stands before it in the file, so "first"
            // does not mean first in the file.
            EXPECT_EQ(to_utf8(request.fields["ctrl1966"].c_str()), "HR@DB (1)");
            EXPECT_EQ(request.fields["ctrl2344"], u"2026-12-14");
            // Changing the date field and searching again makes the dialog read the other day's
            // files.
            request.fields["ctrl2344"] = u"2026-12-13";
            return static_cast<int>(IDC_SQL_LOG_FILE_SEARCH);
        },
        [&](ModalRequest&) {
            EXPECT_EQ(dialog.m_labelCombo.GetCount(), 1);
            EXPECT_EQ(ListColumn(dialog.m_list, 0),
                      std::vector<std::string>{"select 1 from dual "});
            return IDCANCEL;
        },
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The four entries of the 14th were replaced by the one of the 13th, not added to, and the
    // entries remain readable after Cancel.
    EXPECT_EQ(dialog.m_entries.size(), 1u);
}

TEST_F(LogFileBrowserTest, HistoryCommandWithLoggingOnReplacesTheTextByTheChosenEntries)
{
    // With logging on, the same command opens the log file browser instead of the in-memory list.
    g_option.SQL_LOGGING = 1;
    g_option.SQL_LOG_DIR = utf8_to_u16(m_dir).c_str();
    g_user = u"HR";
    g_tns = u"DB";
    // The command passes no date that a test could set, so the file has to carry the current day
    // in its name, for example /20261214_u.sql on 14 December 2026.
    const SYSTEMTIME today = GetLocalDate();
    char name[32];
    std::snprintf(name, sizeof name, "/%04d%02d%02d_u.sql", today.wYear, today.wMonth, today.wDay);
    write_file_bytes(m_dir + name, Utf16LeWithMark("-- tarnwick log file\n\n"
                                                   "--HR@DB 11:00:00\nselect 2 from dual\n/\n\n"));
    CPevraneDoc doc;
    doc.m_sqlText.SetText(u"old");
    ModalScript ok({[](ModalRequest&) { return IDOK; }});
    EXPECT_TRUE(doc.OnCmdMsg(ID_SQL_HISTORY, CN_COMMAND, nullptr));
    // Unlike the in-memory history, which gives back the bare statement, the log browser's text
    // includes the "/" line and a final line end.
    EXPECT_EQ(to_utf8(doc.m_sqlText.GetAllText()), "select 2 from dual\r\n/\r\n");
}

} // namespace
