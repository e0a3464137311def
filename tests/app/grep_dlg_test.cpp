// The grep dialog in the running application against a temporary folder tree and ocilite:
// plain and regular-expression searches over sub-folders and encodings, the histories, the jump
// from a hit to the file's row, the stored-source search and its jump, a cancelled stored-source
// search, and the hit lines read back for the jump.
#include "document/pevrane_doc.h"

#include "app/grep_dlg.h"
#include "app/grep_hit_line.h"
#include "app/grep_user_source.h"
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "controls/common/check_grep_cancel.h"
#include "controls/common/common_cancel_dlg.h"
#include "oracle/connection_state.h"
#include "oracle/main_session.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_result.h"
#include "platform/base/message_box.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/command_ids.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/progress_recorder.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Follows grep hits from the search to the place they name. The two parsers are checked on bare
// strings first, as the text of a result row is all a double click has to go by: the line format
// is a contract between search and jump. A file hit ends its path at a number in parentheses
// followed by a colon, so "b(1).sql(3): a(4): b" gives row 3. The dialog tests then set the
// controls, click by message, and read the rows back from the result editor. The stored-source
// worker is also called directly for its return codes.
TEST(GrepHitLine, FileAndSourceLinesAreReadBackForTheJump)
{
    struct FileCase {
        const char16_t* line;
        bool ok;
        const char* path;
        int number;
    };
    const FileCase files[] = {
        {u"/w/a.sql(12): select 1", true, "/w/a.sql", 12},
        {u"/w/x:y (copy)/b(1).sql(3): a(4): b", true, "/w/x:y (copy)/b(1).sql", 3},
        {u"Error /w/a.sql: No such file", false, "", 0},
        {u"'/w' を検索中...", false, "", 0},
        {u"/w/a.sql(x): y", false, "", 0},
        {u"(3): nothing before", false, "", 0},
    };
    for (const FileCase& c : files) {
        std::u16string path;
        int number = 0;
        EXPECT_EQ(ParseFileHitLine(c.line, &path, &number), c.ok) << to_utf8(c.line);
        // For a refused line only the return value is checked; what the outputs then hold is left
        // open.
        if (c.ok) {
            EXPECT_EQ(to_utf8(path.c_str()), c.path);
            EXPECT_EQ(number, c.number);
        }
    }
    std::u16string type, name;
    int number = 0;
    ASSERT_TRUE(ParseSourceHitLine(u"PACKAGE BODY : EMP_API(40): x := 1;", &type, &name, &number));
    EXPECT_EQ(to_utf8(type.c_str()), "PACKAGE BODY");
    EXPECT_EQ(to_utf8(name.c_str()), "EMP_API");
    EXPECT_EQ(number, 40);
    EXPECT_FALSE(ParseSourceHitLine(u"USER_SOURCEを検索中...", &type, &name, &number));
    // The line has the right shape, but a name of 100 characters is refused as too long.
    EXPECT_FALSE(ParseSourceHitLine(u"PROCEDURE : " + std::u16string(100, u'N') + u"(1): x", &type,
                                    &name, &number));
}

class GrepDialogTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
    }
    // A row is copied by pointer and length, so the text need not be terminated at the end of the
    // row.
    static std::vector<std::string> ResultLines(CGrepDlg* dlg)
    {
        std::vector<std::string> lines;
        for (int row = 0; row < dlg->m_resultText.GetLineCount(); ++row)
            lines.push_back(to_utf8(std::u16string(dlg->m_resultText.GetLineText(row),
                                                   dlg->m_resultText.GetLineLength(row))
                                        .c_str()));
        return lines;
    }
    // Searching backwards from position 0 can match only at the start of the line. The result is
    // the row in the editor, usable as the row of a double click, or -1 if no row fits.
    static int RowStarting(CGrepDlg* dlg, const std::string& prefix)
    {
        const std::vector<std::string> lines = ResultLines(dlg);
        for (size_t row = 0; row < lines.size(); ++row)
            if (lines[row].rfind(prefix, 0) == 0)
                return static_cast<int>(row);
        return -1;
    }
    // Sends the notification a real button sends: the control id in the low word, the click code
    // in the high word.
    static void Click(CGrepDlg* dlg, UINT id)
    {
        dlg->SendMessage(WM_COMMAND, MAKELONG(static_cast<WORD>(id), BN_CLICKED), 0);
    }
};

TEST_F(GrepDialogTest, FileSearchListsHitsInEveryEncodingAndJumpsToTheRow)
{
    const std::string root = m_sandbox->folder() + "tree";
    mkdir(root.c_str(), 0700);
    mkdir((root + "/sub").c_str(), 0700);
    // Row 2 holds the word twice but must be listed and counted once: the total of 2 expected
    // below is this row plus the one in b.sql.
    write_file_bytes(root + "/a.sql", "select 1\nfrom emp -- 検索 and 検索\nwhere 1 = 1;\n");
    // Raw bytes keep this file from being UTF-8; the search has to recognise the encoding to find
    // the word and list it readably.
    write_file_bytes(root + "/sub/b.sql", "-- \x8c\x9f\x8d\xf5 in Shift_JIS\r\n");
    write_file_bytes(root + "/c.txt", "検索 in a file the types leave out\n");

    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_GREP, 0);
    CGrepDlg* dlg = GetGrepDlg();
    ASSERT_NE(dlg->GetSafeHwnd(), nullptr);
    ASSERT_TRUE(dlg->IsWindowVisible());
    dlg->m_searchCombo.SetWindowText(u"検索");
    dlg->m_fileTypeCombo.SetWindowText(u"*.sql");
    // The slash at the end is deliberate: the progress line shows the folder without it, while the
    // history keeps the text as typed.
    dlg->m_folderCombo.SetWindowText(utf8_to_u16(root + "/").c_str());
    dlg->CheckDlgButton(IDC_GREP_SUB_FOLDERS, BST_CHECKED);
    {
        ModalDeadline deadline;
        Click(dlg, IDC_GREP_SEARCH);
    }
    // The click returns only when the search is over, so the rows can be read right away.
    std::vector<std::string> lines = ResultLines(dlg);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "'" + root + "' を検索中...");
    const int aRow = RowStarting(dlg, root + "/a.sql(2): ");
    EXPECT_GE(aRow, 0);
    EXPECT_GE(RowStarting(dlg, root + "/sub/b.sql(1): -- 検索 in Shift_JIS"), 0);
    EXPECT_EQ(RowStarting(dlg, root + "/c.txt"), -1);
    // The total is the last text written; its line break leaves one empty row after it, hence the
    // size minus 2.
    EXPECT_EQ(RowStarting(dlg, "2個，検索されました。"), static_cast<int>(lines.size()) - 2);
    EXPECT_EQ(to_utf8(dlg->m_folderCombo.GetLBText(0).c_str()), root + "/");

    dlg->SendMessage(WM_EDIT_DBLCLK, 0, aRow);
    auto* doc = dynamic_cast<CPevraneDoc*>(m_app->MainFrame()->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(to_utf8(doc->GetPathName().GetString()), root + "/a.sql");
    EXPECT_EQ(doc->m_sqlText.GetCaretPos().y, 1);

    dlg->m_searchCombo.SetWindowText(u"^where\\s+\\d");
    dlg->CheckDlgButton(IDC_GREP_REGEX, BST_CHECKED);
    {
        ModalDeadline deadline;
        Click(dlg, IDC_GREP_SEARCH);
    }
    EXPECT_GE(RowStarting(dlg, root + "/a.sql(3): where 1 = 1;"), 0);
    EXPECT_GE(RowStarting(dlg, "1個，検索されました。"), 0);
    // The newest search goes to the top, which moves the first one to index 1.
    EXPECT_EQ(dlg->m_searchCombo.GetCount(), 2);
    EXPECT_EQ(to_utf8(dlg->m_searchCombo.GetLBText(1).c_str()), "検索");

    // Every text of the run is kept; the next start reads back the first ten.
    for (int i = 0; i < 11; ++i)
        dlg->m_searchCombo.InsertString(0, utf8_to_u16("t" + std::to_string(i)).c_str());
    DeleteGrepDlg();
    // Eleven inserted texts and the two searches make 13 entries. Keys count from 0, so the oldest
    // is stored under 12.
    EXPECT_EQ(to_utf8(GetProfileString(u"GREP_DLG\\search_text", u"12", u"").GetString()), "検索");
    dlg = GetGrepDlg();
    // Of the 13 stored entries, t10 down to t1 come back.
    ASSERT_EQ(dlg->m_searchCombo.GetCount(), 10);
    EXPECT_EQ(to_utf8(dlg->m_searchCombo.GetLBText(0).c_str()), "t10");
}

TEST_F(GrepDialogTest, StoredSourceSearchFindsTheObjectLineAndAskedToCancelStops)
{
    ASSERT_EQ(oci_exec_sql(g_session,
                           u"create or replace procedure p_grep is\nbegin\n  null; -- needle\n"
                           u"  null; -- needle again\nend;",
                           g_msg_buf),
              ORARC_OK)
        << to_utf8(g_msg_buf);
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_GREP, 0);
    CGrepDlg* dlg = GetGrepDlg();
    std::vector<std::u16string> opened;
    // Takes the place of opening the object's source and keeps the arguments, so the jump can be
    // checked without a source window.
    dlg->m_showObjectSource = [&](const WCHAR* type, const WCHAR* owner, const WCHAR* name) {
        opened = {type, owner, name};
        return FALSE;
    };
    dlg->CheckRadioButton(IDC_GREP_TARGET_FILES, IDC_GREP_TARGET_SOURCE, IDC_GREP_TARGET_SOURCE);
    // Setting the radio button from code sends no click, so the dependent controls have to be
    // refreshed explicitly.
    dlg->UpdateControls();
    EXPECT_FALSE(dlg->m_folderCombo.IsWindowEnabled());
    // Upper case against a lower-case source shows that the search ignores case unless told
    // otherwise.
    dlg->m_searchCombo.SetWindowText(u"NEEDLE");
    {
        ModalDeadline deadline;
        Click(dlg, IDC_GREP_SEARCH);
    }
    // The procedure's third line; the extra blanks after the colon are the source line's own
    // indentation.
    const int row = RowStarting(dlg, "PROCEDURE : P_GREP(3):   null; -- needle");
    ASSERT_GE(row, 0) << ResultLines(dlg).size();
    EXPECT_GE(RowStarting(dlg, "PROCEDURE : P_GREP(4): "), 0);
    EXPECT_GE(RowStarting(dlg, "2個，検索されました。"), 0);
    dlg->SendMessage(WM_EDIT_DBLCLK, 0, row);
    // The list is filled only when the hook is called, so this must hold before the entries are
    // read.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(to_utf8(opened[0].c_str()), "PROCEDURE");
    // A hit line names no owner; the jump supplies the logged-in user.
    EXPECT_EQ(opened[1], std::u16string(g_user.GetString()));
    EXPECT_EQ(to_utf8(opened[2].c_str()), "P_GREP");

    // A search the user cancels ends as cancelled and says so.
    WCHAR message[kGrepMessageSize] = {};
    ProgressRecorder dialog;
    // The cancel state is set before the worker starts, so it is already there at the first check.
    // The worker runs on the test's own thread, and its return value is the outcome.
    dialog.set_state(CANCEL_FLAG_CANCEL);
    GrepUserSourceThreadParam param;
    param.session = g_session;
    param.output = dlg->m_resultEdit.m_hWnd;
    param.search_text = u"needle";
    param.dialog = &dialog;
    param.message = message;
    EXPECT_EQ(GrepUserSourceThreadProc(&param), GREP_SOURCE_CANCELLED);
    EXPECT_EQ(to_utf8(message), "中断されました\n");
    param.regex = 1;
    param.search_text = u"(";
    // No progress dialog is given this time, and an unclosed parenthesis as a regular expression
    // has to end in its own code, distinct from a cancelled search.
    param.dialog = nullptr;
    EXPECT_EQ(GrepUserSourceThreadProc(&param), GREP_SOURCE_BAD_PATTERN);
}

} // namespace
