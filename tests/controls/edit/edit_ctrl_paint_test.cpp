/*
 * Checks how a line becomes per-character attributes and how those become pixels. The control
 * works out a line's colours, kinds and flags from the tokenizer, the comment state carried over
 * from earlier lines and the options, and keeps them in a line cache; selection marks are added on
 * request and must not stay there. Some tests read the attributes as short strings, others grab
 * the client widget and compare pixels with the colour table. Settings changed behind the
 * control's back do not make a line dirty, so those tests invalidate the cache before reading
 * again.
 */
#include "edit_ctrl_fixture.h"

#include "controls/common/draw_text_run.h"
#include "platform/ui/dc.h"
#include "support/picture_folder.h"
#include "text/edit_line.h"
#include "text/str_token.h"

#include <QImage>
#include <QWidget>

#include <iostream>
#include <string>
#include <vector>

namespace {

// SQL's comments, quotes and operators.
class SqlLikeToken : public CStrToken {
public:
    SqlLikeToken()
    {
        m_block_comment_start = u"/*";
        m_block_comment_end = u"*/";
        addCommentMarkChars(u"/*");
        // The mark goes into the next free entry, and the count grows with it.
        m_line_comments[m_line_comment_count++] = u"--";
        addCommentMarkChars(u"--");
        for (WCHAR q : {u'\'', u'"'}) {
            // A quote is a delimiter as well, so a literal ends the word before it even without a
            // blank between them.
            m_quote[q] = 1;
            m_delimiter[q] = 1;
        }
        for (WCHAR d : std::u16string(u",;.()=<>"))
            m_delimiter[d] = 1;
        m_operator[u'='] = 1;
    }
};

class EditPaintTest : public EditCtrlTest {
protected:
    // Copies the first m_length entries, one per UTF-16 unit and one for the line end; the slot's
    // own vector may be longer.
    std::vector<CLineAttr> Attrs(int line)
    {
        CLineAttrEntry* slot = edit.GetLineAttrs(line);
        return {slot->m_attrs.begin(), slot->m_attrs.begin() + slot->m_length};
    }
    // Per unit: the colour slot of its text colour, or '?' for no slot.
    std::string Slots(int line)
    {
        std::string out;
        for (const CLineAttr& a : Attrs(line)) {
            if (a.kind == ATTR_EOL)
                break;
            char c = '?';
            // The first slot with the same colour wins, so if two slots share a colour the lower
            // number is reported.
            for (int s = 0; s < kEditColorCount; ++s)
                if (data.m_disp.m_colors[s] == a.color) {
                    c = static_cast<char>('0' + s);
                    break;
                }
            out += c;
        }
        return out;
    }
    // Unlike Slots, this includes the line-end entry, so a line of 6 units gives 7 characters.
    std::string Flags(int line, BYTE flag)
    {
        std::string out;
        for (const CLineAttr& a : Attrs(line))
            out += (a.flags & flag) ? 'x' : '.';
        return out;
    }
    QImage Shot()
    {
        edit.Invalidate(TRUE);
        edit.UpdateWindow();
        // RGB32 makes every pixel opaque, so pixel values compare equal to those built by qRgb.
        return edit.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // A COLORREF keeps red in the lowest byte, while qRgb takes red, green and blue as separate
    // arguments.
    static QRgb Rgb(COLORREF c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

    SqlLikeToken token;
};

} // namespace

TEST_F(EditPaintTest, CommentsAndQuotesAreColouredFromTheTokenizer)
{
    Make(u"a = 'x' \"q\" -- c\n/* one\ntwo */ b");
    data.m_strToken = &token;
    data.RecalcCommentState(0, 2, 0, nullptr);
    // Text in double quotes keeps the plain colour, so "q" shows as slot 0 while 'x' shows as 5.
    edit.m_noColorQuote = u'"';
    data.m_disp.m_lineCache.Invalidate();
    // The "=" has the operator colour 9, and the comment from "--" to the end has colour 2.
    EXPECT_EQ(Slots(0), "0090555000002222");
    EXPECT_EQ(Slots(1), "222222");
    EXPECT_EQ(Slots(2), "22222200");

    // Without carried comment state the second line starts in code.
    edit.SetOptions(EOPT_NOCOMMENTSTATE);
    data.m_disp.m_lineCache.Invalidate();
    EXPECT_EQ(Slots(2), "00000000");
    // The token belongs to the derived fixture and is destroyed before the base's data, so the
    // data is pointed back at the shared default.
    data.m_strToken = &g_default_str_token;
}

TEST_F(EditPaintTest, LinksAndMailAddresses)
{
    struct Case {
        std::u16string text;
        std::string links;
    };
    const Case kCases[] = {
        {u"go http://a.b/c now", "...xxxxxxxxxxxx....."}, {u"http:// x", ".........."},
        {u"(www.x.jp/a(1)b)", ".xxxxxxxxxxxxxx.."},       {u"a www.x.jp/(a)", "..xxxxxxxxxxx.."},
        {u"mail me@ex.org!", ".....xxxxxxxxx.."},         {u"@ex.org a@ b", "............."},
    };
    for (const Case& c : kCases) {
        TestEditCtrl ctrl;
        LoadText(data, c.text);
        ctrl.m_pData = &data;
        ASSERT_TRUE(ctrl.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 100, 100), &parent, 3));
        ctrl.SetOptions(EOPT_LINKS);
        // One entry more than the text has, for the line end, zeroed so that a flag found later
        // was set by MarkLinks.
        std::vector<CLineAttr> attrs(c.text.size() + 1, CLineAttr{0, 0, 0});
        ctrl.MarkLinks(attrs.data(), c.text.data(), static_cast<int>(c.text.size()));
        std::string links;
        for (const CLineAttr& a : attrs)
            links += (a.flags & ATTR_LINK) ? 'x' : '.';
        EXPECT_EQ(links, c.links) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(EditPaintTest, SelectionMarksArePaintedAndNeverCached)
{
    Make(u"abcdef\nghij\nkl");
    edit.SetSelection(2, 0, 3, 1, FALSE);
    // The line-end entry is not flagged although the selection goes on to the next line; the pixel
    // check below shows that its cell is still painted as selected.
    EXPECT_EQ(Flags(0, ATTR_SELECTED), "..xxxx.");
    EXPECT_EQ(Flags(1, ATTR_SELECTED), "xxx..");

    QImage image = Shot();
    const QRgb selected = Rgb(data.m_disp.m_colors[7]);
    const QRgb background = Rgb(data.m_disp.m_colors[kColorBackground]);
    EXPECT_EQ(image.pixel(1 + 3 * kCharW, 1 + 1), selected);
    EXPECT_EQ(image.pixel(1 + 1 * kCharW, 1 + 1), background);
    // The line end of a line whose selection goes on: one selected cell after the text.
    EXPECT_EQ(image.pixel(1 + 6 * kCharW + 2, 1 + 1), selected);
    EXPECT_EQ(image.pixel(1 + 7 * kCharW + 2, 1 + 1), background);
    // On the second line the selection ends at column 3, so the cell after its text keeps the
    // background.
    EXPECT_EQ(image.pixel(1 + 4 * kCharW + 2, 1 + kRowH + 1), background);

    // The cached attributes of the last painted line keep no selection.
    CLineAttrEntry* cached = data.m_disp.m_lineCache.Lookup(1);
    // The cache may have dropped the line, and then there is nothing to check.
    if (cached != nullptr) {
        for (int i = 0; i < cached->m_length; ++i)
            EXPECT_EQ(cached->m_attrs[static_cast<std::size_t>(i)].flags & ATTR_SELECTED, 0);
    }
    edit.ClearSelection(TRUE);
    EXPECT_EQ(Flags(1, ATTR_SELECTED), ".....");
}

TEST_F(EditPaintTest, TabInARunThatStartsInsideTheRowLeavesNoGap)
{
    // "ab=" ends a run at pixel 24; the tab of the next run reaches the stop at 32 and "c" ends
    // at 40, where the row's end is filled. Measuring the run's tab from the run's own start
    // (a full stop of 32) put the row end at 64 and left 40..64 unpainted.
    data.m_strToken = &token;
    // The "=" has a colour of its own, which ends the run and makes the tab start a new one in the
    // middle of the row.
    Make(u"ab=\tc");
    QImage image = Shot();
    const QRgb background = Rgb(data.m_disp.m_colors[kColorBackground]);
    for (int x = 1 + 5 * kCharW + 1; x < 1 + 8 * kCharW; ++x)
        EXPECT_EQ(image.pixel(x, 1 + 1), background) << x;
}

TEST_F(EditPaintTest, LineCacheFollowsChangesOfTheLine)
{
    Make(u"abc\ndef");
    CLineAttrEntry* first = edit.GetLineAttrs(0);
    EXPECT_EQ(data.m_disp.m_lineCache.Lookup(0), first);
    // Three characters and the line end.
    EXPECT_EQ(first->m_length, 4);
    data.SetCaretPos(0, 3);
    data.InsertText(u"gh");
    EXPECT_EQ(data.m_disp.m_lineCache.Lookup(0), nullptr); // the line is dirty
    EXPECT_EQ(edit.GetLineAttrs(0)->m_length, 6);
    data.m_disp.m_lineCache.Invalidate();
    EXPECT_EQ(data.m_disp.m_lineCache.Lookup(0), nullptr);
    EXPECT_EQ(data.m_disp.m_lineCache.Lookup(5), nullptr);
}

TEST_F(EditPaintTest, KindsAndBracketMarks)
{
    Make(u"a\tb c\u3000(d)");
    data.m_disp.m_encloseOpen = {6, 0};
    data.m_disp.m_encloseClose = {8, 0};
    std::vector<CLineAttr> attrs = Attrs(0);
    std::string kinds;
    for (const CLineAttr& a : attrs)
        kinds += static_cast<char>('0' + a.kind);
    // The kinds here are 0 for text, 1 tab, 2 ideographic space, 3 line end and 4 blank. Each of
    // the ten units has one entry.
    EXPECT_EQ(kinds, "0104020003");
    EXPECT_EQ(Flags(0, ATTR_BRACKET), "......x.x.");
}

TEST_F(EditPaintTest, PaintingShowsTextLineNumbersAndMarks)
{
    Make(u"SELECT 1\n\tx\nlast", 320, 160,
         EOPT_LINENUMBERS | EOPT_RULER | EOPT_SHOWLINEFEED | EOPT_SHOWTAB | EOPT_CARETLINE);
    edit.SetFocus();
    QImage image = Shot();
    const QRgb background = Rgb(data.m_disp.m_colors[kColorBackground]);
    // Counts pixels that differ from the background. The limits below are low, so they show that
    // something was drawn and not what it looks like.
    auto inkIn = [&](int left, int top, int right, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += image.pixel(x, y) != background ? 1 : 0;
        return ink;
    };
    // Line numbers and ruler push the text area right and down, so the positions come from the
    // control and not from the usual offset of 1.
    int textTop = edit.m_textTop;
    int textLeft = edit.m_textLeft;
    EXPECT_GT(inkIn(textLeft, textTop, textLeft + 8 * kCharW, textTop + kRowH), 20); // text
    EXPECT_GT(inkIn(0, textTop, textLeft - kCharW, textTop + kRowH), 5);             // line number
    EXPECT_GT(inkIn(textLeft, 0, 320, textTop), 20);                                 // ruler
    // The tab mark at the start of line 2, the line-feed mark after "SELECT 1".
    EXPECT_GT(inkIn(textLeft, textTop + kRowH, textLeft + kCharW, textTop + 2 * kRowH), 2);
    // The cell is column 8, just after the eight characters of "SELECT 1"; its top and bottom
    // pixel rows are left out.
    EXPECT_GT(inkIn(textLeft + 8 * kCharW, textTop + 1, textLeft + 9 * kCharW, textTop + kRowH - 1),
              2);
    // Nothing below the last line.
    EXPECT_EQ(inkIn(textLeft, textTop + 3 * kRowH + 1, 320, 160), 0);
}

TEST_F(EditPaintTest, TextRunsAdvanceByTheWidthCache)
{
    Make(u"x");
    CCharWidthCache& cache = data.m_disp.m_widthCache;
    FixedWidthMeasurer measure(kCharW);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 4000, 20));
    dc.SelectObject(&bitmap);
    std::u16string text(250, u'a');
    CRect rect(0, 0, 4000, 20);
    // DrawTextRun returns the x position where the run ends, not its width. Here the two agree
    // because the rectangle starts at 0; in the tab cases below it starts at 5.
    EXPECT_EQ(DrawTextRun(kTabToStops, &dc, nullptr, text.data(), 250, rect, cache, &measure, 0,
                          ETO_OPAQUE, 0, 0),
              250 * kCharW);
    // A tab at pixel offset 5 with stops of 32 advances 27 pixels; as a space, one cell.
    std::u16string tab = u"\t";
    EXPECT_EQ(DrawTextRun(kTabToStops, &dc, nullptr, tab.data(), 1, CRect(5, 0, 400, 20), cache,
                          &measure, 0, 0, 0, 0),
              32);
    EXPECT_EQ(DrawTextRun(kTabAsSpace, &dc, nullptr, tab.data(), 1, CRect(5, 0, 400, 20), cache,
                          &measure, 0, 0, 0, 0),
              5 + kCharW);
    // Clipped at the rectangle's right; a reversed rectangle draws nothing.
    EXPECT_EQ(DrawTextRun(kTabToStops, &dc, nullptr, text.data(), 250, CRect(0, 0, 100, 20), cache,
                          &measure, 0, 0, 0, 0),
              100);
    EXPECT_EQ(DrawTextRun(kTabToStops, &dc, nullptr, text.data(), 250, CRect(50, 0, 10, 20), cache,
                          &measure, 0, 0, 0, 0),
              50);
    // A surrogate pair across the 100-unit chunk boundary keeps its width.
    std::u16string pairs(99, u'a');
    pairs += u"\U0001F600b";
    EXPECT_EQ(DrawTextRun(kTabToStops, &dc, nullptr, pairs.data(), static_cast<int>(pairs.size()),
                          rect, cache, &measure, 0, 0, 0, 0),
              99 * kCharW + 2 * kCharW + kCharW);
}

TEST_F(EditPaintTest, RealFontRendersTheEditor)
{
    LoadText(data, u"SELECT ENAME, SAL -- 社員\nFROM EMP\tWHERE SAL > 1000;\n"
                   u"/* 複数行の\nコメント */ 'literal'\n\nhttp://example.com/x");
    data.m_strToken = &token;
    data.RecalcCommentState(0, data.GetLineCount() - 1, 0, nullptr);
    // A plain CEditCtrl without the fixture's overrides, so it measures and draws with a real
    // font; the checks below use its own text position and line height.
    CEditCtrl real;
    real.m_pData = &data;
    ASSERT_TRUE(real.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                            CRect(0, 0, 480, 200), &parent, 4));
    real.SetOptions(EOPT_LINENUMBERS | EOPT_RULER | EOPT_SHOWLINEFEED | EOPT_SHOWTAB | EOPT_LINKS |
                    EOPT_CARETLINE);
    real.RecalcFontMetrics();
    // The selection starts on the second line, so the first line, where the ink is counted, keeps
    // its normal colours.
    real.SetSelection(7, 1, 3, 2, FALSE);
    parent.ShowWindow(SW_SHOW);
    real.UpdateWindow();
    QString path = PicturePath("edit_ctrl.png");
    ASSERT_TRUE(real.GetWidget()->grab().save(path)) << path.toStdString();
    std::cout << "rendered " << path.toStdString() << "\n";

    QImage image = real.GetClientWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = Rgb(data.m_disp.m_colors[kColorBackground]);
    const QRgb comment = Rgb(data.m_disp.m_colors[2]);
    int ink = 0;
    int commentInk = 0;
    for (int y = real.m_textTop; y < real.m_textTop + real.m_lineHeight; ++y)
        for (int x = real.m_textLeft; x < image.width(); ++x) {
            ink += image.pixel(x, y) != background ? 1 : 0;
            // Counts exact matches with the comment colour, which the "--" comment on the first
            // line has to supply.
            commentInk += image.pixel(x, y) == comment ? 1 : 0;
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(commentInk, 10);
    data.m_strToken = &g_default_str_token;
}

TEST_F(EditPaintTest, UndoAndRedoScanTheCommentStateFromTheChangedRowOnly)
{
    constexpr int kRows = 3000;
    constexpr int kFarRow = 2500;
    std::u16string text;
    for (int row = 0; row < kRows; ++row)
        text += u"select 1 from dual;\n";
    Make(text);
    data.m_strToken = &token;
    // Sets the comment state of the whole text once, so that later changes come from the edits.
    edit.UpdateCommentState(0, kRows);
    auto inComment = [&](int row) { return data.GetLineFlags(row, LINE_IN_COMMENT) != 0; };
    auto type = [&](int row, const std::u16string& typed) {
        data.SetCaretPos(0, row);
        for (char16_t c : typed)
            edit.SendMessage(WM_CHAR, c, 0);
    };

    // A comment opened by typing, taken back and made again: every row below follows.
    type(5, u"/*");
    // Row 2500 is far below the edit, so it can be marked only if the open comment was carried
    // through all the rows between.
    ASSERT_TRUE(inComment(kFarRow));
    edit.Undo();
    EXPECT_FALSE(inComment(6));
    EXPECT_FALSE(inComment(kFarRow));
    edit.Redo();
    EXPECT_TRUE(inComment(6));
    EXPECT_TRUE(inComment(kFarRow));
    edit.Undo();

    // A step that changes no comment state stops near its row: a far row's mark (planted, so
    // that a scan would show) is not read again.
    type(7, u"x");
    // The planted mark contradicts the text. A scan that got this far would remove it, while one
    // that stops where a row's state no longer changes leaves it alone.
    data.GetLine(kFarRow)->m_flags |= LINE_IN_COMMENT;
    edit.Undo();
    // The "x" is gone and the row starts with "select" again, so the undo did take place.
    EXPECT_EQ(data.GetLineText(7)[0], u's');
    EXPECT_TRUE(inComment(kFarRow)) << "scanned down to the far row";
    edit.Redo();
    EXPECT_TRUE(inComment(kFarRow)) << "scanned down to the far row";
    data.m_strToken = &g_default_str_token;
}

TEST_F(EditPaintTest, CommentStateFollowsEditsUnlessSwitchedOff)
{
    Make(u"a\nb\nc");
    data.m_strToken = &token;
    data.SetCaretPos(0, 1);
    data.InsertText(u"/*");
    edit.SetOptions(EOPT_NOCOMMENTSTATE);
    edit.UpdateCommentState(0, 2);
    EXPECT_EQ(data.GetLineFlags(1, LINE_IN_COMMENT), 0);

    edit.SetOptions(0);
    // Drops the notices of the steps before, so that the count of 1 belongs to this update alone.
    parent.Clear();
    edit.UpdateCommentState(0, 2);
    EXPECT_NE(data.GetLineFlags(1, LINE_IN_COMMENT), 0);
    EXPECT_NE(data.GetLineFlags(2, LINE_IN_COMMENT), 0);
    EXPECT_EQ(parent.Count(WM_EDIT_UPDATED), 1);
    // The line's colours may have been cached before the state changed, so they are worked out
    // afresh; "c" then has the comment colour.
    data.m_disp.m_lineCache.Invalidate();
    EXPECT_EQ(Slots(2), "2");
    data.m_strToken = &g_default_str_token;
}
