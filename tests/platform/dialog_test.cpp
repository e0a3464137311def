/*
 * Runs modal dialogs built in code and checks how they end, how an answerer plays them and where
 * the keyboard focus goes. A dialog here fills in its template in the constructor and creates its
 * controls while it opens. What has to happen inside the modal loop is posted from there, so it
 * waits in the queue until DoModal is dispatching messages. The focus tests use this by posting
 * WM_USER to themselves, looking at or moving the focus in WindowProc, and then calling EndDialog.
 * The answerer tests have no such message: ModalRequest fields carry the edit and check box both
 * ways.
 */
#include "platform/ui/dialog.h"

#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "support/modal_deadline.h"
#include "support/modal_recorder.h"
#include "support/qt_app.h"

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A dialog made in code with one button; the test's message arrives through the modal loop.
class ButtonDlg : public CDialog {
public:
    explicit ButtonDlg(UINT message, WPARAM wParam) : m_message(message), m_wParam(wParam)
    {
        m_dlgTemplate.cx = 100;
        m_dlgTemplate.cy = 40;
        m_dlgTemplate.title = u"t";
        // The dialog is built from this pointer, and the template is a member so that it lasts as
        // long as the dialog does.
        m_template = &m_dlgTemplate;
    }
    CButton button;
    bool found = false;

protected:
    BOOL OnInitDialog() override
    {
        button.Create(u"OK", WS_VISIBLE, CRect(5, 5, 60, 25), this, 1234);
        // Looking up the id must give back the very object that created the control, not a
        // temporary wrapper for it.
        found = GetDlgItem(1234) == &button;
        // Posted and not sent: the dialog is still opening, and the message must be what ends the
        // loop once it runs.
        PostMessage(m_message, m_wParam, 0);
        return TRUE;
    }

private:
    DialogTemplate m_dlgTemplate;
    UINT m_message;
    WPARAM m_wParam;
};

TEST(DialogTest, ModalLoopEndsWithTheCommandOrKeyThatClosedIt)
{
    EnsureTestApplication();
    struct Case {
        UINT message;
        WPARAM wParam;
        INT_PTR result;
    };
    // The messages go to the dialog itself. Enter ends it like the OK command, while Esc,
    // Ctrl+Break and closing the window all count as Cancel.
    const Case kCases[] = {
        {WM_COMMAND, IDOK, IDOK},          {WM_COMMAND, IDCANCEL, IDCANCEL},
        {WM_KEYDOWN, VK_RETURN, IDOK},     {WM_KEYDOWN, VK_ESCAPE, IDCANCEL},
        {WM_KEYDOWN, VK_CANCEL, IDCANCEL}, // Ctrl+Break, as Esc
        {WM_CLOSE, 0, IDCANCEL},
    };
    for (const Case& c : kCases) {
        ButtonDlg dlg(c.message, c.wParam);
        ModalDeadline deadline;
        EXPECT_EQ(dlg.DoModal(), c.result) << c.message << " " << c.wParam;
        EXPECT_TRUE(dlg.found);
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
}

TEST(DialogTest, ButtonClickSendsCommandWithItsId)
{
    EnsureTestApplication();
    // The button is the dialog's only way out here: a click on it must reach OnCommand.
    class ClickDlg : public ButtonDlg {
    public:
        // WM_NULL does nothing, so the message the base class posts cannot close the dialog.
        ClickDlg() : ButtonDlg(WM_NULL, 0) {}
        UINT clicked = 0;

    protected:
        BOOL OnInitDialog() override
        {
            ButtonDlg::OnInitDialog();
            // A click needs both the press and the release. The point (3, 3) is relative to the
            // button, which is 55 by 20, so both land inside it.
            button.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(3, 3));
            button.PostMessage(WM_LBUTTONUP, 0, MAKELONG(3, 3));
            return TRUE;
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // A WM_COMMAND from a control has the notification code in the high word of wParam and
            // the control's id in the low word, here 1234.
            if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
                clicked = LOWORD(wParam);
                EndDialog(IDOK);
                return 0;
            }
            return ButtonDlg::WindowProc(message, wParam, lParam);
        }
    } click;
    ModalDeadline deadline;
    EXPECT_EQ(click.DoModal(), IDOK);
    EXPECT_EQ(click.clicked, 1234u);
}

// A modal dialog with a number in 1..10 and a check box, for the answerer to play.
class NumberDlg : public CDialog {
public:
    NumberDlg()
    {
        m_page.cx = 100;
        m_page.cy = 40;
        m_page.title = u"数値";
        m_template = &m_page;
    }
    // The value shown in the first round, and the one that must survive a cancel.
    int m_number = 3;
    int m_flag = 0;

protected:
    void OnCreateControls() override
    {
        m_edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 50, 20), this, 10);
        m_check.Create(u"c", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 20, 50, 40), this, 11);
    }
    void DoDataExchange(CDataExchange* dx) override
    {
        // The answerer meets these controls as the fields "ctrl10" and "ctrl11". Reading 50 stops
        // at the range check, before the check box is read.
        DDX_Text(dx, 10, m_number);
        DDV_MinMaxInt(dx, m_number, 1, 10);
        DDX_Check(dx, 11, m_flag);
    }

private:
    DialogTemplate m_page;
    CEdit m_edit;
    CButton m_check;
};

TEST(DialogTest, AnswererPlaysTheUserUntilTheDialogEnds)
{
    EnsureTestApplication();
    NumberDlg dlg;
    std::vector<std::u16string> numbersShown;
    int messages = 0;
    ModalRecorder recorder;
    // One answerer serves both kinds of request: the dialog itself and the message box raised when
    // its number is refused. They are told apart by kind, as the message box has no number to
    // record.
    SetModalAnswerer([&](ModalRequest& request) {
        if (request.kind == "MessageBox") {
            ++messages;
            return IDOK;
        }
        EXPECT_EQ(request.title, u"数値");
        numbersShown.push_back(request.fields["ctrl10"]);
        // The first round answers 50, which is above 10 and refused, so the dialog asks again. The
        // second answers 7 and ends it.
        request.fields["ctrl10"] = numbersShown.size() == 1 ? u"50" : u"7";
        request.fields["ctrl11"] = u"1";
        return IDOK;
    });
    ModalDeadline deadline;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The refused 50 stayed in the edit for the second round.
    EXPECT_EQ(numbersShown, (std::vector<std::u16string>{u"3", u"50"}));
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(dlg.m_number, 7);
    EXPECT_EQ(dlg.m_flag, 1);
}

TEST(DialogTest, AnswererThatNeverEndsTheDialogGetsItCancelled)
{
    EnsureTestApplication();
    NumberDlg dlg;
    int rounds = 0;
    ModalRecorder recorder;
    SetModalAnswerer([&](ModalRequest&) {
        ++rounds;
        return 11; // the check box: a click that closes nothing
    });
    ModalDeadline deadline;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Each answer clicks the check box and leaves the dialog open, so it is asked again until the
    // limit on answers is reached and it is cancelled. A cancel reads nothing back, so m_number
    // keeps its 3.
    EXPECT_EQ(rounds, kMaxModalAnswers);
    EXPECT_EQ(dlg.m_number, 3);
}

} // namespace

namespace {

enum class Kind { List, Button, Edit, ReadOnlyEdit, Combo };

// A dialog of tab stops of the given kinds, ids 100 on, that notes where the keys are once it runs.
class FieldsDlg : public CDialog {
public:
    explicit FieldsDlg(std::vector<Kind> kinds) : m_kinds(std::move(kinds))
    {
        m_page.cx = 200;
        m_page.cy = 200;
        m_page.title = u"欄";
        m_template = &m_page;
    }
    // Stays 0 if none of the controls has the focus; the ids start at 100, so the two cannot be
    // confused.
    UINT m_keys = 0; // the id of the control that has the keys

protected:
    void OnCreateControls() override
    {
        constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
        for (size_t i = 0; i < m_kinds.size(); ++i) {
            const CRect rect(0, static_cast<int>(i) * 30, 100, static_cast<int>(i) * 30 + 25);
            const UINT id = 100 + static_cast<UINT>(i);
            // The vector owns the controls through pointers, so a control keeps its address while
            // the vector grows. Child windows refer to these objects, so they must not move. The
            // reference itself is good only until the next emplace_back.
            auto& control = m_controls.emplace_back();
            switch (m_kinds[i]) {
            case Kind::List:
                control = std::make_unique<CListBox>();
                // Create differs from class to class, so it is called through the concrete type
                // and not through CWnd.
                static_cast<CListBox*>(control.get())->Create(kTab, rect, this, id);
                break;
            case Kind::Button:
                control = std::make_unique<CButton>();
                static_cast<CButton*>(control.get())->Create(u"b", kTab, rect, this, id);
                break;
            case Kind::Edit:
            case Kind::ReadOnlyEdit:
                control = std::make_unique<CEdit>();
                static_cast<CEdit*>(control.get())
                    ->Create(kTab | (m_kinds[i] == Kind::ReadOnlyEdit ? ES_READONLY : 0), rect,
                             this, id);
                break;
            case Kind::Combo:
                control = std::make_unique<CComboBox>();
                static_cast<CComboBox*>(control.get())->Create(kTab | CBS_DROPDOWN, rect, this, id);
                break;
            }
        }
        // Posted while the controls are being made, so it is handled only after the dialog has
        // opened and chosen its first focus.
        PostMessage(WM_USER, 0, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            // Asks the dialog's own widget for its focus child, which Qt keeps even when the
            // window is not the active one.
            QWidget* focus = GetWidget()->focusWidget();
            // The focus may sit on a widget inside a control, such as the line edit of an editable
            // combo box, so an ancestor counts as a match as well.
            for (const auto& control : m_controls)
                if (focus != nullptr &&
                    (control->GetWidget() == focus || control->GetWidget()->isAncestorOf(focus)))
                    m_keys = static_cast<UINT>(control->GetDlgCtrlID());
            EndDialog(IDOK);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    DialogTemplate m_page;
    std::vector<Kind> m_kinds;
    std::vector<std::unique_ptr<CWnd>> m_controls;
};

} // namespace

// A dialog opens with the keys in its first box to type into, past lists and buttons before it;
// without one, on its first tab stop.
TEST(DialogTest, KeysStartInTheFirstFieldElseTheFirstTabStop)
{
    EnsureTestApplication();
    // Ids follow the position in the list. In the second case the combo box can be typed into and
    // wins at 101. In the third the read-only edit does not count as a box to type into, so the
    // focus falls back to the list at 100.
    const struct {
        std::vector<Kind> kinds;
        UINT keys;
    } kCases[] = {
        {{Kind::List, Kind::Button, Kind::Edit}, 102},
        {{Kind::Button, Kind::Combo, Kind::Edit}, 101},
        {{Kind::List, Kind::ReadOnlyEdit, Kind::Button}, 100},
        {{Kind::Edit, Kind::List}, 100},
    };
    for (const auto& c : kCases) {
        FieldsDlg dialog(c.kinds);
        ModalDeadline deadline;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_keys, c.keys);
    }
}

namespace {

// A box, a group of three radio buttons of which the last is chosen, and a push button; the
// steps run inside the dialog's loop.
class RadioGroupDlg : public CDialog {
public:
    RadioGroupDlg()
    {
        m_page.cx = 200;
        m_page.cy = 200;
        m_page.title = u"選択";
        m_template = &m_page;
    }
    CEdit box;
    CButton first, second, third, push;
    // Must be set before DoModal, since calling an empty std::function throws. It runs once, and
    // the dialog ends after it even if it returned early.
    std::function<void()> steps;
    // Every button of the group a tab stop, as some dialogs make them, the second one chosen.
    bool allTabStops = false;

protected:
    void OnCreateControls() override
    {
        constexpr DWORD kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
        box.Create(WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 25), this, 100);
        // The group runs from this WS_GROUP to the one on the push button. Without the second
        // mark, the push button would count as part of the radio group.
        first.Create(u"1", kRadio | WS_GROUP | WS_TABSTOP, CRect(0, 30, 100, 50), this, 101);
        // Either the first button alone is a tab stop, or all three are. Tab has to stop once in
        // the group both ways.
        const DWORD others = allTabStops ? kRadio | WS_TABSTOP : kRadio;
        second.Create(u"2", others, CRect(0, 50, 100, 70), this, 102);
        third.Create(u"3", others, CRect(0, 70, 100, 90), this, 103);
        push.Create(u"b", WS_VISIBLE | WS_TABSTOP | WS_GROUP, CRect(0, 100, 100, 125), this, 104);
        (allTabStops ? second : third).SetCheck(BST_CHECKED);
        PostMessage(WM_USER, 0, 0);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            steps();
            EndDialog(IDOK);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    DialogTemplate m_page;
};

} // namespace

// Tab and Shift+Tab, as a person presses them, reach a radio group at its chosen button, not at
// the group's first one, and leave it at once.
TEST(DialogTest, TabReachesARadioGroupAtItsChosenButton)
{
    EnsureTestApplication();
    for (const bool allTabStops : {false, true}) {
        SCOPED_TRACE(allTabStops ? "every button a tab stop" : "the first button the stop");
        RadioGroupDlg dialog;
        dialog.allTabStops = allTabStops;
        std::vector<CWnd*> visited;
        dialog.steps = [&] {
            // Starts from a known place, ahead of the group, whatever control got the focus when
            // the dialog opened.
            dialog.GotoDlgCtrl(&dialog.box);
            // Two steps forward and two back: box to the chosen button, on to the push button,
            // back to the chosen button, back to the box.
            for (Qt::KeyboardModifiers keys :
                 {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier}) {
                // Looked up again for each press, because the previous one moved the focus and a
                // key has to go to the widget that has it now. If there is none, visited stays
                // shorter than the four expected entries and the comparison fails.
                QWidget* focus = dialog.GetWidget()->focusWidget();
                if (focus == nullptr)
                    return;
                QTest::keyClick(focus, Qt::Key_Tab, keys);
                visited.push_back(CWnd::GetFocus());
            }
        };
        ModalDeadline deadline;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        CButton* chosen = allTabStops ? &dialog.second : &dialog.third;
        const std::vector<CWnd*> expected = {chosen, &dialog.push, chosen, &dialog.box};
        EXPECT_EQ(visited, expected);
        // Passing through the group with Tab must not change the choice, neither by unticking the
        // chosen button nor by ticking the first.
        EXPECT_EQ(chosen->GetCheck(), BST_CHECKED);
        EXPECT_EQ(dialog.first.GetCheck(), BST_UNCHECKED);
    }
}
