// The application object against a temporary ocilite database, offscreen: start-up with
// "-USER=" and "-RUNSQL=", the connection label and title, a cancelled login that ends the
// program, a wrong password answered in the dialog, a file that fails at login named in the
// message, the open-transaction question at logout, the session settings quoted safely, the
// command line's password kept out of sight, and the object bars filled after the login and
// emptied by the logout.
// The document before the frame, which brings in Qt's "slots".
#include "document/pevrane_doc.h"

#include "app/command_line_password.h"
#include "app/connect_info.h"
#include "app/main_frame.h"
#include "app/pevrane_app.h"
#include "app/program_icon.h"
#include "app/second_instance.h"
#include "controls/common/editor_font.h"
#include "controls/common/status_texts.h"
#include "document/doc_file_prompt.h"
#include "document/sql_explain_view.h"
#include "editor/sql_edit_view.h"
#include "objects/object_bar.h"
#include "objects/object_detail_bar.h"
#include "oracle/connection_state.h"
#include "oracle/dictionary.h"
#include "oracle/main_session.h"
#include "oracle/oci_dataset.h"
#include "oracle/oci_env.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_sub_session.h"
#include "platform/base/modal.h"
#include "platform/base/msg_buf.h"
#include "platform/base/profile_store.h"
#include "platform/base/utf8.h"
#include "platform/ui/cmd_target.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/mdi_frame_wnd.h"
#include "platform/ui/shell_open.h"
#include "settings/option_data.h"
#include "support/modal_recorder.h"
#include "support/modal_script.h"
#include "support/ocilite_db.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include "running_app_fixture.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QMdiSubWindow>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::u16string to_u16(const std::string& text)
{
    return utf8_to_u16(text);
}

// Adds short helpers to the running application. A test first puts a ModalRecorder or ModalScript
// in place, then starts the program and checks its global connection state, its documents and its
// windows.
class PevraneAppTest : public RunningAppTest {
protected:
    // Installs no answers of its own, so the test must have a recorder or script alive before
    // calling it, or a login dialog would have nothing to answer it.
    BOOL Start(std::vector<std::u16string> arguments) { return StartWith(std::move(arguments)); }
    std::string WindowTitle() const { return to_utf8(m_app->MainFrame()->GetWindowText().c_str()); }
    // Puts the file into the sandbox folder and returns its full path, ready for a command-line
    // argument or for opening.
    std::string WriteScript(const char* name, const std::string& text) const
    {
        const std::string path = m_sandbox->folder() + name;
        write_file_bytes(path, text);
        return path;
    }
};

// Opened by the program, a help file is a document with no file of its own: Save asks for a
// name and never writes over the program's help.
TEST_F(PevraneAppTest, HelpFilesOpenAsDocumentsWhereTheDesktopHasNoProgramForThem)
{
    StartLoggedIn();
    // An opener that returns false plays a desktop without a program for the file, which makes the
    // command open the text itself. The previous opener is kept because the setting is global and
    // has to be put back at the end.
    const ShellOpener previous = shell_open_set_opener([](const std::u16string&) { return false; });
    const struct {
        UINT command;
        const char* file;
    } kCases[] = {{ID_HELP_COMMAND_LIST, "/doc/command.txt"}, {ID_HELP_REGEXP, "/doc/regexp.txt"}};
    ModalRecorder asked;
    for (const auto& c : kCases) {
        m_app->MainFrame()->SendMessage(WM_COMMAND, c.command, 0);
        CPevraneDoc* doc = ActiveDoc();
        ASSERT_NE(doc, nullptr);
        // The title is the bare file name, command.txt or regexp.txt, so the folder is put in
        // front to compare it with the table.
        EXPECT_EQ("/doc/" + to_utf8(doc->GetTitle().GetString()), c.file);
        EXPECT_TRUE(doc->GetPathName().IsEmpty()) << to_utf8(doc->GetPathName().GetString());
        // A document can open with the right title and no text; the line count shows that the file
        // was really read.
        EXPECT_GT(doc->m_sqlText.GetLineCount(), 10) << c.file;
    }
    EXPECT_TRUE(asked.requests().empty()) << "no message: the program opened them";
    // This newer recorder takes over from the one above while both are alive, so its list holds
    // the requests of the Save alone.
    ModalRecorder saveAs(IDCANCEL);
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    // With a path on the document, Save would have asked nothing; the single request is the
    // question for a name.
    ASSERT_EQ(saveAs.requests().size(), 1u);
    EXPECT_EQ(saveAs.requests()[0].title, kSaveAsTitle);
    shell_open_set_opener(previous);
}

TEST_F(PevraneAppTest, RunSqlAtStartUpPutsTheRowsInTheGridUnderTheConnectionLabel)
{
    ModalRecorder modal(IDOK);
    const std::string script =
        WriteScript("q.sql", "select deptno, dname from dept order by deptno;\n");
    // The single slash is an operating-system login, which names no user. That is why the label
    // below is built from g_user, filled in by the login, and not from a fixed name.
    ASSERT_TRUE(Start({u"-USER=/@TESTDB", u"-RUNSQL=" + to_u16(script)}));
    ASSERT_EQ(g_connected, 1);
    EXPECT_FALSE(g_user.IsEmpty());
    const std::string label = to_utf8(g_user.GetString()) + "@TESTDB";
    EXPECT_EQ(to_utf8(g_session_status_text.GetString()), label);
    // Searching backwards from position 0 can match only at the start, so this says that the title
    // begins with the label.
    EXPECT_EQ(WindowTitle().rfind(label, 0), 0u) << WindowTitle();
    EXPECT_NE(g_sub_session, nullptr);
    CPevraneDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    // Asserted because row 3 is read below. On failure it prints the result text, where an SQL
    // error would be seen.
    ASSERT_EQ(doc->m_dataset->row_cnt, 4) << to_utf8(doc->m_resultText.GetAllText().GetString());
    // Rows and columns count from zero, so column 1 is dname, and the order by deptno fixes which
    // departments come first and last.
    EXPECT_EQ(to_utf8(oci_get_data(doc->m_dataset, 0, 1)), "ACCOUNTING");
    EXPECT_EQ(to_utf8(oci_get_data(doc->m_dataset, 3, 1)), "OPERATIONS");
    // The recorder answers OK to whatever comes, which would hide a question nobody expected, so
    // each recorded request is turned into a failure.
    for (const ModalRequest& request : modal.requests())
        ADD_FAILURE() << "unexpected question: " << to_utf8(request.text.c_str());

    m_app->Logout();
    EXPECT_EQ(g_connected, 0);
    EXPECT_EQ(g_sub_session, nullptr);
    EXPECT_EQ(to_utf8(g_session_status_text.GetString()), "未接続");
    EXPECT_EQ(WindowTitle().rfind("未接続", 0), 0u) << WindowTitle();
}

TEST_F(PevraneAppTest, CancelledLoginEndsTheProgramOnlyWhenAskedTo)
{
    // Written before Start, because the setting decides how start-up itself ends.
    WriteProfileInt(u"APPLICATION", u"WHEN_LOGIN_CANCEL_EXIT", 1);
    {
        ModalRecorder modal(IDCANCEL);
        EXPECT_FALSE(Start({}));
        ASSERT_FALSE(modal.requests().empty());
        EXPECT_EQ(modal.requests().front().kind, "Dialog");
    }
    // A second start-up needs a fresh fixture. The pairs stay balanced, because the framework's
    // own TearDown at the end matches this SetUp.
    TearDown();
    SetUp();
    WriteProfileInt(u"APPLICATION", u"WHEN_LOGIN_CANCEL_EXIT", 0);
    ModalRecorder modal(IDCANCEL);
    ASSERT_TRUE(Start({}));
    EXPECT_EQ(g_connected, 0);
    EXPECT_EQ(to_utf8(g_session_status_text.GetString()), "未接続");
    // The program goes on without a connection, and with a document to type in.
    EXPECT_NE(ActiveDoc(), nullptr);
}

TEST_F(PevraneAppTest, WrongPasswordIsToldInTheDialogWhichStaysForAnotherTry)
{
    // The steps answer the requests in order. A command-line login that works shows no dialog;
    // this one fails, so the dialog comes up filled with the parts of the argument and is accepted
    // unchanged. The error message follows, and then the dialog once more.
    ModalScript person({
        [](ModalRequest& dialog) {
            EXPECT_EQ(to_utf8(dialog.fields["ctrl1920"].c_str()), "SCOTT");
            EXPECT_EQ(to_utf8(dialog.fields["ctrl1922"].c_str()), "wrong");
            return IDOK;
        },
        [](ModalRequest& box) {
            EXPECT_EQ(box.kind, "MessageBox");
            EXPECT_EQ(to_utf8(box.title.c_str()), "Error");
            // ORA-01017 is Oracle's refusal of a user name or password.
            EXPECT_NE(to_utf8(box.text.c_str()).find("ORA-01017"), std::string::npos);
            return IDOK;
        },
        [](ModalRequest& dialog) {
            EXPECT_EQ(dialog.kind, "Dialog");
            // Only the password is typed again, so the login succeeds only if the dialog kept the
            // user and the database.
            dialog.fields["ctrl1922"] = u"tiger";
            return IDOK;
        },
    });
    ASSERT_TRUE(Start({u"-USER=SCOTT/wrong@TESTDB"}));
    // Three requests and no more: the corrected login has to go through without another question.
    EXPECT_EQ(person.requests().size(), 3u);
    ASSERT_EQ(g_connected, 1);
    EXPECT_EQ(to_utf8(g_user.GetString()), "SCOTT");
    // The password kept for the connection is the one that worked, not the one from the command
    // line.
    EXPECT_EQ(to_utf8(g_password.GetString()), "tiger");
    EXPECT_EQ(to_utf8(GetProfileString(u"CONNECT_INFO", u"USER-CUR", u"").GetString()), "SCOTT");
    // The password typed on the command line is gone from the program's own arguments.
    for (const std::u16string& argument : m_app->GetArguments())
        EXPECT_EQ(to_utf8(argument.c_str()).find("wrong"), std::string::npos);
}

TEST_F(PevraneAppTest, AFileThatFailsAtLoginIsNamedInTheMessage)
{
    using SetKnob = void (*)(const char*, const char*);
    // The function is looked up by name in the loaded database library and comes back as an
    // untyped pointer, so the SetKnob type must match its real signature.
    auto set_knob = reinterpret_cast<SetKnob>(m_db->symbol("ocilite_set_knob"));
    ASSERT_NE(set_knob, nullptr);
    // Makes opening SCOTT.db fail with EACCES, which Linux numbers 13; the message text is checked
    // for that number further down.
    set_knob("file_fault", "open:EACCES:SCOTT.db");
    const std::string file = m_db->home() + "/TESTDB/SCOTT.db";
    // The steps run inside Start, while set_knob and file are still in scope, so capturing them by
    // reference is sound.
    ModalScript person({
        [](ModalRequest& dialog) {
            EXPECT_EQ(to_utf8(dialog.fields["ctrl1920"].c_str()), "SCOTT");
            return IDOK;
        },
        [&](ModalRequest& box) {
            EXPECT_EQ(box.kind, "MessageBox");
            const std::string text = to_utf8(box.text.c_str());
            // A file that cannot be opened must not be reported as a wrong password, which would
            // send the user looking in the wrong place.
            EXPECT_EQ(text.find("ORA-01017"), std::string::npos) << text;
            EXPECT_NE(text.find("ORA-01157"), std::string::npos) << text;
            EXPECT_NE(text.find("'" + file + "'"), std::string::npos) << text;
            EXPECT_NE(text.find("Error: 13: Permission denied"), std::string::npos) << text;
            // The fault mended, the next try logs in.
            set_knob("file_fault", "");
            return IDOK;
        },
        [](ModalRequest& dialog) {
            EXPECT_EQ(dialog.kind, "Dialog");
            return IDOK;
        },
    });
    ASSERT_TRUE(Start({u"-USER=SCOTT/tiger@TESTDB"}));
    EXPECT_EQ(person.requests().size(), 3u);
    EXPECT_EQ(g_connected, 1);
}

TEST_F(PevraneAppTest, LogoutAsksOnlyWhileATransactionIsOpen)
{
    ModalRecorder none(IDOK);
    ASSERT_TRUE(Start({u"-USER=SCOTT/tiger@TESTDB"}));
    ASSERT_EQ(g_connected, 1);
    // Nothing has been changed yet, so the answer is yes and the recorder stays empty.
    EXPECT_EQ(m_app->CanLogout(), 1);
    EXPECT_TRUE(none.requests().empty());
    // Creating a table commits by itself in Oracle, so it leaves no transaction open. The insert
    // after it is what opens one.
    ASSERT_EQ(oci_exec_sql(g_session, u"create table t_dummy (n number)", g_msg_buf), 0)
        << to_utf8(g_msg_buf);
    ASSERT_EQ(oci_exec_sql(g_session, u"insert into t_dummy values (1)", g_msg_buf), 0)
        << to_utf8(g_msg_buf);
    {
        // The inner scope limits this recorder to one question; No makes CanLogout return 0 and
        // leaves the connection in use.
        ModalRecorder no(IDNO);
        EXPECT_EQ(m_app->CanLogout(), 0);
        ASSERT_EQ(no.requests().size(), 1u);
        EXPECT_EQ(to_utf8(no.requests()[0].title.c_str()), "確認");
        EXPECT_NE(to_utf8(no.requests()[0].text.c_str()).find("COMMITされていません"),
                  std::string::npos);
    }
    ModalRecorder yes(IDYES);
    // The insert is still uncommitted, and with Yes as the answer it no longer holds the logout
    // back.
    EXPECT_EQ(m_app->CanLogout(), 1);
}

TEST_F(PevraneAppTest, SecondSessionsKeepTheCallSetOfTheirConnection)
{
    ModalRecorder modal(IDOK);
    ASSERT_TRUE(Start({u"-USER=SCOTT/tiger@TESTDB"}));
    ASSERT_EQ(g_connected, 1);
    // The precondition for the test: the connection runs with mode 0, so a second session that
    // followed the global set to 1 would show the difference.
    ASSERT_EQ(g_session->oci7_mode, 0);
    // A login dialog tried the other call set and was cancelled: the connection keeps its own.
    g_oci_use_oci7 = 1;
    ASSERT_EQ(oci_sub_session_login(g_sub_session), 0) << to_utf8(g_sub_session->msg_buf.get());
    // The mode comes from the main connection and not from g_oci_use_oci7, which is 1 at this
    // moment.
    EXPECT_EQ(g_sub_session->session->oci7_mode, 0);
    oci_sub_session_release(g_sub_session);
    // Called while the global still differs, to show that the label also follows the connection
    // that exists.
    m_app->UpdateConnectInfo();
    EXPECT_EQ(to_utf8(g_session_status_text.GetString()), "SCOTT@TESTDB");
    // The global outlasts this test and would change the logins of the tests after it.
    g_oci_use_oci7 = 0;
}

// A saved connection is found by the user as it was typed: an operating-system login ("/")
// has none, the server names one.
TEST_F(PevraneAppTest, SavedConnectionNotesShowForTheUserAsTyped)
{
    // The saved entries are in lower case, so scott and testdb also have to match SCOTT and
    // TESTDB. In the first row the saved user is empty, as typed, even though the login fills in a
    // name from the server.
    const struct {
        const char16_t* saved;
        const char16_t* login;
    } kCases[] = {{u"", u"-USER=/@TESTDB"}, {u"scott", u"-USER=SCOTT/tiger@TESTDB"}};
    for (const auto& c : kCases) {
        {
            // Saved before Start, since the note and colours are looked up while the program logs
            // in.
            CConnectInfoList list;
            list.Add(std::make_unique<CConnectInfo>(c.saved, u"testdb", u"", CONNECT_MODE_NORMAL, 0,
                                                    u"本番", 1, 0x00CCFF, 0xFFCC00));
            ASSERT_EQ(list.Save(), 1);
        }
        ModalRecorder modal(IDOK);
        ASSERT_TRUE(Start({c.login}));
        ASSERT_EQ(g_connected, 1);
        // The title begins with the saved note and an opening bracket.
        EXPECT_EQ(WindowTitle().rfind("本番(", 0), 0u) << WindowTitle();
        EXPECT_EQ(g_conn_custom_color, 1);
        EXPECT_EQ(g_conn_text_bg_color, static_cast<COLORREF>(0x00CCFF));
        // Each case needs a start-up of its own, so the program is closed by hand here and a new
        // application object takes its place.
        m_app->ExitInstance();
        m_app->m_pMainWnd->DestroyWindow();
        // The fixture's flag has to describe the new object, which has not been started.
        m_started = false;
        m_app = std::make_unique<CPevraneApp>();
    }
    // The colour switch is global and was set to 1 by the logins above, so it is put back for
    // later tests.
    g_conn_custom_color = 0;
}

TEST_F(PevraneAppTest, SessionSettingsAreQuotedSoAValueCannotAddStatements)
{
    ModalRecorder modal(IDOK);
    ASSERT_TRUE(Start({u"-USER=SCOTT/tiger@TESTDB"}));
    ASSERT_EQ(g_connected, 1);
    g_option.NLS_DATE_FORMAT = u"YYYY/MM/DD";
    // Pasted between quotes as it stands, this would end the language after AMERICAN and go on
    // with nls_date_format = 'DD', changing a second setting. Quoted as one value it is merely an
    // unknown language.
    g_option.NLS_DATE_LANGUAGE = u"AMERICAN' nls_date_format = 'DD";
    ApplySessionNlsSettings();
    CString format;
    // Asks the server for the format in force: it would be DD if the text above had been read as a
    // further setting.
    ASSERT_EQ(get_nls_session_param(g_session, format, u"NLS_DATE_FORMAT", g_msg_buf), 0);
    EXPECT_EQ(to_utf8(format.GetString()), "YYYY/MM/DD");
    EXPECT_EQ(to_utf8(g_option.NLS_DATE_FORMAT.GetString()), "YYYY/MM/DD");
}

TEST_F(PevraneAppTest, DisplayCommandsTakeEffectAtOnceAndOnlyTheToggleStoresAtOnce)
{
    ModalRecorder modal(IDCANCEL);
    ASSERT_TRUE(Start({}));
    auto command = [&](UINT id) { m_app->MainFrame()->SendMessage(WM_COMMAND, id, 0); };
    // Asks the application for a command's state the way a menu does before it is shown, and
    // returns the check mark it set.
    auto checked = [&](UINT id) {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(m_app.get(), FALSE);
        return ui.m_nCheck;
    };
    command(ID_LINE_MODE_COLUMN);
    EXPECT_EQ(g_option.LINE_MODE, 2);
    EXPECT_EQ(checked(ID_LINE_MODE_COLUMN), 1);
    EXPECT_EQ(checked(ID_LINE_MODE_NONE), 0);
    command(ID_LINE_MODE_NONE);
    EXPECT_EQ(g_option.LINE_MODE, 0);
    // The default of -1 comes back, so choosing a line mode changed the option in memory without
    // writing it.
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"LINE_MODE", -1), -1);
    const int rowNumbers = g_option.SHOW_ROW_NUM;
    command(ID_TOGGLE_ROW_NUMBERS);
    // The option is 0 or 1, so 1 minus the old value is the other one, whichever the program
    // started with.
    EXPECT_EQ(g_option.SHOW_ROW_NUM, 1 - rowNumbers);
    EXPECT_EQ(GetProfileInt(u"TEXT_EDITOR", u"SHOW_ROW_NUM", -1), 1 - rowNumbers);
}

TEST_F(PevraneAppTest, EditorFontIsChosenAppliedAndWritten)
{
    ModalRecorder cancelLogin(IDCANCEL);
    ASSERT_TRUE(Start({}));
    // Takes over from the cancelling recorder, which is still alive, and fills in the font
    // dialog's two fields.
    ModalScript person({[](ModalRequest& font) {
        EXPECT_EQ(font.kind, "FontDialog");
        font.fields["face"] = u"Noto Sans Mono CJK JP";
        font.fields["size"] = u"140";
        return IDOK;
    }});
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_EDITOR_FONT, 0);
    EXPECT_EQ(to_utf8(g_option.FACENAME.GetString()), "Noto Sans Mono CJK JP");
    EXPECT_EQ(g_option.POINT, 140);
    EXPECT_EQ(GetProfileInt(u"FONT_U", u"POINT", 0), 140);
    LOGFONT chosen{};
    // Reads the shared font object back, to show that it was rebuilt and not only the option
    // changed.
    g_editor_font.GetLogFont(&chosen);
    EXPECT_EQ(to_utf8(chosen.lfFaceName), "Noto Sans Mono CJK JP");
}

TEST_F(PevraneAppTest, EveryDocumentShowsItsTextInTheEditorFontWhicheverRoadMadeIt)
{
    ModalRecorder cancelLogin(IDCANCEL);
    // Stored before Start so that start-up builds the editor font from it, and a view left with
    // some other size would stand out.
    WriteProfileInt(u"FONT_U", u"POINT", 120);
    ASSERT_TRUE(Start({}));
    const std::string path = WriteScript("typed.sql", "select 1 from dual;\n");
    struct Road {
        const char* name;
        std::function<void()> open;
    };
    // The roads are the New command, opening a file and a document made by the program itself.
    // They enter the application at different places, so each must be seen to pass the font on.
    const Road kRoads[] = {
        {"new", [&] { m_app->MainFrame()->SendMessage(WM_COMMAND, ID_FILE_NEW, 0); }},
        {"opened", [&] { m_app->OpenDocumentFile(to_u16(path).c_str()); }},
        {"made by the program", [&] { m_app->NewDocument(u"DDL"); }},
    };
    LOGFONT editor{};
    ASSERT_NE(g_editor_font.GetLogFont(&editor), 0);
    for (const Road& road : kRoads) {
        CPevraneDoc* before = ActiveDoc();
        road.open();
        CPevraneDoc* doc = ActiveDoc();
        // If a road made no document, the loop below would check the previous one again and pass
        // for the wrong reason.
        ASSERT_NE(doc, before) << road.name;
        int edits = 0;
        for (CView* view : doc->GetViews()) {
            // The two view classes each have their own m_edit, so the view is tried as one type
            // and then as the other. Views of other types, such as the grid, leave the pointer
            // null and are skipped.
            CEditCtrl* edit = nullptr;
            if (auto* sql = dynamic_cast<CSQLEditView*>(view))
                edit = &sql->m_edit;
            else if (auto* result = dynamic_cast<CSQLExplainView*>(view))
                edit = &result->m_edit;
            if (edit == nullptr)
                continue;
            ++edits;
            LOGFONT shown{};
            edit->m_font.GetLogFont(&shown);
            EXPECT_EQ(to_utf8(shown.lfFaceName), to_utf8(editor.lfFaceName)) << road.name;
            // The height carries the size, so a view with the right face in the wrong size fails
            // here.
            EXPECT_EQ(shown.lfHeight, editor.lfHeight) << road.name;
        }
        // One SQL editor and one result view. Without this count, a document where neither was
        // found would pass unchecked.
        EXPECT_EQ(edits, 2) << road.name;
    }
}

TEST_F(PevraneAppTest, MainAndDocumentWindowsShowTheProgramsIcon)
{
    ModalRecorder cancelLogin(IDCANCEL);
    ASSERT_TRUE(Start({}));
    // Icons cannot be compared directly, so both sides are drawn at 32 pixels and compared as
    // images.
    const QImage expected = ProgramIcon().pixmap(32).toImage();
    // Two null images are equal, so a missing program icon would let the comparisons below pass.
    ASSERT_FALSE(expected.isNull());
    auto* child = dynamic_cast<CMDIChildWnd*>(ActiveDoc()->GetViews().at(0)->GetParentFrame());
    ASSERT_NE(child, nullptr);
    // The main frame's widget may sit inside another, so its top-level window is asked; a
    // document's icon is on its MDI sub-window.
    const std::pair<const char*, QWidget*> kWindows[] = {
        {"main", m_app->MainFrame()->GetWidget()->window()},
        {"document", child->GetSubWindow()},
    };
    for (const auto& [name, window] : kWindows)
        EXPECT_EQ(window->windowIcon().pixmap(32).toImage(), expected) << name;
}

TEST_F(PevraneAppTest, LogFileOpensAsADocumentThatRefusesToRunAndAMissingOneOpensNothing)
{
    ModalRecorder modal(IDCANCEL);
    ASSERT_TRUE(Start({}));
    CPevraneDoc* first = ActiveDoc();
    m_app->OpenLogFileDocument(to_u16(m_sandbox->folder() + "missing.log").c_str());
    // A folder exists but is no log file, so it is turned away like the missing path before it.
    m_app->OpenLogFileDocument(to_u16(m_sandbox->folder()).c_str());
    EXPECT_EQ(ActiveDoc(), first);
    const std::string path = WriteScript("today.log", "select 1 from dual;\n");
    m_app->OpenLogFileDocument(to_u16(path).c_str());
    CPevraneDoc* log = ActiveDoc();
    ASSERT_NE(log, first);
    // The flag marks the document as a log; the test checks the flag and does not try to run the
    // text.
    EXPECT_EQ(log->m_isLogFile, 1);
    EXPECT_EQ(to_utf8(log->GetPathName().GetString()), path);
    // The file was written with a bare line feed, and the document gives its lines back with
    // carriage return and line feed.
    EXPECT_EQ(to_utf8(log->m_sqlText.GetAllText().GetString()), "select 1 from dual;\r\n");
}

TEST(SecondInstance, AProgramThatCannotStartIsTold)
{
    ModalRecorder modal(IDOK);
    EXPECT_FALSE(StartSecondInstance(u"/nonexistent/tarnwick"));
    EXPECT_FALSE(StartSecondInstance(u""));
    // One message for each attempt: a path that does not exist and an empty one.
    ASSERT_EQ(modal.requests().size(), 2u);
    EXPECT_EQ(to_utf8(modal.requests()[0].text.c_str()), "新しいウィンドウの作成に失敗しました");
    EXPECT_FALSE(ProgramFilePath().empty());
}

TEST(CommandLinePassword, PasswordIsBlankedInPlaceAndLeftOutOfTheCopy)
{
    // The blanked text has the length of the original, because the arguments are overwritten where
    // they lie: tiger becomes five stars. The last at sign ends the password, so p@ss@db holds the
    // password p@ss and the database db. An argument other than -USER= stays as it is, and a null
    // in without skips the second check.
    struct Case {
        const char* argument;
        const char* blanked;
        const char16_t* without;
    } const cases[] = {
        {"-USER=scott/tiger@db", "-USER=scott/*****@db", u"scott@db"},
        {"-USER=scott/p@ss@db", "-USER=scott/****@db", u"scott@db"},
        {"-USER=scott/tiger", "-USER=scott/*****", u"scott"},
        {"-USER=/@DEMO", "-USER=/@DEMO", u"@DEMO"},
        {"-USER=scott@db", "-USER=scott@db", u"scott@db"},
        {"-RUNSQL=a/b@c", "-RUNSQL=a/b@c", nullptr},
    };
    for (const Case& c : cases) {
        std::string text = c.argument;
        char program[] = "tarnwick";
        // The entries point into writable memory, text.data() being the string's own buffer, so
        // the blanking can be read back from text afterwards.
        char* argv[] = {program, text.data()};
        BlankPasswordInArguments(2, argv);
        EXPECT_EQ(text, c.blanked) << c.argument;
        if (c.without != nullptr) {
            // Skips the six characters of -USER=, since WithoutPassword takes the bare connect
            // string.
            EXPECT_EQ(to_utf8(WithoutPassword(to_u16(c.argument + 6)).c_str()), to_utf8(c.without))
                << c.argument;
        }
    }
}

TEST(CommandLinePassword, EnvironmentPasswordIsTakenOnce)
{
    setenv(kPasswordVariable, "tiger", 1);
    EXPECT_EQ(to_utf8(TakePasswordFromEnvironment().GetString()), "tiger");
    // Gone from the environment, so programs started later do not inherit it, and the second call
    // below finds nothing.
    EXPECT_EQ(std::getenv(kPasswordVariable), nullptr);
    EXPECT_TRUE(TakePasswordFromEnvironment().IsEmpty());
}

TEST(CommandLinePassword, EnvironmentPasswordIsBlankedWhereItLies)
{
    // As in the block the program starts with: the text is not the library's copy.
    static char entry[] = "TARNWICK_PASSWORD=tiger";
    ASSERT_EQ(putenv(entry), 0);
    EXPECT_EQ(to_utf8(TakePasswordFromEnvironment().GetString()), "tiger");
    EXPECT_EQ(std::getenv(kPasswordVariable), nullptr);
    EXPECT_EQ(std::string(entry), "TARNWICK_PASSWORD=");
    // The string constructor above stops at the first zero, which proves only that the t is gone.
    // The sizeof counts the 18 characters and the closing zero, so this starts at offset 19 and
    // checks the remaining four bytes, where "iger" stood.
    EXPECT_EQ(std::string(entry + sizeof "TARNWICK_PASSWORD=", 4), std::string(4, '\0'));
}

} // namespace

TEST_F(PevraneAppTest, LoginFillsTheObjectBarsAndLogoutEmptiesThem)
{
    ModalRecorder modal(IDOK);
    ASSERT_TRUE(Start({u"-USER=/@TESTDB"}));
    ASSERT_EQ(g_connected, 1);
    EXPECT_EQ(g_object_bar.GetOwner(), g_user);
    EXPECT_EQ(g_object_bar.GetObjectType(), u"TABLE");
    // Returns 1 when the name is in the list and 0 when it is not. Selecting also fills the detail
    // bar, which the next two checks rely on.
    ASSERT_EQ(g_object_bar.SelectObjectByName(u"EMP"), 1);
    EXPECT_EQ(g_object_detail_bar.m_name, u"EMP");
    EXPECT_GT(g_object_detail_bar.m_list.GetItemCount(), 5);

    // An object-list command reaches the active editor through the main frame's routing.
    CPevraneDoc* doc = ActiveDoc();
    ASSERT_NE(doc, nullptr);
    // The command takes the object selected in the bar, so the EMP chosen above is what appears in
    // the statement.
    m_app->MainFrame()->SendMessage(WM_COMMAND, ID_MAKE_DELETE, 0);
    EXPECT_NE(doc->m_sqlText.GetAllText().Find(u"delete from EMP"), -1)
        << to_utf8(doc->m_sqlText.GetAllText().GetString());

    // Dropped through the session directly, so the bar knows nothing of it until the refresh.
    ASSERT_EQ(oci_exec_sql(g_session, u"drop table project_member", g_msg_buf), 0)
        << to_utf8(g_msg_buf);
    m_app->RefreshObjectList();
    // The refresh reads the list anew and must find the earlier selection again. Checked before
    // the next line, which tries to select something else.
    EXPECT_EQ(g_object_bar.GetSelectedObjectName(), u"EMP");
    EXPECT_EQ(g_object_bar.SelectObjectByName(u"PROJECT_MEMBER"), 0);
    for (const ModalRequest& request : modal.requests())
        ADD_FAILURE() << "unexpected question: " << to_utf8(request.text.c_str());

    m_app->Logout();
    // The lists describe the schema of a connection that has ended, so owners, types, objects and
    // details must all be empty.
    EXPECT_EQ(g_object_bar.m_ownerCombo.GetCount(), 0);
    EXPECT_EQ(g_object_bar.m_typeCombo.GetCount(), 0);
    EXPECT_EQ(g_object_bar.m_list.GetItemCount(), 0);
    EXPECT_EQ(g_object_detail_bar.m_list.GetItemCount(), 0);
}
