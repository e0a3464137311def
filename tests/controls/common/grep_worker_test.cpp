/*
 * Tests the grep from its parts up to a full run: turning file types into a pattern, searching one
 * file, walking a folder and cancelling on the way. Each test gets a fresh temporary folder,
 * writes its files there and passes a GrepThreadParam to the worker. Hits come back as strings
 * pasted into an output window, the closing text in a message buffer. Results from several files
 * are sorted before they are compared, so the order of the listing does not matter. The last test
 * runs the worker on a thread of its own under the modal cancel dialog.
 */
#include "controls/common/grep_worker.h"

#include "controls/common/check_grep_cancel.h"
#include "controls/common/common_cancel_dlg.h"
#include "controls/edit/edit_ctrl.h"
#include "platform/base/message_box.h"
#include "platform/base/suspended_thread.h"
#include "platform/base/utf8.h"
#include "platform/ui/wnd.h"
#include "support/iconv_cmd.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/progress_recorder.h"
#include "support/qt_app.h"
#include "support/u16.h"
#include "text/regex/regex.h"
#include "text/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lets a unique_ptr free the pattern through rx_free, also when a failed ASSERT leaves the test
// early.
struct PatternFree {
    void operator()(rx_pattern* p) const { rx_free(p); }
};
using PatternPtrForTest = std::unique_ptr<rx_pattern, PatternFree>;

// The output editor as the grep sees it: a window that takes pasted strings.
class OutputWnd : public CWnd {
public:
    std::vector<std::u16string> lines;
    std::function<void()> on_paste;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_EDIT_PASTESTRING) {
            // wParam points to a zero-terminated string, which is copied here, so the sender may
            // release it after the call. The line is stored before on_paste runs, so a cancel set
            // there still finds it in the list.
            lines.push_back(reinterpret_cast<const WCHAR*>(wParam));
            if (on_paste)
                on_paste();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    // Creating the parents first allows paths such as sub/deeper/u16.sql; binary mode keeps the
    // bytes as given.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string Encode(const char* code, const std::string& utf8)
{
    // A failed conversion marks the test as failed but does not stop it; the text is then whatever
    // the conversion left.
    std::string out;
    EXPECT_TRUE(run_iconv("UTF-8", code, utf8, out)) << code;
    return out;
}

class GrepWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/grep_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        ASSERT_TRUE(output.Create(nullptr, u"", 0, CRect(0, 0, 10, 10), nullptr, 0));
    }
    // remove_all deletes symbolic links without following them, so a link back to the root does no
    // harm here.
    void TearDown() override { fs::remove_all(root); }

    std::u16string Path(const std::string& relative) const
    {
        return utf8_to_u16((root / relative).string());
    }

    // Returns a copy, on which the tests set options such as regex; the member keeps its defaults,
    // so nothing carries over to the next call. The copy still points into folderText and message
    // and must not outlive the fixture.
    GrepThreadParam Param(const char16_t* text, const char16_t* types)
    {
        param.output = output.m_hWnd;
        param.search_text = text;
        param.file_types = types;
        // Kept in a member because param.folder only points to its characters; a local string
        // would leave it dangling.
        folderText = utf8_to_u16(root.string());
        param.folder = folderText.c_str();
        param.sub_folders = 1;
        param.kanji_code = KANJI_CODE_AUTO;
        param.message = message;
        return param;
    }

    std::vector<std::u16string> SortedLines() const
    {
        auto lines = output.lines;
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    fs::path root;
    OutputWnd output;
    GrepThreadParam param;
    std::u16string folderText;
    WCHAR message[kGrepMessageSize] = {};
};

TEST_F(GrepWorkerTest, EveryFileListsNeedNoPattern)
{
    // One "*.*" anywhere in the list makes the other masks pointless, so the whole list gives the
    // empty pattern, which stands for no filter.
    for (const char16_t* types : {u"", u"*.*", u"*.*;*.txt", u"*.txt;*.*"})
        EXPECT_EQ(GrepFileTypePattern(types), u"") << to_utf8(types);
}

TEST_F(GrepWorkerTest, FileTypeMasksMatchNamesLikeFilePatterns)
{
    // Only "*" (any run) and "?" (one character) are wild; everything else is literal.
    struct Case {
        const char16_t* types;
        const char16_t* name;
        bool matches;
    };
    // A mask has to cover the whole name: "x200704.txt" and "a.sqlx" fail although a part of each
    // would fit. "*" also matches an empty run, as in "200704.txt". Masks are separated by ";"
    // only, so "a|b" is one literal name and does not match "a".
    const Case kCases[] = {
        {u"*.sql", u"a.sql", true},
        {u"*.sql", u"A.SQL", true},
        {u"*.sql", u"a.sqlx", false},
        {u"*.sql", u"asql", false},
        {u"200704*.txt", u"200704.txt", true},
        {u"200704*.txt", u"20070415.txt", true},
        {u"200704*.txt", u"x200704.txt", false},
        {u"*.txt;*.log", u"b.log", true},
        {u"*.txt;*.log", u"b.sql", false},
        {u"a?.c", u"ab.c", true},
        {u"a?.c", u"a.c", false},
        {u"a?.c", u"abc.c", false},
        {u"a(1).txt", u"a(1).txt", true},
        {u"a(1).txt", u"a1.txt", false},
        {u"[ab].txt", u"[ab].txt", true},
        {u"[ab].txt", u"a.txt", false},
        {u"a+b.txt", u"a+b.txt", true},
        {u"a+b.txt", u"aab.txt", false},
        {u"$x^.txt", u"$x^.txt", true},
        {u"a{2}.txt", u"a{2}.txt", true},
        {u"a\\b.txt", u"a\\b.txt", true},
        {u"a|b", u"a", false},
    };
    for (const Case& c : kCases) {
        const std::u16string pattern = GrepFileTypePattern(c.types);
        ASSERT_FALSE(pattern.empty()) << to_utf8(c.types);
        // The pattern itself does not settle the case; "A.SQL" fits "*.sql" only through this
        // flag.
        rx_pattern* compiled = rx_compile(pattern.c_str(), RX_IGNORE_CASE);
        ASSERT_NE(compiled, nullptr) << to_utf8(c.types);
        EXPECT_EQ(rx_match_string(compiled, c.name) == RX_FOUND, c.matches)
            << to_utf8(c.types) << " " << to_utf8(c.name);
        rx_free(compiled);
    }
}

TEST_F(GrepWorkerTest, SearchesFilesOfEveryEncodingThatFitTheTypes)
{
    const std::string text = "select 検索 from t\nnothing here\n検索 検索 検索\n";
    WriteBytes(root / "a.sql", text);
    WriteBytes(root / "x.SQL", Encode("SHIFT_JIS", text));
    WriteBytes(root / "sub" / "euc.sql", Encode("EUC-JP", text));
    // The UTF-16LE conversion writes no byte order mark, so it is put in front by hand.
    WriteBytes(root / "sub" / "deeper" / "u16.sql", "\xFF\xFE" + Encode("UTF-16LE", text));
    // These two hold the same text as the others, so a mask that lets them through would show up
    // as extra lines.
    WriteBytes(root / "a.sqlx", text);
    WriteBytes(root / "sub" / "b.txt", text);

    GrepThreadParam p = Param(u"検索", u"*.sql");
    EXPECT_EQ(GrepThreadProc(&p), GREP_RESULT_DONE);
    std::vector<std::u16string> expected;
    for (const char* file : {"a.sql", "x.SQL", "sub/euc.sql", "sub/deeper/u16.sql"}) {
        expected.push_back(Path(file) + u"(1): select 検索 from t\n");
        expected.push_back(Path(file) + u"(3): 検索 検索 検索\n");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedLines(), expected);
    EXPECT_EQ(p.hit_count, 8);
    EXPECT_EQ(p.result, GREP_RESULT_DONE);
    EXPECT_EQ(std::u16string(message), u"8個，検索されました。\n");
}

TEST_F(GrepWorkerTest, OptionsCaseWidthRegexAndSubFolders)
{
    WriteBytes(root / "a.txt", "Foo\nfoo\nＦＯＯ\nf.o\n");
    WriteBytes(root / "sub" / "b.txt", "foo\n");
    struct Case {
        const char16_t* text;
        int matchCase, matchWidth, regex, subFolders;
        int hits;
    };
    // Without options "foo" finds Foo, foo and ＦＯＯ in a.txt and foo in sub/b.txt, 4 in all.
    // Matching case leaves the two foo lines, matching width drops only ＦＯＯ and gives 3, and
    // leaving out the subfolder also gives 3. "f.o" as plain text finds one line, as a regex also
    // foo, so 2.
    const Case kCases[] = {
        {u"foo", 0, 0, 0, 1, 4}, {u"foo", 1, 0, 0, 1, 2}, {u"foo", 0, 1, 0, 1, 3},
        {u"foo", 0, 0, 0, 0, 3}, {u"f.o", 1, 1, 0, 0, 1}, {u"f.o", 1, 1, 1, 0, 2},
        {u"^F", 1, 1, 1, 0, 1},
    };
    for (const Case& c : kCases) {
        output.lines.clear();
        GrepThreadParam p = Param(c.text, u"*.txt");
        p.match_case = c.matchCase;
        p.match_width = c.matchWidth;
        p.regex = c.regex;
        p.sub_folders = c.subFolders;
        EXPECT_EQ(GrepThreadProc(&p), GREP_RESULT_DONE);
        EXPECT_EQ(p.hit_count, c.hits)
            << to_utf8(c.text) << c.matchCase << c.matchWidth << c.regex << c.subFolders;
    }
}

TEST_F(GrepWorkerTest, StarInAFileTypeMatchesAnyRunOfCharacters)
{
    for (const char* name : {"200704.txt", "200704a.txt", "x200704a.txt", "200704b.TXT"})
        WriteBytes(root / name, "hit\n");
    GrepThreadParam p = Param(u"hit", u"200704*.txt");
    GrepThreadProc(&p);
    EXPECT_EQ(SortedLines(), (std::vector<std::u16string>{Path("200704.txt") + u"(1): hit\n",
                                                          Path("200704a.txt") + u"(1): hit\n",
                                                          Path("200704b.TXT") + u"(1): hit\n"}));
}

TEST_F(GrepWorkerTest, InvalidPatternsReportTheirResultAndMessage)
{
    WriteBytes(root / "a.txt", "x\n");
    GrepThreadParam p = Param(u"(", u"*.txt");
    p.regex = 1;
    // The folder holds a file that fits the mask, so the empty output shows that a bad pattern
    // yields no lines at all.
    EXPECT_EQ(GrepThreadProc(&p), GREP_RESULT_BAD_PATTERN);
    EXPECT_EQ(std::u16string(message), u"不正な正規表現です");

    EXPECT_TRUE(output.lines.empty());

    // A bracket in a file type is part of the name, not pattern syntax.
    WriteBytes(root / "b.t(xt", "x\n");
    // a.txt contains an x as well, and its absence from the result shows that the mask still
    // filters. The search is plain text again because Param hands out a new copy.
    GrepThreadParam q = Param(u"x", u"*.t(xt");
    EXPECT_EQ(GrepThreadProc(&q), GREP_RESULT_DONE);
    EXPECT_EQ(SortedLines(), (std::vector<std::u16string>{Path("b.t(xt") + u"(1): x\n"}));
}

TEST_F(GrepWorkerTest, UnreadableFileGivesAnOutputLineAndCountsAsDone)
{
    PatternPtrForTest pattern(rx_compile_literal(u"x", 0));
    const std::u16string missing = Path("gone.txt");
    int hits = 0;
    // The return value is 0 although the file cannot be opened, so the failure shows only in the
    // pasted line and in the message. The null dialog means that there is nobody to ask about
    // cancelling.
    EXPECT_EQ(GrepFile(output.m_hWnd, missing.c_str(), &hits, KANJI_CODE_AUTO, nullptr, message,
                       pattern.get()),
              0);
    EXPECT_EQ(hits, 0);
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(output.lines[0], u"Error " + missing + u": No such file or directory\n");
    EXPECT_EQ(std::u16string(message), output.lines[0]);
}

TEST_F(GrepWorkerTest, FileTheEngineGivesUpOnIsReportedNotSkipped)
{
    WriteBytes(root / "long.txt", std::string(5000, 'a') + "\n");
    // The nested repeats can split 5000 letters in a huge number of ways, and with no b in the
    // text none of them succeeds. A backtracking engine therefore runs into its limit, which must
    // not look like a file without hits.
    PatternPtrForTest pattern(rx_compile(u"(a+)+b", 0));
    const std::u16string path = Path("long.txt");
    int hits = 0;
    EXPECT_EQ(GrepFile(output.m_hWnd, path.c_str(), &hits, KANJI_CODE_AUTO, nullptr, message,
                       pattern.get()),
              0);
    EXPECT_EQ(hits, 0);
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_EQ(output.lines[0],
              u"Error " + path + u": 検索パターンが複雑すぎるため検索できません\n");
}

TEST_F(GrepWorkerTest, LinkToParentFolderAndPipesAreNotFollowed)
{
    WriteBytes(root / "sub" / "a.txt", "x\n");
    // Following this link would lead back into the same tree again and again. The link to a file
    // below is different: it is searched and listed under its own name.
    fs::create_directory_symlink(root, root / "sub" / "up");
    fs::create_symlink(root / "sub" / "a.txt", root / "link.txt");
    // Opening a pipe for reading blocks while nobody writes to it, so a grep that tried would hang
    // the test.
    ASSERT_EQ(mkfifo((root / "pipe.txt").c_str(), 0600), 0);
    GrepThreadParam p = Param(u"x", u"*.txt");
    EXPECT_EQ(GrepThreadProc(&p), GREP_RESULT_DONE);
    EXPECT_EQ(SortedLines(), (std::vector<std::u16string>{Path("link.txt") + u"(1): x\n",
                                                          Path("sub/a.txt") + u"(1): x\n"}));
}

TEST_F(GrepWorkerTest, CancelTakesEffectAfterTheNextMatchingLine)
{
    WriteBytes(root / "a.txt", "x1\nno\nx2\nx3\n");
    ProgressRecorder dialog;
    // The cancel is set while the first hit is being pasted: x1 is already in the list, x2 and x3
    // never reach it.
    output.on_paste = [&] { dialog.set_state(CANCEL_FLAG_CANCEL); };
    GrepThreadParam p = Param(u"x", u"");
    p.dialog = &dialog;
    EXPECT_EQ(GrepThreadProc(&p), GREP_RESULT_CANCELLED);
    EXPECT_EQ(output.lines, (std::vector<std::u16string>{Path("a.txt") + u"(1): x1\n"}));
    EXPECT_EQ(std::u16string(message), u"中断されました\n");
    auto done = dialog.events(WM_CANCELDLG_DONE);
    // The dialog must be told about the end exactly once, on cancelling too, and with the same
    // result that the worker returns.
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].value, GREP_RESULT_CANCELLED);
    auto texts = dialog.events();
    EXPECT_EQ(texts[0].text, u"フォルダ: " + utf8_to_u16(root.string()));
}

TEST_F(GrepWorkerTest, CancelReachesASearchInsideOneFile)
{
    std::string rows;
    // No row contains the ";" that the pattern needs, so the engine tries many ways to divide the
    // commas. That keeps the search inside this one file long enough to ask about cancelling
    // again.
    for (int i = 0; i < 100; ++i)
        rows += "a,b,c,d,e,f,g,h,i,j,k,l,m,n\n";
    WriteBytes(root / "a.txt", rows);
    // The flag turns to cancel only once the search of the file is under way: the first
    // question comes before the listing, the second from the search as it starts.
    class CancelOnThirdQuestion : public ProgressRecorder {
    public:
        // Questions 1 and 2 are answered with run, and every one from the third on with cancel.
        int GetState() override { return ++questions > 2 ? CANCEL_FLAG_CANCEL : CANCEL_FLAG_RUN; }
        std::atomic<int> questions{0};
    } dialog;
    GrepThreadParam p = Param(u"(.*,)*;", u"");
    p.regex = TRUE;
    p.dialog = &dialog;
    EXPECT_EQ(GrepThreadProc(&p), GREP_RESULT_CANCELLED);
    EXPECT_TRUE(output.lines.empty()) << "a cancelled file is neither a hit nor an error";
    EXPECT_EQ(std::u16string(message), u"中断されました\n");
}

TEST_F(GrepWorkerTest, CancelBeforeTheListingStopsBeforeAnyFile)
{
    WriteBytes(root / "a.txt", "x\n");
    ProgressRecorder dialog;
    dialog.set_state(CANCEL_FLAG_CANCEL);
    GrepThreadParam p = Param(u"x", u"");
    p.dialog = &dialog;
    EXPECT_EQ(GrepThreadProc(&p), GREP_RESULT_CANCELLED);
    EXPECT_TRUE(output.lines.empty());
    // Not even the folder name was sent to the dialog, so the state is asked before the first
    // progress text.
    EXPECT_TRUE(dialog.events(WM_CANCELDLG_SETTEXT).empty());
}

TEST_F(GrepWorkerTest, CheckGrepCancelAnswersFromTheDialogState)
{
    EXPECT_EQ(CheckGrepCancel(nullptr, message), 0);
    ProgressRecorder dialog;
    // Emptied first, so that the check below proves that a running dialog leaves the buffer
    // untouched.
    message[0] = 0;
    EXPECT_EQ(CheckGrepCancel(&dialog, message), 0);
    EXPECT_EQ(message[0], 0);
    dialog.set_state(CANCEL_FLAG_CANCEL);
    // The message buffer is optional; without one the cancel is still reported.
    EXPECT_EQ(CheckGrepCancel(&dialog, nullptr), 1);
    EXPECT_EQ(CheckGrepCancel(&dialog, message), 1);
    EXPECT_EQ(std::u16string(message), u"中断されました\n");

    // While the question is open the answer is awaited, whatever it turns out to be.
    class PausedOnce : public ProgressRecorder {
    public:
        // The first question gets pause and the second run, so a count of 2 with the answer 0
        // shows that the state is asked again until the pause ends. The zero interval passed below
        // keeps the test from waiting in between.
        int GetState() override { return asked++ == 0 ? CANCEL_FLAG_PAUSE : CANCEL_FLAG_RUN; }
        int asked = 0;
    } paused;
    EXPECT_EQ(CheckGrepCancel(&paused, message, std::chrono::milliseconds(0)), 0);
    EXPECT_EQ(paused.asked, 2);
}

// The whole road: suspended worker, the dialog writing itself into the record, the output
// pasted on the UI thread, the summary after the dialog closed.
TEST_F(GrepWorkerTest, RunsUnderTheCommonCancelDialog)
{
    WriteBytes(root / "a.txt", "x\ny\nx\n");
    GrepThreadParam p = Param(u"x", u"*.txt");
    // The thread starts suspended because the dialog first has to write its address into p.dialog,
    // which the worker reads. The lambda holds p by reference, so p must live until the thread is
    // joined.
    SuspendedThread thread([&] { GrepThreadProc(&p); });
    CCommonCancelDlg dlg;
    dlg.m_style = CANCELDLG_STYLE_CANCEL | CANCELDLG_STYLE_LINE2;
    dlg.m_workerSlot = &p.dialog;
    dlg.m_workerThread = &thread;
    ModalDeadline deadline;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The worker may still be writing its result and the summary after the dialog has closed, so p
    // and message are read only after the join.
    thread.Join();
    EXPECT_EQ(p.result, GREP_RESULT_DONE);
    EXPECT_EQ(dlg.m_result, GREP_RESULT_DONE);
    EXPECT_EQ(p.dialog, &dlg);
    EXPECT_EQ(output.lines.size(), 2u);
    EXPECT_EQ(std::u16string(message), u"2個，検索されました。\n");
}

} // namespace
