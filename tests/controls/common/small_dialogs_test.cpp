/*
 * Runs the small dialogs and helpers without a user: the text input dialog, the file dialog with
 * its places, the folder chooser and the opening of help documents. The input dialog really runs
 * its modal loop and is driven by a message it posts to itself. The others are answered by a
 * callback that reads the request and fills in the chosen path, or are watched through a recorder
 * and a replaced opener.
 */
#include "controls/common/browse_folder.h"
#include "controls/common/help_document.h"
#include "controls/common/input_dlg.h"
#include "controls/common/places_bar_file_dlg.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/utf8.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/shell_open.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr UINT WM_TYPE_AND_CONFIRM = WM_APP + 3;

// Types into the input dialog once it runs, then presses Enter.
class TypingInputDlg : public CInputDlg {
public:
    explicit TypingInputDlg(const DialogTemplate* t) : CInputDlg(t) {}
    std::u16string shownText;
    std::u16string typed;
    CRect editRect;

protected:
    BOOL OnInitDialog() override
    {
        CInputDlg::OnInitDialog();
        // Posted rather than sent: the message waits in the queue until the modal loop takes it,
        // after the dialog has finished its setup.
        PostMessage(WM_TYPE_AND_CONFIRM);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_TYPE_AND_CONFIRM)
            return CInputDlg::WindowProc(message, wParam, lParam);
        shownText = m_edit.GetWindowText();
        m_edit.GetWindowRect(&editRect);
        // Turned into the dialog's own coordinates, so the expected 10, 10 and 30 do not depend on
        // where the dialog appears.
        ScreenToClient(&editRect);
        m_edit.SetWindowText(typed.c_str());
        // Enter goes to the edit field itself, which has to pass it on as OK; DoModal then returns
        // and m_text holds what was typed.
        m_edit.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
        return 0;
    }
};

TEST(SmallDialogsTest, InputDialogShowsTheTextAndReturnsWhatWasTyped)
{
    EnsureTestApplication();
    DialogTemplate t;
    t.cx = 150;
    t.cy = 40;
    TypingInputDlg dlg(&t);
    dlg.m_caption = u"名前";
    dlg.m_text = u"initial";
    dlg.typed = u"新しい名前";
    ModalDeadline deadline;
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.shownText, u"initial");
    EXPECT_EQ(dlg.m_text, CString(u"新しい名前"));
    EXPECT_EQ(dlg.editRect.left, 10);
    EXPECT_EQ(dlg.editRect.top, 10);
    EXPECT_EQ(dlg.editRect.bottom, 30);
}

TEST(SmallDialogsTest, PlacesBarDialogStartsInTheCurrentFolderAndRefusesAPathThatDoesNotFit)
{
    EnsureTestApplication();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ModalRecorder recorder;
    // The answer stands in for the user. It checks what the dialog was given, then writes the
    // chosen file, which the caller finds in its buffer. With no start folder passed in, the
    // folder must be the current one.
    SetModalAnswerer([&](ModalRequest& request) {
        EXPECT_EQ(request.kind, "FileOpen");
        EXPECT_EQ(request.title, u"開く");
        EXPECT_EQ(request.fields["folder"], std::u16string(cwd, cwd + std::strlen(cwd)));
        EXPECT_NE(request.fields["places"].find(u"/"), std::u16string::npos);
        request.fields["file"] = u"/tmp/some file.sql";
        return IDOK;
    });
    WCHAR path[64] = {};
    ASSERT_TRUE(ShowPlacesBarFileDlg(TRUE, u"開く", nullptr, nullptr, OFN_FILEMUSTEXIST,
                                     u"SQL (*.sql)|*.sql||", nullptr, path, 64));
    EXPECT_EQ(std::u16string(path), u"/tmp/some file.sql");
    // The same answer is given again, but "/tmp/some file.sql" needs 18 characters and a
    // terminator. In a buffer of 8 the call fails and leaves an empty string, not a cut path.
    WCHAR small[8] = {};
    EXPECT_FALSE(
        ShowPlacesBarFileDlg(TRUE, u"開く", nullptr, nullptr, 0, nullptr, nullptr, small, 8));
    EXPECT_EQ(small[0], 0);
}

TEST(SmallDialogsTest, BrowseForFolderCopiesTheChoiceOrReportsCancel)
{
    EnsureTestApplication();
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest& request) {
        request.fields["folder"] = u"/srv/ログ";
        return IDOK;
    });
    WCHAR path[kBrowseFolderPathSize] = {};
    EXPECT_EQ(BrowseForFolder(nullptr, path, u"/", u"フォルダの選択"), 1);
    EXPECT_EQ(std::u16string(path), u"/srv/ログ");
    // Replaces the first answer, so the next call sees a cancelled dialog and returns 0.
    SetModalAnswerer([](ModalRequest&) { return IDCANCEL; });
    EXPECT_EQ(BrowseForFolder(nullptr, path, u"/", u"t"), 0);
}

TEST(SmallDialogsTest, HelpDocumentOpensByPathOrTellsItIsMissing)
{
    EnsureTestApplication();
    std::vector<std::u16string> opened;
    // The opener notes the address instead of starting a program. It refers to the local vector,
    // so the previous opener is put back before the test ends.
    ShellOpener previous = shell_open_set_opener([&](const std::u16string& address) {
        opened.push_back(address);
        return true;
    });
    const std::string folder = u16_to_utf8(GetAppFolder().str()) + "doc";
    // The result is not checked because the folder may be there already; rmdir below removes it
    // only when it is empty.
    mkdir(folder.c_str(), 0700);
    // The process id keeps runs at the same time apart, and the spaces show that the address is
    // escaped.
    const std::string name = "help test " + std::to_string(getpid()) + ".html";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is opened as help.
    std::ofstream(folder + "/" + name) << "<html></html>";
    {
        ModalRecorder recorder;
        OpenHelpDocument(std::u16string(name.begin(), name.end()).c_str());
        EXPECT_TRUE(recorder.requests().empty());
        OpenHelpDocument(u"missing.html");
        ASSERT_EQ(recorder.requests().size(), 1u);
        EXPECT_EQ(recorder.requests()[0].text, u"ファイルが見つかりません");
        EXPECT_EQ(recorder.requests()[0].title, u"Error");
        EXPECT_EQ(recorder.requests()[0].type & MB_ICONMASK, MB_ICONWARNING);
    }
    std::remove((folder + "/" + name).c_str());
    rmdir(folder.c_str());
    shell_open_set_opener(previous);
    ASSERT_EQ(opened.size(), 1u);
    // A search that may match only at position 0 tests for the prefix.
    EXPECT_EQ(opened[0].rfind(u"file:///", 0), 0u);
    EXPECT_NE(opened[0].find(u"/doc/help%20test"), std::u16string::npos);
}

} // namespace
