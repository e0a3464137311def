/*
 * Runs the edit control's commands (clipboard, whole-line, indent, sort and width conversion) on
 * small texts and checks the resulting text, caret and selection. The control under test works on
 * the fixture's data object, which the checks read back directly. The clipboard is shared state
 * outside the control, so tests that paste first fill it, either through Copy or straight through
 * Qt. SetCaretPos takes row then column, while SetSelection and POINT take column then row.
 */
#include "edit_ctrl_fixture.h"

#include "platform/ui/clipboard.h"
#include "support/modal_recorder.h"
#include "support/u16.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

namespace {

std::u16string QtClipboardText()
{
    return QGuiApplication::clipboard()->text().toStdU16String();
}

// Reads the control's own clipboard format, which says whether the copied text was a box. "(none)"
// stands for a clipboard without that format, so it differs from a stored FALSE.
std::u16string ClipboardMarker()
{
    std::string block;
    UINT format = RegisterClipboardFormat(u"MIRET_EditCtrl_CF_IS_BOX_UNICODE");
    if (!clipboard_get_block(QGuiApplication::clipboard()->mimeData(), format, &block))
        return u"(none)";
    return clipboard_block_text(block);
}

} // namespace

TEST_F(EditCtrlTest, CopiedBoxPastesAsRectangleAtTheCaretAndAsStreamOverASelection)
{
    Make(u"abcd\nefgh\nij\nxyz");
    data.m_disp.m_boxPending = 1;
    edit.SetSelection(1, 0, 3, 1, TRUE);
    edit.Copy();
    // Columns 1 to 3 of both rows are taken, and each piece of the box ends with a line break, the
    // last one included.
    EXPECT_EQ(QtClipboardText(), u"bc\nfg\n");
    EXPECT_EQ(ClipboardMarker(), u"TRUE");

    edit.ClearSelection(TRUE);
    data.SetCaretPos(2, 2);
    edit.Paste(FALSE);
    // Each piece goes in at column 2 of its own row: "ij" gains "bc", and "xyz" is split around
    // "fg".
    EXPECT_EQ(AllText(data), u"abcd\nefgh\nijbc\nxyfgz");

    edit.SetSelection(0, 0, 4, 0, FALSE);
    edit.Paste(FALSE);
    // With a selection the same clipboard goes in as running text. Its final line break leaves the
    // empty row before "efgh".
    EXPECT_EQ(AllText(data), u"bc\nfg\n\nefgh\nijbc\nxyfgz");
}

TEST_F(EditCtrlTest, ForeignTextPastesAsStreamAndReplacesTheSelection)
{
    Make(u"one two");
    // Text set through Qt carries no box marker, so it is pasted as a stream.
    QGuiApplication::clipboard()->setText(QStringLiteral("A\nB"));
    edit.SetSelection(4, 0, 7, 0, FALSE);
    edit.Paste(FALSE);
    EXPECT_EQ(AllText(data), u"one A\nB");
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(Caret(), (POINT{1, 1}));

    // Read-only has to block both the paste and the undo; either one would change the text checked
    // below.
    edit.m_readOnly = 1;
    edit.Paste(FALSE);
    edit.Undo();
    EXPECT_EQ(AllText(data), u"one A\nB");
    edit.m_readOnly = 0;
    // One undo takes back both the inserted text and the removal of "two".
    edit.Undo();
    EXPECT_EQ(AllText(data), u"one two");
}

TEST_F(EditCtrlTest, CopyWithoutSelectionCopiesTheLineOnlyWithCopyLine)
{
    Make(u"first\nsecond");
    // Makes the copied line end in "\n"; SelectAll further down shows "\r\n" for a text without
    // this setting.
    data.SetLineEnd(LINE_END_LF);
    // A known value that shows the first Copy left the clipboard alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    data.SetCaretPos(0, 2);
    EXPECT_FALSE(edit.CanCopy());
    edit.Copy();
    EXPECT_EQ(QtClipboardText(), u"before");

    edit.SetOptions(EOPT_COPYLINE);
    EXPECT_TRUE(edit.CanCopy());
    edit.Copy();
    EXPECT_EQ(QtClipboardText(), u"first\n");
    EXPECT_EQ(ClipboardMarker(), u"FALSE");

    // A box selection does not make a copied line a box.
    data.m_disp.m_boxPending = 1;
    edit.SetSelection(0, 0, 2, 1, TRUE);
    edit.CopyLine();
    EXPECT_EQ(ClipboardMarker(), u"FALSE");
}

TEST_F(EditCtrlTest, ClipboardHeldElsewhereIsReportedAndTextKept)
{
    Make(u"keep me");
    edit.SetSelection(0, 0, 4, 0, FALSE);
    ModalRecorder recorder;
    // Holding the clipboard open here makes the control's own attempt fail until CloseClipboard.
    ASSERT_TRUE(OpenClipboard(nullptr));
    edit.Cut();
    CloseClipboard();
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].text, u"Cannot open the Clipboard");
    EXPECT_EQ(AllText(data), u"keep me") << "a cut that could not copy must not lose the text";
    // The failed cut kept the selection too, so repeating it now removes "keep".
    edit.Cut();
    EXPECT_EQ(AllText(data), u" me");
}

TEST_F(EditCtrlTest, PasteLineBelowAndAboveInsertWholeRows)
{
    Make(u"aa\nbb");
    data.SetUndoUnlimited();
    QGuiApplication::clipboard()->setText(QStringLiteral("new\n"));
    // The caret is inside "aa", yet the pasted row must not split it.
    data.SetCaretPos(0, 1);
    edit.PasteLine(FALSE);
    EXPECT_EQ(AllText(data), u"aa\nnew\nbb");
    edit.PasteLine(TRUE);
    // Had the caret stayed on "aa", pasting above would have put "new" first, so this also shows
    // that the first paste moved it down.
    EXPECT_EQ(AllText(data), u"aa\nnew\nnew\nbb");
    EXPECT_EQ(Caret().x, 0);
    edit.Undo();
    EXPECT_EQ(AllText(data), u"aa\nnew\nbb");
    edit.Undo();
    EXPECT_EQ(AllText(data), u"aa\nbb");
}

TEST_F(EditCtrlTest, SortAndReverseLeaveOutARowEnteredAtColumnZero)
{
    Make(u"r0\nr1\nz3\nb4\na5\nq6\nr7");
    // The selection ends at column 0 of row 6, so only rows 3 to 5 are sorted and "r7" stays in
    // place.
    edit.SetSelection(2, 3, 0, 6, FALSE);
    edit.SortLines(FALSE);
    EXPECT_EQ(AllText(data), u"r0\nr1\nz3\na5\nb4\nq6\nr7");
    EXPECT_EQ(Caret(), (POINT{0, 6}));
    // Ending at column 2 of row 5 covers the same three rows, this time with the last one entered.
    edit.SetSelection(0, 3, 2, 5, FALSE);
    edit.ReverseLines();
    EXPECT_EQ(AllText(data), u"r0\nr1\nz3\nq6\nb4\na5\nr7");
    edit.SortLines(TRUE);
    EXPECT_EQ(AllText(data), u"r0\nr1\nz3\nq6\nb4\na5\nr7") << "no selection, nothing sorted";
}

TEST_F(EditCtrlTest, IndentAndUnindentSelectedRows)
{
    struct Case {
        const char16_t* text;
        BOOL unindent;
        const char16_t* expected;
    };
    const Case kCases[] = {
        {u"a\nb\nc", FALSE, u"\ta\n\tb\n\tc"},
        {u"      a\n\t  b\nc", TRUE, u"  a\n  b\nc"},
    };
    for (const Case& c : kCases) {
        TestEditCtrl ctrl;
        Make(ctrl, c.text);
        ctrl.SetSelection(0, 0, 1, 2, FALSE);
        ctrl.IndentLines(c.unindent, FALSE, 4);
        EXPECT_EQ(AllText(data), c.expected) << to_utf8(c.text);
    }
}

TEST_F(EditCtrlTest, UnindentWithoutSelectionKeepsTheCaretsDistanceFromTheRowEnd)
{
    Make(u"      abc");
    data.SetCaretPos(0, 8);
    edit.IndentLines(TRUE, FALSE, 4);
    EXPECT_EQ(AllText(data), u"  abc");
    // The caret was one character before the end of nine; with four spaces gone, column 4 of five
    // keeps that distance.
    EXPECT_EQ(Caret(), (POINT{4, 0}));
    EXPECT_FALSE(edit.HasSelection());
    edit.Undo();
    EXPECT_EQ(AllText(data), u"      abc");
}

TEST_F(EditCtrlTest, DeleteCurrentLineKeepsThePixelColumn)
{
    Make(u"abcdef\nxy\nlonger row");
    data.SetCaretPos(0, 4);
    edit.DeleteCurrentLine();
    EXPECT_EQ(AllText(data), u"xy\nlonger row");
    // Column 4 does not exist in "xy", so the caret stops at the row's end.
    EXPECT_EQ(Caret(), (POINT{2, 0}));
    data.SetCaretPos(1, 3);
    edit.DeleteCurrentLine();
    EXPECT_EQ(AllText(data), u"xy");
    edit.DeleteCurrentLine();
    // Deleting from the already empty text must add no undo step, or the single undo below would
    // not bring back "xy".
    edit.DeleteCurrentLine();
    EXPECT_EQ(AllText(data), u"");
    edit.Undo();
    EXPECT_EQ(AllText(data), u"xy");
}

TEST_F(EditCtrlTest, SelectAllAndSelectLines)
{
    Make(u"ab\ncd\nef");
    edit.SelectAll();
    EXPECT_EQ(edit.GetSelectedString().str(), u"ab\r\ncd\r\nef");
    edit.SetSelection(1, 0, 0, 2, FALSE);
    edit.SelectLines();
    EXPECT_EQ(SelStart(), (POINT{0, 0}));
    // Row 2 was entered only at column 0, so the selection ends after "cd" on row 1.
    EXPECT_EQ(SelEnd(), (POINT{2, 1}));
    EXPECT_EQ(Caret(), (POINT{0, 0}));
}

TEST_F(EditCtrlTest, WidthConversionRefusesBoxesAndConvertsStreams)
{
    Make(u"abc");
    // Without a selection the conversion returns -1; with one it returns 0 and converts only the
    // selected "ab".
    EXPECT_EQ(edit.ToFullWidth(TRUE, TRUE), -1);
    edit.SetSelection(0, 0, 2, 0, FALSE);
    EXPECT_EQ(edit.ToFullWidth(TRUE, TRUE), 0);
    EXPECT_EQ(AllText(data), u"ａｂc");
    data.m_disp.m_boxPending = 1;
    edit.SetSelection(0, 0, 1, 0, TRUE);
    ModalRecorder recorder;
    // A box is refused with a message box, caught by the recorder, and the text stays unchanged.
    edit.ToHalfWidth(TRUE, TRUE);
    ASSERT_EQ(recorder.requests().size(), 1u);
    EXPECT_EQ(recorder.requests()[0].text, u"矩形選択には対応していません");
    EXPECT_EQ(AllText(data), u"ａｂc");
}

TEST_F(EditCtrlTest, PasteStringMessageInsertsAtTheCaret)
{
    Make(u"ab");
    data.SetCaretPos(0, 1);
    edit.SendMessage(WM_EDIT_PASTESTRING, reinterpret_cast<WPARAM>(u"XY"), 0);
    EXPECT_EQ(AllText(data), u"aXYb");
    // The caret ends up after the two inserted characters, at 1 + 2.
    EXPECT_EQ(Caret(), (POINT{3, 0}));
}
