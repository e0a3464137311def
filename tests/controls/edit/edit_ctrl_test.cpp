/*
 * Checks how the edit control lays out, scrolls, colours and repaints its text, and how several
 * controls showing one text keep each other up to date. Expected positions are computed from the
 * fixture's character width kCharW and row height kRowH. The text and the display data in
 * data.m_disp are shared by the views, while margins, options and scroll position belong to the
 * control. Edits made through the control carry the layout along; edits made directly on the text
 * need a later recalculation, sync message or control edit to catch up. The last tests compare
 * incrementally kept widths and display rows with values computed afresh from the whole text.
 */
#include "edit_ctrl_fixture.h"

#include "controls/edit/edit_disp_gdi.h"
#include "platform/base/message_box.h"
#include "support/alloc_failer.h"
#include "support/modal_recorder.h"
#include "support/pump_events.h"
#include "text/str_token.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <string>

TEST_F(EditCtrlTest, CreationRegistersTheViewAndDerivesMetricsFromTheFont)
{
    Make(u"abc\ndef");
    EXPECT_EQ(edit.m_charWidth, kCharW);
    EXPECT_EQ(edit.m_digitWidth, kCharW);
    EXPECT_EQ(edit.m_fontHeight, kRowH);
    EXPECT_EQ(edit.m_lineHeight, kRowH);
    EXPECT_EQ(edit.m_textLeft, 1);
    EXPECT_EQ(edit.m_textTop, 1);
    // The text area starts 1 pixel down; the added 1 counts a row that is only partly visible at
    // the bottom.
    EXPECT_EQ(edit.m_visibleRows, (160 - 1) / kRowH + 1);
    EXPECT_EQ(data.m_disp.m_views[0], edit.GetSafeHwnd());
    EXPECT_EQ(data.m_disp.m_rowCount, 2);
    EXPECT_GT(parent.Count(WM_EDIT_UPDATED), 0);
    EXPECT_EQ(edit.SendMessage(WM_GETDLGCODE), DLGC_WANTALLKEYS);

    LOGFONT normal, underline, bold;
    edit.m_font.GetLogFont(&normal);
    edit.m_underlineFont.GetLogFont(&underline);
    edit.m_boldFont.GetLogFont(&bold);
    // A negative height asks for the character height instead of the cell height.
    EXPECT_EQ(normal.lfHeight, -18);
    EXPECT_EQ(normal.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(normal.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(std::u16string(normal.lfFaceName), u"Terminal");
    EXPECT_EQ(underline.lfUnderline, 1);
    EXPECT_EQ(bold.lfUnderline, 0);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);

    edit.DestroyWindow();
    // Destroying the window has to free its slot in the shared view table, or sync messages would
    // go to a dead window.
    EXPECT_EQ(data.m_disp.m_views[0], nullptr);
}

TEST_F(EditCtrlTest, ControlWithoutTextIsNotCreated)
{
    // No m_pData is set, which is what makes the creation fail.
    TestEditCtrl orphan;
    EXPECT_FALSE(
        orphan.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 2));
}

TEST_F(EditCtrlTest, RowAndCharacterSpacingWidenTheGrid)
{
    Make(u"abc");
    edit.m_rowSpacing = 4;
    edit.m_halfRowSpacing = 2;
    data.m_disp.m_widthCache.m_spacing = 1;
    // The spacings were written straight into the fields, so nothing takes effect until the
    // metrics are derived again.
    edit.RecalcFontMetrics();
    EXPECT_EQ(edit.m_lineHeight, kRowH + 4);
    EXPECT_EQ(edit.m_charWidth, kCharW + 1);
    EXPECT_EQ(edit.m_digitWidth, kCharW + 1);
}

TEST_F(EditCtrlTest, LineNumberMarginReservesDigitsForTheLineCount)
{
    struct Case {
        int lines;
        int digits;
    };
    // Two digits are the minimum, so the margin does not jump between 9 and 10 rows; it grows at
    // 100 and 1000. With 100 rows the text starts at 1 + (3 + 2) * kCharW.
    const Case kCases[] = {{1, 2}, {9, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 4}};
    for (const Case& c : kCases) {
        TestEditCtrl ctrl;
        Make(ctrl, Lines(c.lines), 320, 160, EOPT_LINENUMBERS);
        EXPECT_EQ(ctrl.m_lineNumberDigits, c.digits) << c.lines << " lines";
        EXPECT_EQ(ctrl.m_textLeft, 1 + (c.digits + 2) * kCharW) << c.lines << " lines";
    }
}

TEST_F(EditCtrlTest, SetOptionsResetsBracketsAndOriginOnlyWhenTheBitsChange)
{
    Make(u"(a)");
    // A marker that a reset would overwrite with {-1, -1}.
    data.m_disp.m_encloseOpen = {0, 0};
    edit.m_leftMargin = 5; // would move the text when the origin were recomputed
    edit.SetOptions(0);
    EXPECT_EQ(data.m_disp.m_encloseOpen, (POINT{0, 0}));
    EXPECT_EQ(edit.m_textLeft, 1);

    edit.SetOptions(EOPT_RULER);
    EXPECT_EQ(data.m_disp.m_encloseOpen, (POINT{-1, -1}));
    // Now the origin is recomputed, and the left margin of 5 set earlier shows up.
    EXPECT_EQ(edit.m_textLeft, 5);
    EXPECT_EQ(edit.m_textTop, kRowH + 1 + 4);
}

TEST_F(EditCtrlTest, FieldModeScrollsSidewaysWithoutBar)
{
    Make(u"abc");
    edit.m_scrollFlags = 0;
    edit.SetOptions(EOPT_FIELDMODE);
    EXPECT_TRUE(edit.m_scrollFlags & SWF_HSCROLL_NOBAR);
    // Leaving field mode does not take the scroll flag away again.
    edit.SetOptions(0);
    EXPECT_TRUE(edit.m_scrollFlags & SWF_HSCROLL_NOBAR);
}

TEST_F(EditCtrlTest, GeometryForTheScrollingBase)
{
    Make(u"0123456789\nab\nc", 320, 160);
    EXPECT_EQ(edit.GetHPageCount(), (320 - 1) / kCharW + 1);
    EXPECT_EQ(edit.GetVPageCount(), 10);
    // One less than the page count, which includes the row cut off at the bottom.
    EXPECT_EQ(edit.GetVScrollPage(), 9);
    // The widest row has 10 characters and one column is added behind it, giving 11; the total
    // width then has one more column and the 1 pixel origin.
    EXPECT_EQ(edit.GetHScrollMax(), 10 * kCharW / kCharW + 1);
    EXPECT_EQ(edit.GetTotalWidth(), (11 + 1) * kCharW + 1);
    EXPECT_EQ(edit.GetTotalHeight(), 3 * kRowH + 1);
    // The highest row index, so the last row can be scrolled to the top.
    EXPECT_EQ(edit.GetVScrollMax(), 2);
    // First position minus second, in pixels: 5 - 2 gives 3 columns, and 2 - 5 below gives -3
    // rows.
    EXPECT_EQ(edit.GetHPixelDelta(5, 2), 3 * kCharW);
    EXPECT_EQ(edit.GetVPixelDelta(2, 5), -3 * kRowH);

    edit.SetOptions(EOPT_EXTRAROW);
    EXPECT_EQ(edit.GetTotalHeight(), 4 * kRowH + 1);
    EXPECT_EQ(edit.GetVScrollMax(), 3);

    edit.SetWrapMode(2, 4, TRUE);
    // Once rows wrap at 4 columns, the wrap width sets the range and the 10 characters of row 0 no
    // longer matter.
    EXPECT_EQ(edit.GetHScrollMax(), 4);
}

TEST_F(EditCtrlTest, ColoursChangeOnlyWhenDifferentAndRenewPens)
{
    Make(u"abc");
    CEditDispData& disp = data.m_disp;
    // Stands in for a caret bitmap already made. Setting the same colour must keep it, while a new
    // background sets the height to -1 so that the old bitmap is not used on.
    EditDispGdi(disp).m_caretBitmapSize = {2, 16};
    edit.SetColor(kColorBackground, disp.m_colors[kColorBackground]);
    EXPECT_EQ(EditDispGdi(disp).m_caretBitmapSize.cy, 16);
    edit.SetColor(kColorBackground, 0x101010);
    EXPECT_EQ(disp.m_colors[kColorBackground], 0x101010u);
    EXPECT_EQ(EditDispGdi(disp).m_caretBitmapSize.cy, -1);

    edit.SetColor(4, 0x123456);
    EXPECT_TRUE(EditDispGdi(disp).m_markPen.IsCreated());
    EXPECT_EQ(EditDispGdi(disp).m_markPen.Color(), 0x123456u);
    edit.SetColor(8, 0x654321);
    EXPECT_EQ(EditDispGdi(disp).m_rulerPen.Color(), 0x654321u);
    edit.SetColor(kEditColorCount, 0x1); // no such slot: ignored
}

TEST_F(EditCtrlTest, ModifiedBackgroundFollowsTheSavePoint)
{
    Make(u"abc");
    // Lets the text tell the control when its modified state changes. The listener is a member of
    // the control, so the text's pointer to it is cleared at the end.
    data.m_listener = &edit.m_listener;
    edit.m_savedBkColor = 0xFFFFFF;
    edit.m_modifiedBkColor = 0xE0E0FF;
    edit.SetOptions(EOPT_MODIFIEDBKCOLOR);
    data.InsertText(u"x");
    EXPECT_EQ(data.m_disp.m_colors[kColorBackground], 0xE0E0FFu);
    // Undo takes the text back to its unmodified state, and the notification then brings the saved
    // colour back.
    data.Undo();
    data.NotifyListener();
    EXPECT_EQ(data.m_disp.m_colors[kColorBackground], 0xFFFFFFu);

    edit.SetOptions(0);
    // The text is modified again, but without the option the background must not follow.
    data.InsertText(u"y");
    EXPECT_EQ(data.m_disp.m_colors[kColorBackground], 0xFFFFFFu);
    data.m_listener = nullptr;
}

TEST_F(EditCtrlTest, FifthWindowOnOneTextGetsNoSyncMessages)
{
    Make(u"abc\ndef");
    // Frees the slot of the fixture's own control, so that the five views below start with an
    // empty table: views 0 to 3 fill it and view 4 finds no room.
    edit.DestroyWindow();
    TestEditCtrl views[5];
    for (int i = 0; i < 5; ++i) {
        // Only controls using their parent's bars send sync messages to one another.
        views[i].m_useParentBars = TRUE;
        views[i].m_pData = &data;
        ASSERT_TRUE(views[i].Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100),
                                    &parent, 10 + i));
    }
    views[0].RedrawAllViews();
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(views[i].SyncCount(WM_EDIT_SYNC_REDRAW), 1) << i;
    EXPECT_EQ(views[4].SyncCount(WM_EDIT_SYNC_REDRAW), 0);
    // The sender repaints itself directly and must not get its own message.
    EXPECT_EQ(views[0].SyncCount(WM_EDIT_SYNC_REDRAW), 0);
}

TEST_F(EditCtrlTest, WindowsWithoutParentBarsRepaintOnlyThemselves)
{
    TestEditCtrl other;
    Make(u"abc\ndef");
    other.m_pData = &data;
    ASSERT_TRUE(
        other.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 2));
    edit.RedrawAllViews();
    edit.RecalcAllViews(FALSE);
    // Both controls show the same text, yet neither the redraw nor the recalculation may reach the
    // other one.
    EXPECT_TRUE(other.syncReceived.empty());
}

TEST_F(EditCtrlTest, SyncMessagesIntoTheControl)
{
    Make(u"abc\ndef");
    // Drops the notifications sent while the control was created, so that the count below is
    // exact.
    parent.Clear();
    edit.SendMessage(WM_EDIT_SYNC_REDRAW, 1, 0);
    EXPECT_EQ(parent.Count(WM_EDIT_UPDATED), 1);

    // Another view changed the text and rebuilt the shared rows; this one only follows.
    data.SetCaretPos(1, 3);
    data.InsertText(u"\nghi\njkl");
    edit.UpdateWrapRows(FALSE, 1, 3);
    EditTextChange change = {2, 0, 1, 1};
    // The message carries a pointer to a local variable, which works because SendMessage returns
    // only after the message has been handled.
    edit.SendMessage(WM_EDIT_SYNC_CHANGED, reinterpret_cast<WPARAM>(&change), 0);
    EXPECT_EQ(data.m_disp.m_rowCount, 4);
    EXPECT_EQ(edit.GetTotalHeight(), 4 * kRowH + 1);

    data.SetCaretPos(0, 0);
    data.InsertText(u"\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    edit.SendMessage(WM_EDIT_SYNC_RECALC, 0, 0);
    // The 4 rows plus 35 inserted line breaks make 39, and the highest scroll position is one
    // less. The text was changed behind the control's back, so only the recalculation message
    // makes it count again.
    EXPECT_EQ(data.m_disp.m_rowCount, 39);
    EXPECT_EQ(edit.GetVScrollMax(), 38);
}

TEST_F(EditCtrlTest, ScrollingTellsTheParent)
{
    Make(Lines(50));
    parent.Clear();
    ASSERT_TRUE(edit.ScrollBy(0, 5, FALSE));
    EXPECT_EQ(TopRow(), 5);
    EXPECT_EQ(parent.Count(WM_EDIT_SCROLLED), 1);
    edit.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(TopRow(), 6);
    edit.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(TopRow(), 0);
    // One notification for each scroll: ScrollBy, line down and top.
    EXPECT_EQ(parent.Count(WM_EDIT_SCROLLED), 3);
}

TEST_F(EditCtrlTest, CommentAndQuoteStartsAffectTheCommentState)
{
    class CommentToken : public CStrToken {
    public:
        CommentToken() { addCommentMarkChars(u"/*"); }
    } token;
    Make(u"a/b");
    // The token lives on this test's stack, so the default one is put back before it goes out of
    // scope.
    data.m_strToken = &token;
    data.SetCaretPos(0, 0);
    // Both the typed character and the one at the caret count. "*" belongs to the comment marks
    // itself, while "x" in front of "a" touches none.
    EXPECT_TRUE(edit.AffectsCommentState(u'*'));
    EXPECT_FALSE(edit.AffectsCommentState(u'x'));
    data.SetCaretPos(0, 1);
    EXPECT_TRUE(edit.AffectsCommentState(u'x')); // the "/" at the caret
    data.m_strToken = &g_default_str_token;
}

TEST_F(EditCtrlTest, RowTableOutOfMemoryIsReportedAndLeavesAUsableLayout)
{
    // Only wrapping needs the table's arrays: first a wrapped text that grew, then wrapping
    // switched on for a text laid out without them.
    Make(u"abc");
    edit.SetWrapMode(2, 80, TRUE);
    std::u16string many = Lines(3000);
    // Inserted past the control, so the row table is still sized for one row when the
    // recalculation needs room for 3000.
    data.SetCaretPos(0, 3);
    data.InsertText(many);
    for (bool switchOn : {false, true}) {
        ModalRecorder modal;
        {
            // Allocations fail only inside this block; the checks and their messages need memory
            // again.
            AllocFailer fail;
            if (switchOn)
                edit.SetWrapMode(2, 80, TRUE);
            else
                edit.RecalcAllViews(FALSE);
        }
        ASSERT_EQ(modal.requests().size(), 1u) << switchOn;
        EXPECT_EQ(modal.requests()[0].text, u"メモリが確保できません");
        EXPECT_EQ(modal.requests()[0].title, u"メッセージ");
        EXPECT_TRUE(modal.requests()[0].type & MB_ICONINFORMATION);
        // A row count above the capacity would send later lookups past the end of the arrays.
        EXPECT_LE(data.m_disp.m_rowCount, data.m_disp.m_rowTable.GetCapacity());
        if (switchOn) {
            EXPECT_EQ(data.m_disp.m_rowCount, 3000) << "one display row per row";
        }
        POINT hit;
        // A point far below the text has to land on an existing row even with the reduced layout.
        edit.HitTest(&hit, FALSE, 10, 100000);
        EXPECT_LT(hit.y, data.GetLineCount());

        // With memory back, the same call builds the full layout: each row is shorter than 80
        // columns and takes one display row.
        edit.RecalcAllViews(FALSE);
        EXPECT_EQ(data.m_disp.m_rowCount, 3000);
        // Wrapping goes off so that the second pass really starts from a text laid out without the
        // arrays.
        edit.SetWrapMode(0, 0, TRUE);
    }
}

// A big unwrapped text is shown with only its screen measured; the horizontal range reaches the
// widest row once the idle measuring ends, also when edits moved, removed and added rows
// meanwhile.
TEST_F(EditCtrlTest, BigTextMeasuresItsWidthsAfterTheFirstPaint)
{
    // Enough rows that a single measuring step cannot cover them all.
    const int rows = 3 * kEditMeasureStepRows;
    auto pumpUntilMeasured = [this] {
        return PumpEventsUntil([this] { return !edit.IsMeasuringWidths(); });
    };
    // The expected horizontal range for a widest row of that many columns, with one column added:
    // 40 gives 41.
    auto rangeFor = [](int units) { return units * kCharW / kCharW + 1; };

    // The widest row is far below the screen.
    std::u16string text = Lines(rows);
    text += u"\n" + std::u16string(40, u'w');
    Make(text);
    EXPECT_TRUE(edit.IsMeasuringWidths());
    // Only the rows on screen are measured so far, the widest of them 4 columns, so the 40 columns
    // of the last row are not known yet.
    EXPECT_EQ(edit.GetHScrollMax(), rangeFor(4));
    EXPECT_EQ(data.m_disp.m_rowCount, rows + 1);
    // Display rows are already right before the measuring ends, since an unwrapped row always
    // takes one.
    EXPECT_EQ(edit.FirstDispRow(rows), rows);
    const int limitBefore = edit.GetScrollLimitEx(SB_HORZ);
    ASSERT_TRUE(pumpUntilMeasured());
    EXPECT_EQ(edit.GetHScrollMax(), rangeFor(40));
    EXPECT_GT(edit.GetScrollLimitEx(SB_HORZ), limitBefore);

    // Edits between the steps: rows removed above the unmeasured ones pull them up past the
    // measured part, and a new widest row goes where the measuring has passed.
    edit.RecalcLayout(FALSE);
    ASSERT_TRUE(edit.IsMeasuringWidths());
    // Gives the idle measuring a chance to move on, so that the edits meet it part of the way.
    QCoreApplication::processEvents();
    edit.SetSelection(0, 5, 0, 5 + kEditMeasureStepRows + 100, FALSE);
    edit.DeleteSelection();
    data.SetCaretPos(3, 0);
    edit.PasteString(std::u16string(30, u'x').c_str(), FALSE);
    ASSERT_TRUE(pumpUntilMeasured());
    EXPECT_EQ(edit.GetHScrollMax(), rangeFor(40));
    // The range alone would not reveal a row skipped when the rows moved up, so each stored width
    // is compared with its length.
    for (int i = 0; i < data.GetLineCount(); ++i)
        ASSERT_EQ(data.GetLine(i)->m_width, data.GetLineLength(i) * kCharW) << i;

    // Removing the widest row while measuring leaves the range of what remains.
    edit.RecalcLayout(FALSE);
    // Covers the last two rows up to column 40, the end of the wide one, and leaves one empty row.
    // The widest is then row 3, with 30 pasted characters before its own 4, hence 34 below.
    edit.SetSelection(0, data.GetLineCount() - 2, 40, data.GetLineCount() - 1, FALSE);
    edit.DeleteSelection();
    ASSERT_TRUE(pumpUntilMeasured());
    EXPECT_EQ(edit.GetHScrollMax(), rangeFor(34));
}

// Edits keep the widest row and the display rows before the edited one without walking every
// row; after each edit both must be what a walk over every row gives, unwrapped and wrapped.
TEST_F(EditCtrlTest, EditsKeepTheWidestRowAndTheDisplayRowsOfEveryRow)
{
    constexpr int kWrapCols = 10;
    // Walks the whole text to get the expected values. A failed ASSERT leaves only this lambda, so
    // the later steps still run and name themselves in their messages.
    auto check = [this](bool wrapped, const char* step) {
        int widest = 0;
        int dispRows = 0;
        for (int i = 0; i < data.GetLineCount(); ++i) {
            const int length = data.GetLineLength(i);
            widest = std::max(widest, length);
            if (wrapped) {
                ASSERT_EQ(edit.FirstDispRow(i), dispRows) << step << ", row " << i;
                // Rounds up to whole display rows: 25 characters at 10 columns take (25 + 9) / 10
                // = 3. An empty row would give 0 but still takes one, hence the max.
                dispRows += std::max(1, (length + kWrapCols - 1) / kWrapCols);
            }
        }
        EXPECT_EQ(data.m_widestWidth, widest * kCharW) << step;
        if (wrapped) {
            EXPECT_EQ(data.m_disp.m_rowCount, dispRows) << step;
        }
    };
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    // The steps build on each other: row numbers in a later step refer to the text the earlier
    // ones left, so their order cannot change.
    const Step kSteps[] = {
        {"the widest row narrows",
         [this] {
             // Takes 15 characters out of the widest row, so the maximum has to be looked for
             // among the other rows.
             edit.SetSelection(5, 5, 20, 5, FALSE);
             edit.DeleteSelection();
         }},
        {"a short row becomes the widest",
         [this] {
             data.SetCaretPos(4, 1);
             edit.PasteString(std::u16string(40, u'x').c_str(), FALSE);
         }},
        {"typing in a row below",
         [this] {
             data.SetCaretPos(6, 0);
             // One message for each character, as when typing. The row grows from 1 to 24
             // characters and passes from one display row to two and then three, shifting what
             // follows.
             for (char16_t c : std::u16string(23, u'y'))
                 edit.SendMessage(WM_CHAR, c, 0);
         }},
        {"the widest row removed whole, a narrower one left in its place",
         [this] {
             // From the end of row 3 to the end of row 4, so the line break goes with the 41
             // character row and the next row moves up to index 4. Its width must not be mistaken
             // for that of the removed row.
             edit.SetSelection(data.GetLineLength(3), 3, data.GetLineLength(4), 4, FALSE);
             edit.DeleteSelection();
         }},
        {"rows the text model added alone, then a row added below them",
         [this] {
             data.SetCaretPos(0, 0);
             // Goes to the text directly, so the control hears nothing of these two rows until the
             // paste below them, which has to bring the display rows above it up to date as well.
             data.InsertText(u"12\n34\n");
             data.SetCaretPos(6, 0);
             edit.PasteString(u"z\n", FALSE);
         }},
        {"rows added above",
         [this] {
             data.SetCaretPos(1, 0);
             // Wrapped, the 12, 1 and 25 characters take 2, 1 and 3 display rows, so every row
             // below moves by 6 display rows but only 3 text rows.
             edit.PasteString(u"123456789012\n1\n1234567890123456789012345\n", FALSE);
         }},
        {"rows sorted",
         [this] {
             const int last = data.GetLineCount() - 1;
             edit.SetSelection(0, 0, data.GetLineLength(last), last, FALSE);
             // The widest width stays as it was while the first display row of nearly any row can
             // change.
             edit.SortLines(FALSE);
         }},
        {"undone to the start",
         [this] {
             // The limit of 100 ends the loop if undoing never gets back to the unmodified state;
             // the test then fails in the checks or passes on without hanging.
             for (int i = 0; i < 100 && data.IsModified(); ++i)
                 edit.Undo();
         }},
    };
    for (bool wrapped : {false, true}) {
        Make(u"aaaa\nbbbbbbbbbbbbbbbbbbbbbbbbb\ncc\ndddddddddddddddddddd\ne\n"
             u"ffffffffffffffffffffffffffffff\ng");
        // Keeps every step, typed characters included, so that the last step can undo back to the
        // start.
        data.SetUndoUnlimited();
        if (wrapped)
            edit.SetWrapMode(2, kWrapCols, TRUE);
        check(wrapped, "start");
        for (const Step& step : kSteps) {
            step.apply();
            check(wrapped, step.what);
        }
        // The same control is created again for the wrapped pass, so its window has to go first.
        edit.DestroyWindow();
    }
}
