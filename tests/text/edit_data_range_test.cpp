/*
 * Checks how CEditData gives out ranges and box selections as text, changes box columns, and moves
 * whole texts through a CArchive over a CFile. Range tests set the selection fields in m_disp
 * directly; a box also needs a measurer, because its sides are held in pixels and turned into
 * columns row by row. File tests write known bytes into a directory of their own, load or save
 * through the fixture's helpers, then compare rows, encoding, line end, caret and modified flag.
 * Calls that succeed return 0 and failures 1, while an Undo that returns 1 had nothing left to
 * take back.
 */
#include "text/edit_data.h"

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "text/text_file.h"

#include "support/alloc_failer.h"
#include "support/edit_text.h"
#include "support/fixed_width_measurer.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Pixel width given to the measurer, so in a row of ASCII characters kNarrow * n is the x of
// column n.
constexpr int kNarrow = 8;

// A text whose box selection covers pixel x from `left` to `right` on rows first..last.
void SelectBox(CEditData& d, int first, int last, int left, int right)
{
    d.m_disp.m_measureDC = std::make_unique<FixedWidthMeasurer>(kNarrow);
    // The cache gets a raw pointer while m_measureDC keeps ownership, so the measurer has to be in
    // place before this call and must outlive its use by the cache.
    d.m_disp.m_widthCache.Reset(d.m_disp.m_measureDC.get());
    d.m_disp.m_boxSel = 1;
    // Both ends carry column 0 because only their rows matter here; the sides of the box come from
    // the two pixel fields below.
    d.m_disp.m_selStart = {0, first};
    d.m_disp.m_selEnd = {0, last};
    // The anchor takes the right side and m_boxRightX the left, as after a drag to the left, so
    // the code under test has to put the two in order itself.
    d.m_disp.m_anchorX = right;
    d.m_disp.m_boxRightX = left;
}

// Cuts a buffer at its first NUL, since the buffer may be larger than the text written to it.
// Going through c_str() guarantees a terminator even when the text fills the buffer.
std::u16string FromBuffer(const std::u16string& buffer)
{
    return buffer.substr(0, std::char_traits<char16_t>::length(buffer.c_str()));
}

// Gives each test a directory named after the process and the test, so runs side by side do not
// share files, and removes it afterwards.
class EditDataFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() /
                ("tarnwick_edit_file_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The name of a parameterized test contains a slash, which makes the path nested, so all
        // missing levels have to be created.
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Path(const char* name) const { return (m_dir / name).string(); }
    // Widens each char to one UTF-16 unit, which is correct for ASCII paths only.
    std::u16string Path16(const char* name) const
    {
        std::string p = Path(name);
        return std::u16string(p.begin(), p.end());
    }
    // Reads in binary mode so that CR and LF arrive exactly as they were saved. A file that cannot
    // be opened gives an empty string.
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // The temporary stream is destroyed at the end of this statement, so the file is complete
        // on disk when the function returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Passes code and lineEnd straight through: code goes in as a fixed encoding or
    // KANJI_CODE_AUTO and may come back changed. The archive is declared after the file it points
    // to, so it is destroyed first.
    int Load(CEditData& d, const char* name, int* code, int* lineEnd)
    {
        CFile file;
        EXPECT_TRUE(file.Open(Path16(name).c_str(), CFile::modeRead));
        CArchive ar(&file, CArchive::load);
        return d.LoadFromArchive(ar, code, lineEnd);
    }
    int Save(CEditData& d, const char* name, int code, int lineEnd)
    {
        CFile file;
        EXPECT_TRUE(file.Open(Path16(name).c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        int result = d.SaveToArchive(ar, code, lineEnd);
        // The archive is closed before its file because it may still hold buffered bytes that go
        // out through that file. Callers read the result from disk right after this returns.
        ar.Close();
        file.Close();
        return result;
    }

    fs::path m_dir;
};

} // namespace

TEST(EditDataRange, RangeTextUsesTheLineEndMode)
{
    struct Case {
        int mode;
        std::u16string all;
    };
    const Case kCases[] = {
        {LINE_END_CRLF, u"a\r\nb"}, {LINE_END_LF, u"a\nb"}, {LINE_END_CR, u"a\rb"}};
    for (const Case& c : kCases) {
        CEditData d;
        LoadText(d, u"a\nb");
        d.SetLineEnd(c.mode);
        EXPECT_EQ(d.GetAllText().str(), c.all);
        // The size is in bytes and includes a terminating NUL. For CR LF the text is 4 units, so
        // (4 + 1) * 2 = 10; for a lone LF or CR it is 8.
        EXPECT_EQ(d.GetRangeSize({0, 0}, {1, 1}), static_cast<long long>(c.all.size() + 1) * 2);
    }
    CEditData d;
    LoadText(d, u"abc\ndef\nghi");
    // An empty range still needs room for the terminator, one unit of 2 bytes.
    EXPECT_EQ(d.GetRangeSize({1, 1}, {1, 1}), 2);
    // Points are {column, row}: this runs from column 2 of row 0 up to, but not including, column
    // 1 of row 2.
    EXPECT_EQ(d.GetRangeString({2, 0}, {1, 2}).str(), u"c\r\ndef\r\ng");
    EXPECT_EQ(d.GetSelectedString().str(), u"");
    // The start lies after the end here, and the text must still come out in document order.
    d.m_disp.m_selStart = {1, 2};
    d.m_disp.m_selEnd = {1, 0};
    EXPECT_EQ(d.GetSelectedString().str(), u"bc\r\ndef\r\ng");
    d.m_disp.m_selEnd = {1, 2};
    EXPECT_EQ(d.GetSelectedString().str(), u"");
}

TEST(EditDataRange, BoxTextEndsEachRowWithLF)
{
    CEditData d;
    LoadText(d, u"abcdef\nxy\n\x3042\x3044\x3046z");
    SelectBox(d, 0, 2, kNarrow * 1, kNarrow * 4);
    int c0;
    int c1;
    // The columns form a half-open range. On the row of wide characters the box from x 8 to x 32
    // gives 1 and 2, so one character is taken, where the ASCII row 0 gives three.
    d.GetBoxColumns(2, &c0, &c1);
    EXPECT_EQ(c0, 1); // x 8 is past the middle of the wide first character
    EXPECT_EQ(c1, 2);
    // GetBoxSelectionSize counts bytes, hence the division by 2 to get UTF-16 units.
    std::u16string buffer(static_cast<std::size_t>(d.GetBoxSelectionSize() / 2), u'\0');
    d.GetBoxSelectionText(buffer.data());
    EXPECT_EQ(FromBuffer(buffer), u"bcd\ny\n\x3044\n");
    EXPECT_EQ(d.GetBoxSelectedString().str(), u"bcd\ny\n\x3044\n");
}

TEST(EditDataRange, PasteBoxOfRaggedLinesPadsShortRowsAndAddsRows)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"abcd\nx\nlonger row");
    // Both sides are at x 16, so the box has no width: nothing is replaced and the lines go in at
    // column 2, from row 0 down.
    SelectBox(d, 0, 0, kNarrow * 2, kNarrow * 2);
    EXPECT_EQ(d.PasteBox(u"1\r\n22\n333\n4444\n"), 0);
    // Row 1 has one character and gets one space to reach column 2. The fourth line has no row to
    // go to, so a row is added with two spaces before it. The line end after 4444 adds no further
    // row.
    EXPECT_EQ(AllText(d), u"ab1cd\nx 22\nlo333nger row\n  4444");
    // One Undo takes back the insertions, the padding and the added row together.
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"abcd\nx\nlonger row");
}

TEST(EditDataRange, PasteBoxReplacesTheBoxColumns)
{
    CEditData d;
    LoadText(d, u"abcd\nefgh");
    // Columns 1 and 2 of both rows are selected, so "bc" and "fg" give way to one character each
    // and the rows get shorter.
    SelectBox(d, 0, 1, kNarrow * 1, kNarrow * 3);
    EXPECT_EQ(d.PasteBox(u"X\nY"), 0);
    EXPECT_EQ(AllText(d), u"aXd\neYh");
}

TEST(EditDataRange, DeleteBoxSelectionRemovesEachRowsPartInOneStep)
{
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"abcd\nx\nefgh");
    SelectBox(d, 0, 2, kNarrow * 1, kNarrow * 3);
    EXPECT_EQ(d.DeleteBoxSelection(), 0);
    // Row "x" ends where the box begins, so it has nothing to lose and stays as it is.
    EXPECT_EQ(AllText(d), u"ad\nx\neh");
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"abcd\nx\nefgh");
}

TEST_F(EditDataFileTest, LoadReportsTheLineEndAndLeavesAFreshText)
{
    WriteBytes(Path("a.txt"), "select 1\nfrom dual\n");
    CEditData d;
    d.SetUndoUnlimited();
    d.InsertText(u"old");
    // Text, caret and undo history all differ from a fresh state here, so the checks below show
    // that the load resets each of them.
    d.SetCaretPos(0, 2);
    int code = KANJI_CODE_AUTO;
    int lineEnd = 0;
    EXPECT_EQ(Load(d, "a.txt", &code, &lineEnd), 0);
    EXPECT_EQ(AllText(d), u"select 1\nfrom dual\n");
    EXPECT_EQ(lineEnd, LINE_END_LF);
    // Only requires that detection replaced KANJI_CODE_AUTO; plain ASCII bytes fit several
    // encodings, so no particular one is demanded.
    EXPECT_NE(code, KANJI_CODE_AUTO);
    EXPECT_EQ(d.m_caret.x, 0);
    EXPECT_EQ(d.m_caret.y, 0);
    EXPECT_EQ(d.IsModified(), 0);
    // The earlier insertion can no longer be undone, as the load dropped the history.
    EXPECT_EQ(d.Undo(), 1);
}

TEST_F(EditDataFileTest, LoadMakesTheRowsAndLengthThatSettingTheTextWould)
{
    // Rows of many lengths under all three line ends, over several read blocks.
    const char* const kEnds[] = {"\r\n", "\n", "\r"};
    std::string bytes;
    std::u16string text;
    for (int r = 0; r < 5000; ++r) {
        // Lengths run from 1 to 53 and letters through the alphabet, so a row that is lost, merged
        // or shifted changes the comparison.
        std::string row(1 + r % 53, static_cast<char>('a' + r % 26));
        bytes += row + kEnds[r % 3];
        // The expected text uses LF throughout because rows are compared without regard to which
        // line end the file had; a lone CR ends a row too.
        text += std::u16string(row.begin(), row.end()) + u"\n";
    }
    WriteBytes(Path("mixed.txt"), bytes);
    CEditData loaded;
    int code = KANJI_CODE_SJIS;
    int lineEnd = 0;
    ASSERT_EQ(Load(loaded, "mixed.txt", &code, &lineEnd), 0);
    CEditData set;
    LoadText(set, text);
    EXPECT_EQ(loaded.GetLineCount(), set.GetLineCount());
    EXPECT_EQ(loaded.GetTextLength(), set.GetTextLength());
    // Compared as a boolean so that a failure does not print thousands of rows.
    EXPECT_TRUE(AllText(loaded) == AllText(set));
}

namespace {

// Texts larger than the model's storage blocks (a few megabytes), so that rows meet block ends
// at all kinds of places: between a CR and its LF, at empty rows, and a row longer than a whole
// block. One text per test: each loads megabytes.
struct BigText {
    const char* name;
    std::vector<const char*> ends; // line ends in turn
    std::size_t longRow;           // units of one row in the middle; 0 for none
};

// The long row has 5 * 2^19 = 2,621,440 units. The mixed entry takes its five line ends in turn,
// so neighbouring rows end differently.
const BigText kBigTexts[] = {
    {"CrLf", {"\r\n"}, 0},
    {"MixedWithALongRow", {"\r\n", "\n", "\r", "\r\n", "\n"}, std::size_t{5} << 19},
};

class EditDataBigFileTest : public EditDataFileTest, public testing::WithParamInterface<BigText> {};

TEST_P(EditDataBigFileTest, LoadOfMegabytesKeepsEveryRowAcrossStorageBlocks)
{
    const BigText& c = GetParam();
    constexpr std::size_t kTextBytes = std::size_t{5} << 20;
    std::string bytes;
    std::u16string text;
    int rows = 0;
    for (; bytes.size() < kTextBytes; ++rows) {
        // Every 97th row is empty and the others have 1 to 89 characters. As 97 and 89 share no
        // factor, the pattern of lengths repeats only after 8633 rows, which varies where block
        // ends fall.
        std::string row(rows % 97 == 0 ? 0 : 1 + rows % 89, static_cast<char>('a' + rows % 26));
        // Row 40000 is sure to be reached: the rows before it take at most 40000 * 91 = 3,640,000
        // bytes, less than the 5,242,880 at which the loop stops.
        if (rows == 40000 && c.longRow > 0)
            row.assign(c.longRow, 'L');
        bytes += row + c.ends[static_cast<std::size_t>(rows) % c.ends.size()];
        text += std::u16string(row.begin(), row.end()) + u"\n";
    }
    WriteBytes(Path("big.txt"), bytes);
    CEditData loaded;
    int code = KANJI_CODE_SJIS;
    int lineEnd = 0;
    ASSERT_EQ(Load(loaded, "big.txt", &code, &lineEnd), 0);
    EXPECT_EQ(loaded.GetLineCount(), rows + 1); // an empty row after the last end
    // The text has one LF per row end, and adding rows makes that two units per row end. The mixed
    // file is held to the same count.
    EXPECT_EQ(loaded.GetTextLength(), static_cast<long long>(text.size()) + rows);
    EXPECT_TRUE(AllText(loaded) == text);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditDataBigFileTest, testing::ValuesIn(kBigTexts),
                         [](const testing::TestParamInfo<BigText>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

} // namespace

TEST_F(EditDataFileTest, LoadOfAnUnreadableFileFailsAndLeavesNoText)
{
    // On POSIX systems a directory can be opened for reading but reading it fails, so the error
    // appears inside LoadFromArchive and not in Open.
    fs::create_directories(m_dir / "dir");
    CEditData d;
    LoadText(d, u"old");
    CFile file;
    ASSERT_TRUE(file.Open(Path16("dir").c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    int code = KANJI_CODE_SJIS;
    int lineEnd = 0;
    EXPECT_EQ(d.LoadFromArchive(ar, &code, &lineEnd), 1);
    // The old text is gone after the failed read, and no part of a new one is shown.
    EXPECT_EQ(d.IsEmpty(), 1);
}

TEST_F(EditDataFileTest, LoadThatRunsOutOfMemoryFailsInsteadOfShowingHalfTheFile)
{
    std::string bytes;
    std::u16string expected;
    for (int r = 0; r < 3000; ++r) {
        std::string row = "row " + std::to_string(r);
        bytes += row + "\n";
        expected += std::u16string(row.begin(), row.end()) + u"\n";
    }
    WriteBytes(Path("big.txt"), bytes);
    ModalRecorder boxes;
    int failures = 0;
    // Fails allocation 1, then 398, 795 and so on, each time with a new object. The loop ends at
    // the first n that the load never reaches.
    for (long n = 1;; n += 397) {
        CEditData d;
        LoadText(d, u"old");
        int code = KANJI_CODE_SJIS;
        int lineEnd = 0;
        int result;
        bool fired;
        {
            // The inner scope limits the failures to the load, since the checks below allocate
            // too. fired() has to be read before the failer goes away.
            AllocFailer fail(n);
            result = Load(d, "big.txt", &code, &lineEnd);
            fired = fail.fired();
        }
        // Compared as booleans: a failure must not print thousands of rows.
        if (!fired || result == 0) {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(AllText(d) == expected) << "failing allocation " << n;
            if (!fired)
                break;
            continue;
        }
        ++failures;
        // Either nothing was touched yet, or nothing of the file is left.
        EXPECT_TRUE(d.IsEmpty() || AllText(d) == u"old") << "failing allocation " << n;
    }
    // Without this the test would pass even if no load had ever failed.
    EXPECT_GT(failures, 0);
}

TEST_F(EditDataFileTest, SaveAndLoadRoundTripInTwoEncodings)
{
    struct Case {
        int code;
        int lineEnd;
        std::string bytesOfAB; // the rows "あ" and "b"
    };
    // The second entry is a byte order mark FF FE, then U+3042, LF and b with the low byte first:
    // 8 bytes. The length is given because the literal contains NULs.
    const Case kCases[] = {
        {KANJI_CODE_SJIS, LINE_END_CRLF, "\x82\xA0\r\nb"},
        {KANJI_CODE_UNICODE, LINE_END_LF, std::string("\xFF\xFE\x42\x30\n\0b\0", 8)},
    };
    for (const Case& c : kCases) {
        CEditData d;
        d.SetText(u"\x3042\nb");
        // SetText leaves the text marked as modified, so the 0 after the save shows that saving
        // cleared the mark.
        ASSERT_EQ(d.IsModified(), 1);
        ASSERT_EQ(Save(d, "s.txt", c.code, c.lineEnd), 0);
        EXPECT_EQ(Bytes(Path("s.txt")), c.bytesOfAB) << c.code;
        EXPECT_EQ(d.IsModified(), 0);

        CEditData back;
        // The load has to find the encoding from the bytes alone, and the checks below demand the
        // one that was written.
        int code = KANJI_CODE_AUTO;
        int lineEnd = 0;
        ASSERT_EQ(Load(back, "s.txt", &code, &lineEnd), 0);
        EXPECT_EQ(AllText(back), u"\x3042\nb");
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(lineEnd, c.lineEnd);
    }
}

TEST_F(EditDataFileTest, SaveEndsWithALineEndOnlyAfterAnEmptyLastRow)
{
    CEditData d;
    // This text has two rows, the second empty. Line ends are written between rows, so the file
    // ends with one here but not for the single row "a" below.
    LoadText(d, u"a\n");
    ASSERT_EQ(Save(d, "e.txt", KANJI_CODE_SJIS, LINE_END_CRLF), 0);
    EXPECT_EQ(Bytes(Path("e.txt")), "a\r\n");
    LoadText(d, u"a");
    ASSERT_EQ(Save(d, "e.txt", KANJI_CODE_SJIS, LINE_END_CRLF), 0);
    EXPECT_EQ(Bytes(Path("e.txt")), "a");
}

TEST_F(EditDataFileTest, FailedSaveKeepsTheTextModified)
{
    CEditData d;
    d.InsertText(u"abc");
    CFile file;
    // On Linux this device opens normally and then refuses writes as if the disk were full.
    ASSERT_TRUE(file.Open(u"/dev/full", CFile::modeWrite));
    CArchive ar(&file, CArchive::store);
    // To return 1 the call must learn of the error itself, so the bytes have to reach the device
    // before it returns and not only when the archive is closed.
    EXPECT_EQ(d.SaveToArchive(ar, KANJI_CODE_SJIS, LINE_END_CRLF), 1);
    EXPECT_EQ(d.IsModified(), 1);
}

TEST_F(EditDataFileTest, SaveToFileLeavesTheOldFileWhenTheCodeCannotBeWritten)
{
    WriteBytes(Path("keep.txt"), "old contents");
    CEditData d;
    d.InsertText(u"new");
    // KANJI_CODE_AUTO is a request to detect, not an encoding to write. It has to be refused
    // before the file is opened for writing, which would empty it.
    EXPECT_EQ(d.SaveToFile(Path16("keep.txt").c_str(), KANJI_CODE_AUTO, LINE_END_CRLF), 1);
    EXPECT_EQ(Bytes(Path("keep.txt")), "old contents");
    EXPECT_EQ(d.IsModified(), 1);
    EXPECT_EQ(d.SaveToFile(Path16("keep.txt").c_str(), KANJI_CODE_UTF8N, LINE_END_CRLF), 0);
    // KANJI_CODE_UTF8N writes no byte order mark, so the file holds just these three bytes.
    EXPECT_EQ(Bytes(Path("keep.txt")), "new");
    EXPECT_EQ(d.IsModified(), 0);
}

TEST_F(EditDataFileTest, InsertFromArchiveIsOneStepThatPutsTheCaretBack)
{
    WriteBytes(Path("i.txt"), "12\r\n34");
    CEditData d;
    d.SetUndoUnlimited();
    LoadText(d, u"ab");
    d.SetCaretPos(0, 1);
    CFile file;
    ASSERT_TRUE(file.Open(Path16("i.txt").c_str(), CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    int code = KANJI_CODE_AUTO;
    int lineEnd = 0;
    EXPECT_EQ(d.InsertFromArchive(ar, &code, &lineEnd), 0);
    EXPECT_EQ(AllText(d), u"a12\n34b");
    EXPECT_EQ(lineEnd, LINE_END_CRLF);
    // The caret stays in front of the inserted text, at column 1 of row 0, and does not move to
    // its end.
    EXPECT_EQ(d.m_caret.x, 1);
    EXPECT_EQ(d.m_caret.y, 0);
    // Moves the caret away, so that finding it at column 1 again shows that Undo restored it.
    d.SetCaretPos(1, 2);
    EXPECT_EQ(d.Undo(), 0);
    EXPECT_EQ(AllText(d), u"ab");
    EXPECT_EQ(d.m_caret.x, 1);
    EXPECT_EQ(d.m_caret.y, 0);
    EXPECT_EQ(d.Undo(), 1);
}

TEST_F(EditDataFileTest, NulInsideARowSurvivesSaveAndLoad)
{
    // The length of 6 is needed because the literal contains NULs: one inside the first row and
    // one at the end of the last.
    const std::u16string rows(u"a\0b\nc\0", 6);
    for (int code : {KANJI_CODE_UTF8N, KANJI_CODE_UNICODE, KANJI_CODE_SJIS}) {
        CEditData d;
        d.SetText(rows);
        ASSERT_EQ(Save(d, "nul.txt", code, LINE_END_LF), 0) << code;
        CEditData back;
        int detected = code;
        int lineEnd = 0;
        ASSERT_EQ(Load(back, "nul.txt", &detected, &lineEnd), 0) << code;
        EXPECT_EQ(AllText(back), rows) << code;
    }
}

// Loading decodes 256 KiB at a time: a character or a CR LF cut by a block end, and a row that
// runs over it, load as if read whole; the loaded rows then edit and undo like any others.
TEST_F(EditDataFileTest, BlockEndsInsideCharactersAndLineEndsLoadWhole)
{
    constexpr std::size_t kBlock = 256 * 1024;
    struct Case {
        const char* name;
        int code;
        std::string tailBytes;
        std::u16string tail;
        std::size_t cut; // bytes of the tail before the block end
    };
    // With cut 1 the first byte of U+3042 ends one block and the rest begins the next. With cut 3
    // the block ends after "ab" and CR, and LF comes first in the next.
    const Case kCases[] = {
        {"utf8_char", KANJI_CODE_UTF8N, "\xE3\x81\x82x\r\n", u"\x3042x\r\n", 1},
        {"utf8_crlf", KANJI_CODE_UTF8N, "ab\r\ncd\r\n", u"ab\r\ncd\r\n", 3},
        {"sjis_char", KANJI_CODE_SJIS, "\x82\xA0y\r\n", u"\x3042y\r\n", 1},
        {"sjis_crlf", KANJI_CODE_SJIS, "ab\r\ncd\r\n", u"ab\r\ncd\r\n", 3},
    };
    const std::string row = "0123456789\r\n";
    for (const Case& c : kCases) {
        std::string bytes;
        while (bytes.size() + row.size() <= kBlock - c.cut)
            bytes += row;
        // Fills up to exactly cut bytes before the block end. For cut 1, 21845 rows of 12 bytes
        // make 262,140 bytes, and three f characters bring that to 262,143.
        bytes.append(kBlock - c.cut - bytes.size(), 'f');
        std::u16string expected(bytes.begin(), bytes.end());
        bytes += c.tailBytes + row + row;
        expected += c.tail + u"0123456789\r\n0123456789\r\n";
        WriteBytes(Path(c.name), bytes);

        CEditData d;
        d.SetUndoUnlimited();
        int code = c.code;
        int lineEnd = 0;
        ASSERT_EQ(Load(d, c.name, &code, &lineEnd), 0) << c.name;
        EXPECT_EQ(lineEnd, LINE_END_CRLF);
        ASSERT_EQ(d.GetAllText().str(), expected) << c.name;
        EXPECT_FALSE(d.IsModified());

        d.SetCaretPos(0, 4);
        ASSERT_EQ(d.InsertText(u"++"), 0);
        EXPECT_EQ(std::u16string(d.GetLineText(0)), u"0123++456789");
        // Removes columns 2 to 4, "234", from row 1.
        ASSERT_EQ(d.DeleteRange({2, 1}, {5, 1}, 0, 1), 0);
        EXPECT_EQ(std::u16string(d.GetLineText(1)), u"0156789");
        // The range from the end of row 2 to the start of row 3 holds only the line end, so
        // deleting it joins the two rows.
        ASSERT_EQ(d.DeleteRange({10, 2}, {0, 3}, 0, 1), 0);
        EXPECT_EQ(std::u16string(d.GetLineText(2)), u"01234567890123456789");
        // The text ends with a line end, so the last row is empty and the one before it is the
        // last with text. The count is taken after the join above, which lowered it.
        const int last = d.GetLineCount() - 2;
        d.SetCaretPos(last, 3);
        ASSERT_EQ(d.InsertText(u"\r\n"), 0);
        EXPECT_EQ(std::u16string(d.GetLineText(last)), u"012");
        EXPECT_EQ(std::u16string(d.GetLineText(last + 1)), u"3456789");
        // Four edits were made, so four steps must lead back to the text as loaded.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(d.Undo(), 0) << c.name;
        EXPECT_EQ(d.GetAllText().str(), expected) << c.name;
    }
}
