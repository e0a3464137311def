/*
 * Sends mouse messages at computed client points and drops prepared data objects on the control,
 * then checks the selection, text, clipboard and opened addresses. The link opener and the drag
 * runner are replaced by functions of the test, so no program starts and a drag finishes inside
 * the button-down message. Both replacements and the key state last beyond one test, so TearDown
 * puts them back. A double click is sent as the system sends it, with the double-click message
 * standing in for the second button-down.
 */
#include "edit_ctrl_fixture.h"

#include "platform/base/key_state.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/drag_drop.h"
#include "platform/ui/shell_open.h"

#include <QMimeData>

#include <string>
#include <vector>

namespace {

// The client point of the middle of text position (column, row) for the fixture's geometry.
LPARAM At(int column, int row)
{
    // The text starts at pixel 1, so At(3, 1) is x = 27, y = 21. Two pixels into an 8-pixel cell
    // is left of its middle, so the hit resolves to the column itself and not to the next one.
    return MAKELONG(1 + column * kCharW + 2, 1 + row * kRowH + 4);
}

class MouseTest : public EditCtrlTest {
protected:
    void SetUp() override
    {
        EditCtrlTest::SetUp();
        key_state_clear();
        // The lambda holds `this`, so the earlier opener has to be back before the fixture is
        // destroyed.
        previousOpener = shell_open_set_opener([this](const std::u16string& address) {
            opened.push_back(address);
            return true;
        });
    }
    void TearDown() override
    {
        shell_open_set_opener(previousOpener);
        drag_drop_set_runner(DragRunner());
        key_state_clear();
    }
    void Down(LPARAM at, WPARAM flags = MK_LBUTTON) { edit.SendMessage(WM_LBUTTONDOWN, flags, at); }
    void Up(LPARAM at) { edit.SendMessage(WM_LBUTTONUP, 0, at); }
    void Move(LPARAM at) { edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at); }
    void Dbl(LPARAM at) { edit.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at); }
    // Drops text with the given marker (null: none) at a text position.
    BOOL DropAt(const std::u16string& text, const char16_t* marker, DROPEFFECT effect, int column,
                int row)
    {
        QMimeData mime;
        clipboard_put_block(&mime, CF_UNICODETEXT, clipboard_text_block(text));
        // The marker travels as text in the control's own format: u"TRUE" stands for a box
        // selection and u"FALSE" for ordinary text.
        if (marker != nullptr)
            clipboard_put_block(&mime, edit.m_boxFormat, clipboard_text_block(marker));
        COleDataObject data;
        data.Attach(&mime);
        LPARAM p = At(column, row);
        // DropText takes x and y separately, so the packed point is split again.
        return edit.DropText(&data, effect, LOWORD(p), HIWORD(p));
    }

    std::vector<std::u16string> opened;
    ShellOpener previousOpener;
};

} // namespace

TEST_F(MouseTest, ClickDragShiftClickAndCtrlDragBox)
{
    Make(u"abcdef\nghijkl\nmnopqr");
    Down(At(1, 0));
    Move(At(3, 1));
    Move(At(4, 1));
    Up(At(4, 1));
    EXPECT_EQ(SelStart(), (POINT{1, 0}));
    EXPECT_EQ(SelEnd(), (POINT{4, 1}));
    EXPECT_FALSE(data.m_disp.m_boxSel);

    // Shift keeps the first click's anchor (1, 0) and moves only the other end.
    Down(At(2, 2), MK_LBUTTON | MK_SHIFT);
    Up(At(2, 2));
    EXPECT_EQ(SelStart(), (POINT{1, 0}));
    EXPECT_EQ(SelEnd(), (POINT{2, 2}));

    Down(At(1, 0), MK_LBUTTON | MK_CONTROL);
    Move(At(3, 2));
    Move(At(3, 2));
    Up(At(3, 2));
    EXPECT_TRUE(data.m_disp.m_boxSel);
    // The box covers columns 1 to 3 of three rows, and each piece ends with LF, the last one
    // included.
    EXPECT_EQ(edit.GetSelectedString().str(), u"bc\nhi\nno\n");
}

TEST_F(MouseTest, DoubleClickSelectsTheWordAndTripleClickTheLine)
{
    Make(u"alpha beta\ngamma");
    Down(At(7, 0));
    Up(At(7, 0));
    Dbl(At(7, 0));
    EXPECT_EQ(edit.GetSelectedString().str(), u"beta");
    ASSERT_NE(parent.Last(WM_EDIT_DBLCLK), nullptr);
    Up(At(7, 0));
    // A further button-down at the point of the double click takes the whole line. Its line end
    // comes out as CR LF although the text was loaded with LF.
    Down(At(7, 0));
    Up(At(7, 0));
    EXPECT_EQ(edit.GetSelectedString().str(), u"alpha beta\r\n");
}

TEST_F(MouseTest, LineNumberMarginClickSelectsTheLine)
{
    Make(u"one\ntwo\nthree", 320, 160, EOPT_LINENUMBERS);
    // x = 2 lies in the number margin and y = 21 in row 1. The selection runs to the start of row
    // 2 and so takes in the line break.
    Down(MAKELONG(2, 1 + kRowH + 4));
    Up(MAKELONG(2, 1 + kRowH + 4));
    EXPECT_EQ(SelStart(), (POINT{0, 1}));
    EXPECT_EQ(SelEnd(), (POINT{0, 2}));
}

TEST_F(MouseTest, CopyOnSelectCopiesWhenTheButtonIsReleased)
{
    Make(u"copy me", 320, 160, EOPT_COPYONSELECT);
    Down(At(0, 0));
    Move(At(4, 0));
    Move(At(4, 0));
    Up(At(4, 0));
    std::string block;
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    COleDataObject clip;
    ASSERT_TRUE(clip.AttachClipboard());
    ASSERT_TRUE(clip.GetData(CF_UNICODETEXT, &block));
    EXPECT_EQ(clipboard_block_text(block), u"copy");
}

TEST_F(MouseTest, DoubleClickOnALinkOpensItAndMailGetsMailto)
{
    Make(u"see www.example.com or a.b@example.com", 640, 160, EOPT_LINKS);
    Down(At(6, 0));
    Up(At(6, 0));
    Dbl(At(6, 0));
    // The mail address starts at column 23, so column 25 lies inside it.
    Down(At(25, 0));
    Up(At(25, 0));
    Dbl(At(25, 0));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], u"http://www.example.com");
    EXPECT_EQ(opened[1], u"mailto:a.b@example.com");
}

TEST_F(MouseTest, ClickInsideSelectionWithoutDragPlacesTheCaret)
{
    Make(u"abcdef", 320, 160, EOPT_DRAGDROP);
    edit.SetSelection(1, 0, 5, 0, FALSE);
    // The runner reports at once that nothing was dropped, which is how a click without a drag
    // looks to the control. The caret is therefore placed before any button-up arrives.
    drag_drop_set_runner([](const COleDataObject&, DROPEFFECT) { return DROPEFFECT_NONE; });
    Down(At(3, 0));
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(Caret(), (POINT{3, 0}));
}

TEST_F(MouseTest, DraggingWithinTheTextMovesOrCopies)
{
    Make(u"abc XY def", 320, 160, EOPT_DRAGDROP);
    edit.SetSelection(4, 0, 6, 0, FALSE);
    // The drag drops at column 10 (the end) with a move.
    drag_drop_set_runner([this](const COleDataObject& data, DROPEFFECT) {
        // The drop happens while the button-down is still being handled. Column 10 counts in the
        // text before the move; once "XY" is taken out, the insertion lands at column 8. The
        // parameter `data` hides the fixture's member of that name.
        EXPECT_TRUE(edit.DropText(const_cast<COleDataObject*>(&data), DROPEFFECT_MOVE,
                                  LOWORD(At(10, 0)), HIWORD(At(10, 0))));
        return DROPEFFECT_MOVE;
    });
    Down(At(5, 0));
    EXPECT_EQ(AllText(data), u"abc  defXY");
    EXPECT_EQ(edit.GetSelectedString().str(), u"XY");

    // A drop onto the dragged selection itself does nothing.
    data.m_disp.m_dragSource = 1;
    // The moved "XY" now covers columns 8 to 10, so column 9 is inside the dragged selection.
    EXPECT_FALSE(DropAt(u"XY", u"FALSE", DROPEFFECT_MOVE, 9, 0));
    data.m_disp.m_dragSource = 0;

    // Copy: the selection stays and a copy lands at the drop point.
    edit.SetSelection(0, 0, 3, 0, FALSE);
    data.m_disp.m_dragSource = 1;
    EXPECT_TRUE(DropAt(u"abc", u"FALSE", DROPEFFECT_COPY, 5, 0));
    data.m_disp.m_dragSource = 0;
    EXPECT_EQ(AllText(data), u"abc  abcdefXY");
}

TEST_F(MouseTest, ForeignAnsiTextAndBoxDrops)
{
    Make(u"12345\n12345", 320, 160, EOPT_ACCEPTDROP);
    QMimeData mime;
    // The data object carries CF_TEXT alone, so the control has to fall back from Unicode to the
    // ANSI form.
    clipboard_put_block(&mime, CF_TEXT, std::string("ansi"));
    COleDataObject ansi;
    ansi.Attach(&mime);
    LPARAM p = At(1, 0);
    EXPECT_TRUE(edit.DropText(&ansi, DROPEFFECT_COPY, LOWORD(p), HIWORD(p)));
    EXPECT_EQ(AllText(data), u"1ansi2345\n12345");

    EXPECT_TRUE(DropAt(u"a\nb\n", u"TRUE", DROPEFFECT_COPY, 2, 1));
    // The box goes in column by column: "a" at column 2 of the last row, and "b" on a new row
    // padded with two spaces to the same column.
    EXPECT_EQ(AllText(data), u"1ansi2345\n12a345\n  b");
    EXPECT_TRUE(data.m_disp.m_boxSel);

    // Clearing the options removes EOPT_ACCEPTDROP, and the drop is refused.
    edit.SetOptions(0);
    EXPECT_FALSE(DropAt(u"no", nullptr, DROPEFFECT_COPY, 0, 0));
}
