// The filter combo: its history file, the history edits, the pattern with its colour, and the
// edit box's context menu.
#include "editor/filter_edit_ctrl.h"

#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/edit.h"
#include "support/modal_recorder.h"
#include "support/profile_sandbox.h"
#include "support/qt_app.h"
#include "text/regex/regex.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Writes the low byte of each unit first and no byte order mark, the form of the history file: "N"
// becomes 4E 00. The tests use it both to prepare files and to state what they expect.
std::string Utf16Le(const std::u16string& text)
{
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Records the commands the context menu sends.
class FilterParent : public CWnd {
public:
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A menu command has an lParam of 0, while a notification from a control carries its
        // handle. The check keeps the combo's own notifications out of the list.
        if (message == WM_COMMAND && lParam == 0)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Gives each test a shown parent window and a history path in the sandbox folder. Creating a
// filter loads that file and destroying it may write it back, so tests put the filter in an inner
// block when they want to look at the file afterwards.
class FilterEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is created, so this comes ahead of the
        // parent window.
        EnsureTestApplication();
        path = sandbox.folder() + "object_list_filter.txt";
        ASSERT_TRUE(
            parent.Create(nullptr, u"bar", WS_OVERLAPPED, CRect(0, 0, 300, 100), nullptr, 0));
        parent.ShowWindow(SW_SHOW);
    }
    // Returns void because ASSERT_TRUE needs that. A failure leaves only this function, and the
    // calling test goes on.
    void Make(CFilterEditCtrl& filter)
    {
        std::u16string wide(path.begin(), path.end());
        ASSERT_TRUE(filter.Create(wide.c_str(), &parent, 203, CRect(0, 0, 200, 24)));
    }
    std::vector<std::u16string> Items(CFilterEditCtrl& filter)
    {
        std::vector<std::u16string> items;
        for (int i = 0; i < filter.GetCount(); ++i)
            items.push_back(filter.GetLBText(i));
        return items;
    }

    // Declared first and so destroyed last, after the window. A test's own filter is gone before
    // either of them.
    ProfileSandbox sandbox;
    std::string path;
    FilterParent parent;
};

} // namespace

TEST_F(FilterEditTest, LoadsWholeLinesAndSkipsBlankAndLongOnes)
{
    // Far longer than an entry may be; a reader working in fixed pieces could take its tail for a
    // separate entry.
    std::u16string longLine(5000, u'x');
    std::u16string tooLong(256, u'y');
    // Mixes CRLF and LF endings and puts blanks after EMP, which are trimmed on loading.
    std::u16string text = u"EMP  \r\n\r\n" + longLine + u"\n" + tooLong + u"\nDEPT\r\n";
    // After 26 letters the names repeat, TA to TD, so duplicates are loaded as they stand.
    for (int i = 0; i < 30; ++i)
        text += u"T" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) + u"\n";
    write_file_bytes(path, Utf16Le(text));
    CFilterEditCtrl filter;
    Make(filter);
    std::vector<std::u16string> items = Items(filter);
    // EMP, DEPT and the 30 short names: loading does not cut the list to FILTER_HISTORY_MAX.
    ASSERT_EQ(items.size(), 32u) << "no piece of a long line becomes an entry";
    EXPECT_EQ(items[0], u"EMP");
    EXPECT_EQ(items[1], u"DEPT");
}

TEST_F(FilterEditTest, HistoryIsWrittenAtDestructionOnlyWhenChanged)
{
    std::u16string text;
    // The digit changes after 26 names, giving NA0 to NZ0 and then NA1 to ND1, 30 distinct
    // entries.
    for (int i = 0; i < 30; ++i)
        text += u"N" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                std::u16string(1, static_cast<char16_t>(u'0' + i / 26)) + u"\n";
    write_file_bytes(path, Utf16Le(text));
    {
        CFilterEditCtrl filter;
        Make(filter);
        EXPECT_EQ(filter.GetCount(), 30);
    }
    EXPECT_EQ(read_file_bytes(path), Utf16Le(text)) << "untouched history, untouched file";
    {
        CFilterEditCtrl filter;
        Make(filter);
        // NC0 is already in the list, so it moves to the front instead of appearing twice, and the
        // list is cut to 20.
        filter.AddHistory(u"NC0");
        // An empty text, an absent entry and a text of 256 characters leave the list as it is.
        filter.AddHistory(u"");
        filter.RemoveHistory(u"absent");
        filter.AddHistory(std::u16string(256, u'z').c_str());
        EXPECT_EQ(filter.GetCount(), FILTER_HISTORY_MAX) << "adding keeps the first 20";
        EXPECT_EQ(filter.GetLBText(0), u"NC0");
        filter.RemoveHistory(u"NA0");
    }
    std::u16string expected = u"NC0\nNB0\n"; // the add kept 20, then NA0 went
    // Index 3 is ND0 and index 19 is NT0, so 17 names follow NC0 and NB0, 19 lines in all.
    for (int i = 3; i < FILTER_HISTORY_MAX; ++i)
        expected += u"N" + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"0\n";
    EXPECT_EQ(read_file_bytes(path), Utf16Le(expected)) << "the first 20, newest first";
    {
        CFilterEditCtrl filter;
        Make(filter);
        filter.AddHistory(u"");
        // Written after the filter has loaded the history, so the file shows whether the
        // destructor wrote again.
        write_file_bytes(path, "junk");
    }
    EXPECT_EQ(read_file_bytes(path), Utf16Le(expected)) << "a refused text still rewrites";
}

// A history that is no regular file, or too large for one, is not read (a pipe would wait for
// a writer, a device never end) and never written over, even after the list changed.
TEST_F(FilterEditTest, HistoryThatIsNoFileOrTooLargeIsLeftAlone)
{
    // Starts with a valid entry, so a count of 0 proves that the whole file was refused and not
    // just its tail.
    const std::string large = Utf16Le(u"EMP\n") + std::string(2 * 1024 * 1024, 'x');
    enum class Kind { pipe, device, large };
    const struct {
        const char* name;
        Kind kind;
    } cases[] = {{"a named pipe", Kind::pipe},
                 {"a link to /dev/zero", Kind::device},
                 {"a file of 2 MB", Kind::large}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous round left, as mkfifo and symlink fail on a path that exists.
        // For the link this removes the link and not the device.
        unlink(path.c_str());
        if (c.kind == Kind::pipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        } else if (c.kind == Kind::device) {
            ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0);
        } else {
            write_file_bytes(path, large);
        }
        {
            CFilterEditCtrl filter;
            Make(filter);
            EXPECT_EQ(filter.GetCount(), 0);
            // Changes the list, so that the destructor has something to write and must decline
            // because of the file.
            filter.AddHistory(u"DEPT");
        }
        struct stat st;
        // lstat looks at the link itself, where stat would follow it to the device.
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        if (c.kind == Kind::pipe) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        } else if (c.kind == Kind::device) {
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        } else {
            EXPECT_EQ(read_file_bytes(path), large) << "left as it was";
        }
    }
    unlink(path.c_str());
}

// CompileFilter returns null both for an empty text and for a pattern that does not compile; only
// the latter clears m_valid and turns the text red.
TEST_F(FilterEditTest, InvalidPatternTurnsRedUntilAValidOneCompiles)
{
    CFilterEditCtrl filter;
    Make(filter);
    EXPECT_EQ(filter.CompileFilter(), nullptr) << "nothing typed";
    // The parenthesis is not closed, so the pattern cannot compile.
    filter.SetWindowText(u"EMP(");
    EXPECT_EQ(filter.CompileFilter(), nullptr);
    EXPECT_EQ(filter.m_valid, 0);
    EXPECT_EQ(filter.m_edit->GetTextColor(), RGB(255, 0, 0));
    filter.SetWindowText(u"");
    EXPECT_EQ(filter.CompileFilter(), nullptr);
    EXPECT_EQ(filter.m_valid, 0) << "clearing the text leaves the colour";
    filter.SetWindowText(u"EMP");
    rx_pattern* compiled = filter.CompileFilter();
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(filter.m_valid, 1);
    EXPECT_EQ(filter.m_edit->GetTextColor(), CLR_DEFAULT_TEXT);
    // The pattern matches part of the text; it need not cover all of it.
    EXPECT_EQ(rx_match_string(compiled, u"emp_hist"), 1) << "case is ignored";
    // The compiled pattern belongs to the caller, who must free it.
    rx_free(compiled);
}

TEST_F(FilterEditTest, ContextMenuSendsItsCommandToTheOwner)
{
    CFilterEditCtrl filter;
    Make(filter);
    // Answers the popup menu with this command in place of a user, and must exist before the menu
    // is asked for.
    ModalRecorder recorder(ID_FILTER_ADD_HISTORY);
    filter.m_edit->SendMessage(WM_CONTEXTMENU, 0, MAKELONG(10, 10));
    // Delivers what is still queued, so that the command has reached the parent before the checks.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].kind, "TrackPopupMenu");
    EXPECT_EQ(parent.commands, std::vector<UINT>{ID_FILTER_ADD_HISTORY});
}
