// CGridCtrl copies and the clipboard: the ten layouts over a small grid with NULLs, numbers,
// Japanese text, quotes and a multi-line cell; the padded writer's display widths; Ctrl+X,
// Ctrl+V and undo; clipboard and memory failures; the search highlight painted at the hits and
// handed to the editor; the editor's modified colour while typing.
#include "grid_ctrl_fixture.h"

#include "controls/edit/edit_ctrl.h"
#include "controls/grid/editable_grid_data.h"
#include "controls/grid/grid_copy_text.h"
#include "platform/base/key_state.h"
#include "platform/base/message_box.h"
#include "platform/ui/clipboard.h"
#include "support/alloc_failer.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// WM_CHAR carries Ctrl+letter as the letter's place in the alphabet: V is the 22nd letter, so
// Ctrl+V arrives as 22. Ctrl+C, sent as a plain 3 further down, follows the same rule.
constexpr WCHAR kCtrlV = 22;
constexpr WCHAR kCtrlX = 24;
constexpr WCHAR kCtrlY = 25;
constexpr WCHAR kCtrlZ = 26;

// Data lengths, row names, and a display text cut short as a long value's is: copies must
// never carry it.
class CopyModel : public TestGridModel {
public:
    using TestGridModel::TestGridModel;
    // Indexed by column without a bounds check, so a test has to fill in one length per column
    // before the grid asks. The fixed-width layouts pad each column to this many display columns.
    std::vector<int> dataLens;
    std::vector<std::u16string> rowNames;

    const WCHAR* GetCellDispText(int row, int col) override
    {
        // The mark is added even to a short text, so "1" shows as "1…" and the quoted sample text
        // as "sa…". A copy that took the display text would therefore differ from the expected one
        // in whichever cell it read.
        m_disp = std::u16string(GetCellText(row, col)).substr(0, 2) + u"…";
        return m_disp.c_str();
    }
    const WCHAR* GetCellFullText(int row, int col) override { return GetCellText(row, col); }
    int GetColDataLen(int col) override { return dataLens[col]; }
    const WCHAR* GetRowHeaderText(int row) override { return rowNames[row].c_str(); }
    int GetRowHeaderChars() override { return 5; }

private:
    // One buffer serves the whole model. The pointer handed out by GetCellDispText is good until
    // the next call for any cell.
    std::u16string m_disp;
};

// Fetched rows "r<row>c<col>" under the editing layer with its undo history.
class EditableRows : public CEditableGridData {
public:
    // The fetched texts, indexed by row and then column. Edits are not written here:
    // GetOrigCellText keeps answering from it while At reads the edited state, which is what lets
    // undo bring a text back.
    std::vector<std::vector<std::u16string>> source;
    std::vector<std::u16string> names;

    EditableRows(int rows, int cols)
    {
        for (int r = 0; r < rows; ++r) {
            source.emplace_back();
            for (int c = 0; c < cols; ++c) {
                std::string s = "r" + std::to_string(r) + "c" + std::to_string(c);
                // The text is plain ASCII, so copying it char by char into UTF-16 units keeps it
                // unchanged.
                source.back().emplace_back(s.begin(), s.end());
            }
        }
        // One character per name, C0, C1 and so on. This gives digits for up to ten columns; the
        // tests here use at most three.
        for (int c = 0; c < cols; ++c)
            names.push_back(u"C" + std::u16string(1, static_cast<char16_t>(u'0' + c)));
        // The edit state is set up last, when source and names are complete, because the overrides
        // below answer from those two vectors; GetColCount, for one, would still report 0 columns
        // before the loop above.
        InitEditState(rows, cols);
        InitColWidths();
    }
    void* GetSourceData() override { return &source; }
    int GetColCount() override { return static_cast<int>(names.size()); }
    const WCHAR* GetColName(int col) override { return names[col].c_str(); }
    const WCHAR* GetOrigCellText(int row, int col) override
    {
        // Grid rows and fetched rows need not share numbers, so the row goes through its edit
        // state first. A negative m_srcRow means that no fetched row stands behind it, and its
        // original text reads as empty instead of indexing source out of range.
        const int src = GetRowState(row).m_srcRow;
        return src >= 0 ? source[src][col].c_str() : u"";
    }
    // Returns a string by value so that the tests compare characters; comparing the raw pointer
    // with a literal would compare addresses.
    std::u16string At(int row, int col) { return GetCellText(row, col); }
};

std::u16string ClipboardText()
{
    std::string block;
    if (!GetClipboardData(CF_UNICODETEXT, &block))
        return u"<none>";
    return clipboard_block_text(block);
}

// Must stay a void function, because ASSERT_TRUE returns from it on failure. That return leaves
// just this helper: the calling test goes on with whatever the clipboard held.
void PutClipboardText(std::u16string_view text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, clipboard_text_block(text));
    CloseClipboard();
}

// Runs the padded writer into a zeroed buffer of 64 UTF-16 units, hence 128 bytes, and reads the
// result back as text. The sink is given its capacity in units, not bytes.
std::u16string Padded(std::u16string_view value, int width)
{
    std::string bytes(2 * 64, '\0');
    CCopyTextSink sink(bytes.data(), 64);
    CopyWritePadded(sink, value, width);
    // Checked before the text is used, so that a result cut off by the buffer is not mistaken for
    // one cut off by the width.
    EXPECT_FALSE(sink.Overflowed());
    return clipboard_block_text(bytes);
}

class GridCopyTest : public GridCtrlTest {
protected:
    // Two rows of a number, a Japanese text (NULL in the second row) and a text with quotes or
    // a line break; the last column's name needs quoting.
    CopyModel* Sample()
    {
        // nullopt is a NULL, which the layouts treat differently: the CSV and quoted-list layouts
        // write it as an empty value, the WHERE layout as "is null".
        std::vector<std::vector<TestGridModel::Cell>> cells = {
            {u"1", u"山田", u"say \"hi\""},
            {u"22", std::nullopt, u"it's\r\nok"},
        };
        auto model = std::make_unique<CopyModel>(
            std::vector<std::u16string>{u"ID", u"名前", u"note\"x"}, std::move(cells));
        // The number type does not change the quoting: the expected CSV still holds "1" and the
        // quoted list '1'.
        model->types = {GRID_CELL_NUMBER, GRID_CELL_TEXT, GRID_CELL_TEXT};
        // These are the widths of the fixed layouts. With 4, 6 and 8 the first row becomes "1" and
        // three blanks, 山田 (four display columns) and two blanks, then seven characters of the
        // note and one blank.
        model->dataLens = {4, 6, 8};
        model->rowNames = {u"R1", u"R2"};
        return Own(std::move(model));
    }
    // The grid handles the message inside SendMessage, so Ctrl has to be down for just that call.
    // It is released afterwards because the key state is shared and would turn the next plain key
    // into a Ctrl key.
    void Char(WCHAR c, bool ctrl)
    {
        key_state_set(VK_CONTROL, ctrl);
        grid.SendMessage(WM_CHAR, c, 1);
        key_state_set(VK_CONTROL, false);
    }
    // Runs the event loop for several short rounds, so that events posted while earlier ones are
    // handled get their turn too. Needed before checking a notice that does not arrive within the
    // call that caused it.
    void Pump()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // Repaints the whole grid before grabbing it, so that the picture shows the current colours
    // and marks even if the change under test invalidated nothing. RGB32 gives opaque pixels,
    // which can be compared directly with the qRgb values from Rgb.
    QImage Shot()
    {
        parent.ShowWindow(SW_SHOW);
        grid.Invalidate(TRUE);
        grid.UpdateWindow();
        return grid.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A pixel in the top line of a cell's text area, 'units' characters in.
    QPoint TextTop(int col, int row, int units)
    {
        // Cells are addressed as a POINT with the column in x and the row in y, the reverse of the
        // (row, col) order of the model's methods.
        POINT cell = {col, row};
        RECT r;
        grid.GetCellRect(&cell, &r);
        // Skips the 1 + 2 pixels between the cell's edge and its text, then goes to the middle of
        // the character. With 8-pixel characters, units = 1 gives left + 3 + 8 + 4 = left + 15.
        return {r.left + 1 + 2 + units * kGridCharW + kGridCharW / 2, r.top + 1 + 2};
    }
    // COLORREF keeps red in the lowest byte while QRgb keeps it in the third, so the channels are
    // taken apart and put together again. RGB(255, 255, 0) is 0x0000FFFF and becomes 0xFFFFFF00.
    static QRgb Rgb(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
};

// Each layout is checked three ways: the text on the clipboard, the size announced for it, and the
// refusal of a buffer that is slightly too small.
TEST_F(GridCopyTest, EveryLayoutCopiesTheWholeCellTexts)
{
    Make(grid, Sample(), kHeaders);
    struct Case {
        int format;
        const char16_t* text;
    };
    // Details worth keeping when a layout changes: CSV doubles quotes inside a value, the SQL
    // layouts double apostrophes, the names layout ends without a line break, and the WHERE layout
    // puts a blank after "is null". In the fixed layouts CR and LF take one column each, which
    // leaves room for just the "o" of "ok".
    const Case kCases[] = {
        {GCF_CSV, u"\"1\",\"山田\",\"say \"\"hi\"\"\"\r\n\"22\",\"\",\"it's\r\nok\"\r\n"},
        {GCF_TAB, u"1\t山田\tsay \"hi\"\r\n22\t\tit's\r\nok\r\n"},
        {GCF_CSV_HEADER, u"\"ID\",\"名前\",\"note\"\"x\"\r\n"
                         u"\"1\",\"山田\",\"say \"\"hi\"\"\"\r\n\"22\",\"\",\"it's\r\nok\"\r\n"},
        {GCF_TAB_HEADER, u"ID\t名前\tnote\"x\r\n1\t山田\tsay \"hi\"\r\n22\t\tit's\r\nok\r\n"},
        {GCF_FIXED, u"1   山田  say \"hi \r\n22        it's\r\no \r\n"},
        {GCF_FIXED_HEADER,
         u"ID  名前  note\"x  \r\n1   山田  say \"hi \r\n22        it's\r\no \r\n"},
        {GCF_NAMES, u"ID,名前,note\"x"},
        {GCF_QUOTED_LIST, u"'1','山田','say \"hi\"'\r\n'22','','it''s\r\nok'\r\n"},
        {GCF_WHERE, u"where (ID = '1' and 名前 = '山田' and \"note\"\"x\" = 'say \"hi\"')\r\n"
                    u"   or (ID = '22' and 名前 is null  and \"note\"\"x\" = 'it''s\r\nok')\r\n"},
        {GCF_QUOTED_LIST5, u"'1','山田','say \"hi\"','22','','it''s\r\nok'\r\n"},
    };
    for (const Case& c : kCases) {
        // Replaces the text of the previous round, so a copy that reports success without writing
        // anything is noticed.
        PutClipboardText(u"before");
        ASSERT_TRUE(grid.CopyToClipboard(c.format, 0, 1, 0, 2, 0)) << c.format;
        const std::u16string expected = c.text;
        EXPECT_EQ(to_utf8(ClipboardText()), to_utf8(expected)) << "layout " << c.format;
        size_t bytes = grid.GetCopyTextSize(c.format, 0, 1, 0, 2, 0);
        // The size is in bytes and includes the terminating zero. The names layout has 12 units,
        // so 2 * (12 + 1) = 26 bytes are expected.
        EXPECT_EQ(bytes, 2 * (expected.size() + 1)) << "the size pass is exact";
        // Two bytes are one UTF-16 unit, so the text itself would fit but its terminator would
        // not.
        std::string tight(bytes - 2, '\0');
        EXPECT_EQ(grid.FormatCopyText(tight.data(), tight.size(), c.format, 0, 1, 0, 2, 0), 0u)
            << "a buffer one unit short is refused";
    }
    // An unknown format has to be refused before the clipboard is emptied; otherwise "before"
    // would be gone although nothing replaced it.
    for (int format : {0, 11}) {
        PutClipboardText(u"before");
        EXPECT_FALSE(grid.CopyToClipboard(format, 0, 1, 0, 2, 0));
        EXPECT_EQ(ClipboardText(), u"before") << "no layout: the clipboard keeps its text";
    }
}

TEST_F(GridCopyTest, StyleFlagsSingleRowsAndTransposedGrids)
{
    CopyModel* model = Sample();
    Make(grid, model, kHeaders | GS_QUOTEIFNEEDED);
    // The leading quote makes GS_QUOTEIFNEEDED act on this value: it is wrapped and its own quotes
    // are doubled, giving """q"" x". The plain values of the same row stay unquoted.
    model->rows[0][2] = u"\"q\" x";
    struct Case {
        UINT style;
        int format;
        GridCopyRange range;
        int flags;
        const char16_t* text;
    };
    // Single rows differ from blocks: the CSV row has no final line break, and the WHERE condition
    // has neither parentheses nor "or". With GCF_FLAG_CHR_LINE_BREAKS the literal is closed around
    // each break character, so CR next to LF leaves an empty '' between them. On a transposed grid
    // the row names take the place of the column names, and the fixed layout pads them to the 5 of
    // GetRowHeaderChars.
    const Case kCases[] = {
        {GS_QUOTEIFNEEDED,
         GCF_TAB,
         {0, 1, 0, 2},
         0,
         u"1\t山田\t\"\"\"q\"\" x\"\r\n22\t\t\"it's\r\nok\"\r\n"},
        {0, GCF_CSV, {1, 1, 0, 2}, 0, u"\"22\",\"\",\"it's\r\nok\""},
        {0, GCF_CSV_HEADER, {1, 1, 0, 0}, 0, u"\"ID\"\r\n\"22\""},
        {0,
         GCF_WHERE,
         {1, 1, 0, 2},
         GCF_FLAG_QUOTE_NAMES | GCF_FLAG_CHR_LINE_BREAKS,
         u"where \"ID\" = '22' and \"名前\" is null  and \"note\"\"x\" = "
         u"'it''s' || chr(13) || '' || chr(10) || 'ok'"},
        {GS_TRANSPOSED, GCF_NAMES, {0, 1, 0, 2}, 0, u"R1,R2\r\n"},
        {GS_TRANSPOSED, GCF_CSV_HEADER, {0, 1, 0, 0}, 0, u"\"R1\",\"1\"\r\n\"R2\",\"22\"\r\n"},
        {GS_TRANSPOSED, GCF_FIXED_HEADER, {0, 1, 0, 0}, 0, u"R1   1   \r\nR2   22  \r\n"},
        {GS_TRANSPOSED,
         GCF_WHERE,
         {0, 1, 0, 1},
         0,
         u"where (R1 = '1' and R2 = '22')\r\n   or (R1 = '山田' and R2 is null )\r\n"},
    };
    for (const Case& c : kCases) {
        // The style is replaced as a whole, so each case adds kHeaders again and inherits no flag
        // from the case before.
        grid.SetGridStyle(kHeaders | c.style, FALSE);
        const GridCopyRange& r = c.range;
        ASSERT_TRUE(
            grid.CopyToClipboard(c.format, r.firstRow, r.lastRow, r.firstCol, r.lastCol, c.flags));
        EXPECT_EQ(to_utf8(ClipboardText()), to_utf8(c.text))
            << "layout " << c.format << " style " << std::hex << c.style;
    }
    // The table has rows 0 and 1, so a last row of 2 gives size 0. The last case has left
    // GS_TRANSPOSED set, so this check and the next run on the transposed grid.
    EXPECT_EQ(grid.GetCopyTextSize(GCF_CSV, 0, 2, 0, 0, 0), 0u) << "rows beyond the table";
    EXPECT_EQ(to_utf8(grid.GetQuotedListText(0, 1, 0, 0).str()), to_utf8(u"'1'\r\n'22'\r\n"));
}

// Twelve rows of one value give lines of 5, 5 and 2, and the comma stays in front of each inner
// break. The six values of the two-row sample above stay on one line in the same layout, so having
// more than five values is not enough to cause a break.
TEST_F(GridCopyTest, QuotedListOfFiveBreaksAfterEveryFifthValue)
{
    Make(grid, Model(12, 1), kHeaders);
    ASSERT_TRUE(grid.CopyToClipboard(GCF_QUOTED_LIST5, 0, 11, 0, 0, 0));
    EXPECT_EQ(to_utf8(ClipboardText()),
              "'r0c0','r1c0','r2c0','r3c0','r4c0',\r\n'r5c0','r6c0','r7c0','r8c0','r9c0',\r\n"
              "'r10c0','r11c0'\r\n");
}

TEST(GridCopyPaddingTest, PadsByDisplayWidthWithoutSplittingPairs)
{
    struct Case {
        const char16_t* value;
        int width;
        const char16_t* out;
    };
    // The width counts display columns, two for a full-width character and one for a half-width
    // kana, and the last column is kept blank. "abcd" in 4 therefore loses its d. 𠮷 is two UTF-16
    // units but one character two columns wide: in a width of 2 just one column is usable, so it
    // is dropped whole and two blanks remain.
    const Case kCases[] = {
        {u"abc", 5, u"abc  "},
        {u"abcd", 4, u"abc "},
        {u"abcdef", 4, u"abc "},
        {u"", 3, u"   "},
        {u"x", 0, u""},
        {u"x", -2, u""},
        {u"山田太郎", 5, u"山田 "},
        {u"山田太郎", 4, u"山  "},
        {u"ｱｲｳｴ", 3, u"ｱｲ "},
        {u"𠮷野家", 3, u"𠮷 "},
        {u"𠮷野家", 2, u"  "},
        {u"a𠮷b", 3, u"a  "},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(to_utf8(Padded(c.value, c.width)), to_utf8(c.out))
            << to_utf8(c.value) << " in " << c.width;
}

TEST_F(GridCopyTest, CtrlCCopiesTheSelectionOrTheCursorCell)
{
    Make(grid, Model(4, 3), kHeaders | GS_MULTISELECT | GS_CTRLKEYS);
    Char(3, true);
    EXPECT_EQ(to_utf8(ClipboardText()), "r0c0") << "one cell, no line break";
    // The corners are given as column, row, column, row, and here the columns run backwards from 2
    // to 1. The copy still goes from left to right and from top to bottom.
    grid.SelectRange(POINT{2, 1}, 2, 1, 1, 2);
    Char(3, true);
    EXPECT_EQ(to_utf8(ClipboardText()), "r1c1\tr1c2\r\nr2c1\tr2c2\r\n");

    // Setting the style without GS_CTRLKEYS removes that flag. The selection is left in place, so
    // there is still something that could be copied.
    grid.SetGridStyle(kHeaders | GS_MULTISELECT, FALSE);
    PutClipboardText(u"before");
    Char(3, true);
    EXPECT_EQ(ClipboardText(), u"before") << "without GS_CTRLKEYS Ctrl+C is dropped";
}

// A 2 x 2 block is cut from the top left and pasted two rows down and one column to the right,
// where it exactly reaches the last row and column of the 4 x 3 grid. Cut and paste then have to
// be two separate undo steps.
TEST_F(GridCopyTest, CutAndPasteRoundTripWithUndo)
{
    parent.ShowWindow(SW_SHOW);
    auto* data = Own(std::make_unique<EditableRows>(4, 3));
    Make(grid, data, kHeaders | GS_MULTISELECT | GS_CTRLKEYS);
    grid.SelectRange(POINT{0, 0}, 0, 0, 1, 1);
    Char(kCtrlX, true);
    EXPECT_EQ(to_utf8(ClipboardText()), "r0c0\tr0c1\r\nr1c0\tr1c1\r\n");
    EXPECT_EQ(data->At(0, 0), u"");
    EXPECT_EQ(data->At(1, 1), u"");
    EXPECT_EQ(data->At(0, 2), u"r0c2") << "outside the selection";

    grid.ClearSelection(TRUE);
    // The paste starts at the cursor cell, column 1 of row 2. The selection is cleared first so
    // that the cursor alone decides the place.
    grid.MoveCursorTo(1, 2);
    Char(kCtrlV, true);
    EXPECT_EQ(data->At(2, 1), u"r0c0");
    EXPECT_EQ(data->At(2, 2), u"r0c1");
    EXPECT_EQ(data->At(3, 1), u"r1c0");
    EXPECT_EQ(data->At(3, 2), u"r1c1");

    // One undo has to restore all pasted cells and leave the cut alone, which is why the cell at
    // (0, 0) is still expected to be empty.
    Char(kCtrlZ, true);
    EXPECT_EQ(data->At(2, 1), u"r2c1") << "the paste is undone in one step";
    EXPECT_EQ(data->At(3, 2), u"r3c2");
    EXPECT_EQ(data->At(0, 0), u"");
    Char(kCtrlZ, true);
    EXPECT_EQ(data->At(0, 0), u"r0c0") << "then the cut";
    EXPECT_EQ(data->At(1, 1), u"r1c1");
    // Redo repeats the step undone last, which is the cut.
    Char(kCtrlY, true);
    EXPECT_EQ(data->At(0, 0), u"");
    Pump();
    EXPECT_GT(parent.Count(WM_GRID_DATACHANGED), 0);
}

TEST_F(GridCopyTest, FailedCopiesTellTheUserAndCutKeepsTheCells)
{
    parent.ShowWindow(SW_SHOW);
    auto* data = Own(std::make_unique<EditableRows>(2, 2));
    Make(grid, data, kHeaders | GS_CTRLKEYS);
    ModalRecorder modal;

    // The test opens the clipboard itself, so the grid's own attempt to open it fails. It has to
    // be closed again before the second half, or that cut would fail for the same reason instead
    // of for lack of memory.
    ASSERT_TRUE(OpenClipboard(nullptr)) << "another owner holds the clipboard";
    Char(kCtrlX, true);
    CloseClipboard();
    EXPECT_EQ(data->At(0, 0), u"r0c0") << "a text that never reached the clipboard stays";
    {
        // The failer lives for this one key press, so that the checks after the block can allocate
        // again.
        AllocFailer fail;
        Char(kCtrlX, true);
    }
    EXPECT_EQ(data->At(0, 0), u"r0c0");
    // Stops the test here if a message is missing, because the next lines index the requests.
    ASSERT_EQ(modal.requests().size(), 2u);
    EXPECT_EQ(modal.requests()[0].text, u"Cannot open the Clipboard");
    EXPECT_EQ(modal.requests()[1].text, u"メモリ確保に失敗しました");
}

TEST_F(GridCopyTest, SearchHitsArePaintedInTheirColourAndGoToTheEditor)
{
    parent.ShowWindow(SW_SHOW);
    auto* data = Own(std::make_unique<EditableRows>(3, 3));
    // The generated texts "r<row>c<col>" hold no x, so these two cells are the only hits. They are
    // written before the grid gets the data.
    data->source[1][2] = u"axa";
    data->source[2][0] = u"xx";
    Make(grid, data, kHeaders);
    const COLORREF hit = RGB(255, 255, 0);
    grid.SetColor(GCI_SEARCH, hit);
    // The pattern is an upper-case X and the cells hold lower-case x, so with these flags the hits
    // must be found regardless of case.
    grid.SetSearchHighlight(u"X", FALSE, TRUE, FALSE);
    QImage image = Shot();
    const QRgb background = Rgb(grid.GetGridData()->m_dispData->m_colors[GCI_BACKGROUND]);
    EXPECT_EQ(image.pixel(TextTop(2, 1, 1)), Rgb(hit)) << "the x of axa";
    EXPECT_EQ(image.pixel(TextTop(2, 1, 0)), background) << "the a before it";
    EXPECT_EQ(image.pixel(TextTop(0, 2, 0)), Rgb(hit));
    EXPECT_EQ(image.pixel(TextTop(0, 2, 1)), Rgb(hit)) << "every hit of a cell";
    EXPECT_EQ(image.pixel(TextTop(1, 1, 1)), background) << "r1c1 holds no x";

    ModalRecorder modal;
    // A lone "(" is an unclosed group and so no valid regular expression. The search reports it in
    // one message box and must leave the pattern of the current highlight untouched.
    EXPECT_EQ(grid.FindCell(u"(", 1, FALSE, TRUE, TRUE, 0, nullptr), 1);
    EXPECT_EQ(modal.requests().size(), 1u);
    EXPECT_EQ(Shot().pixel(TextTop(2, 1, 1)), Rgb(hit)) << "a bad pattern keeps the highlight";

    POINT cell = {2, 1};
    // Puts the cursor on "axa"; the editor opened there must take over the grid's pattern and its
    // switched-on marks.
    grid.SetCursorCell(&cell, FALSE, FALSE);
    ASSERT_TRUE(grid.BeginEdit(FALSE, 0));
    EXPECT_TRUE(grid.m_pEdit->m_searchCache.m_marksOn);
    EXPECT_EQ(grid.m_pEdit->m_searchCache.m_pattern.str(), u"X");
    grid.EndEdit();

    // With both colours equal the pixel under a hit cannot differ from its surroundings, so the
    // background is expected where the hit colour was before.
    grid.SetColor(GCI_SEARCH, grid.GetGridData()->m_dispData->m_colors[GCI_BACKGROUND]);
    EXPECT_EQ(Shot().pixel(TextTop(2, 1, 1)), background)
        << "a colour equal to the cells' draws nothing";
    // The flag is cleared on the grid while no editor is open. The next BeginEdit has to bring the
    // editor, whose marks were on the last time, in line with it.
    grid.m_searchCache.m_marksOn = FALSE;
    grid.InvalidateAllViews(TRUE);
    ASSERT_TRUE(grid.BeginEdit(FALSE, 0));
    EXPECT_FALSE(grid.m_pEdit->m_searchCache.m_marksOn) << "the owner turned it off";
}

TEST_F(GridCopyTest, TheEditorTurnsToTheModifiedColourWhileTyping)
{
    parent.ShowWindow(SW_SHOW);
    auto* data = Own(std::make_unique<EditableRows>(2, 2));
    Make(grid, data, kHeaders);
    const COLORREF* colors = data->m_dispData->m_colors;
    const COLORREF* editorColors = nullptr;
    ASSERT_TRUE(grid.BeginEdit(FALSE, 0));
    // Points into the editor's live colour table, so each later read of editorColors[3] sees the
    // current background without fetching the table again.
    editorColors = grid.m_pEditData->m_disp.m_colors;
    EXPECT_EQ(editorColors[3], colors[GCI_BACKGROUND]);
    grid.m_pEdit->SendMessage(WM_CHAR, u'z', 1);
    EXPECT_EQ(editorColors[3], colors[GCI_MODIFIED]) << "as soon as the text changes";
    // While the editor is open the undo acts on its text, which returns to "r0c0". The colour has
    // to follow the comparison with the saved text, not merely the fact that something was typed.
    grid.Undo();
    EXPECT_EQ(editorColors[3], colors[GCI_BACKGROUND]) << "back at the saved text";
}

} // namespace
