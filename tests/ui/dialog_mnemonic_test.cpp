// A dialog's mnemonics through the toolkit's key events, as a person presses them: Alt+letter
// and the plain letter on a button press a button, check a box, move to a labelled box, cycle
// among controls that share a letter, and leave letters to a box that takes them.
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/key_translate.h"
#include "platform/ui/wnd_impl.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The ids run from 10 to 19 in creation order, which is also the order a mnemonic search walks: a
// shared S goes from kSaveCheck (14) to kSendButton (15) and then round again.
enum MnemonicDlgId : UINT {
    kNameLabel = 10,
    kNameEdit,
    kCaseCheck,
    kRunButton,
    kSaveCheck,
    kSendButton,
    kOffButton,
    kCaptureEdit,
    kShownLabel,
    kShownEdit,
};

// WS_VISIBLE shows the dialog as it is created, which the test needs because it waits for the
// window to become active.
const DialogTemplate kMnemonicTemplate = [] {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    t.cx = 200;
    t.cy = 120;
    t.title = u"mnemonics";
    return t;
}();

class MnemonicDlg : public CDialog {
public:
    // Ids in the order their clicks arrived; an empty list tells a mere move of the focus from a
    // press.
    std::vector<UINT> clicked;

protected:
    void OnCreateControls() override
    {
        // One row each, top to bottom, in the order of the ids.
        auto at = [](int row) { return CRect(0, row * 20, 60, row * 20 + 20); };
        // A label cannot take the keys itself, so its letter goes to the control created next. The
        // edit must therefore stay directly after it.
        m_label.Create(u"名前(&A)", WS_VISIBLE, at(0), this, kNameLabel);
        m_edit.Create(WS_VISIBLE | WS_TABSTOP, at(1), this, kNameEdit);
        m_case.Create(u"区別する(&C)", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                      at(2), this, kCaseCheck);
        m_run.Create(u"実行(&R)", WS_VISIBLE | WS_TABSTOP, at(3), this, kRunButton);
        // This box and the next button both carry S. With two candidates the letter only moves the
        // focus and must neither check nor click.
        m_save.Create(u"保存(&S)", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, at(4),
                      this, kSaveCheck);
        m_send.Create(u"送信(&S)", WS_VISIBLE | WS_TABSTOP, at(5), this,
                      kSendButton);
        m_off.Create(u"無効(&D)", WS_VISIBLE | WS_TABSTOP | WS_DISABLED, at(6),
                     this, kOffButton);
        // A key-capture box: it asks for every key, Alt+letter too.
        m_capture.Create(WS_VISIBLE | WS_TABSTOP, at(7), this, kCaptureEdit);
        // Only the question about wanted keys is answered here; other messages go on to the box's
        // earlier handler, so it still behaves as an edit.
        m_capture.Subclass([this](UINT message, WPARAM wParam, LPARAM lParam) {
            if (message == WM_GETDLGCODE)
                return LRESULT{DLGC_WANTALLKEYS};
            return m_capture.CallPrevious(message, wParam, lParam);
        });
        // A box shown for reading, out of the tab order.
        m_shownLabel.Create(u"表示(&V)", WS_VISIBLE, at(8), this, kShownLabel);
        // Without WS_TABSTOP the box is no destination for its label's letter, so Alt+V leaves the
        // focus where it was.
        m_shown.Create(WS_VISIBLE | ES_READONLY, at(9), this, kShownEdit);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The high word holds the notification code and the low word the control's id. The click
        // is noted before the base class handles it, and edit notifications with other codes are
        // left out.
        if (HIWORD(wParam) == BN_CLICKED)
            clicked.push_back(LOWORD(wParam));
        return CDialog::OnCommand(wParam, lParam);
    }

private:
    CStatic m_label;
    CEdit m_edit;
    CButton m_case;
    CButton m_run;
    CButton m_save;
    CButton m_send;
    CButton m_off;
    CEdit m_capture;
    CStatic m_shownLabel;
    CEdit m_shown;
};

QWidget* KeyWidgetOf(CWnd* wnd)
{
    // An edit takes its keys in an inner editor widget, so an event sent to its client widget
    // would not take the path of real typing.
    if (auto* edit = dynamic_cast<CEdit*>(wnd))
        return edit->GetEditorWidget();
    return wnd->GetClientWidget();
}

void SendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers,
             const QString& text = {})
{
    QKeyEvent event(type, key, modifiers, text);
    // The focus is looked up for each event. When a press moves it, the release goes to the newly
    // focused control, as with a real keyboard. sendEvent returns after handling, so the event can
    // live on the stack.
    QApplication::sendEvent(KeyWidgetOf(CWnd::GetFocus()), &event);
}

// The modifier keys go down before the letter and up after it, as on a keyboard.
void PressWithModifiers(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const std::pair<Qt::KeyboardModifier, Qt::Key> kModifierKeys[] = {
        {Qt::AltModifier, Qt::Key_Alt}, {Qt::ControlModifier, Qt::Key_Control}};
    for (const auto& [modifier, modifierKey] : kModifierKeys)
        if (modifiers & modifier)
            SendKey(QEvent::KeyPress, modifierKey, modifiers);
    // Works for Key_A to Key_Z only, whose values are consecutive: Key_C is 2 past Key_A and gives
    // 'c'.
    const QChar letter(static_cast<char16_t>(u'a' + (key - Qt::Key_A)));
    // Ctrl+letter carries no text, but Alt+letter does. A box that inserted the text of Alt+Q
    // would therefore fail its case.
    const QString text = modifiers & Qt::ControlModifier ? QString() : QString(letter);
    SendKey(QEvent::KeyPress, key, modifiers, text);
    SendKey(QEvent::KeyRelease, key, modifiers, text);
    for (const auto& [modifier, modifierKey] : kModifierKeys)
        if (modifiers & modifier)
            SendKey(QEvent::KeyRelease, modifierKey, {});
}

TEST(DialogMnemonicTest, LettersPressButtonsMoveToLabelledBoxesAndStayInBoxes)
{
    EnsureTestApplication();
    InstallKeyTranslation();
    // Each row gives the starting focus, the keys and the full expected result. The clicked ids
    // are compared in order, caseChecked concerns kCaseCheck alone, and typed is the whole text of
    // kNameEdit. For two Alt+S from the edit, the first lands on kSaveCheck and the second on
    // kSendButton, with no click.
    const struct {
        const char* keys;
        UINT focusAtStart;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> press;
        UINT focusAtEnd;
        std::vector<UINT> clicked;
        bool caseChecked;
        std::u16string typed;
    } kCases[] = {
        {"a letter in the box", kNameEdit, {{Qt::Key_C, {}}}, kNameEdit, {}, false, u"c"},
        {"Alt+C from the box", kNameEdit, {{Qt::Key_C, Qt::AltModifier}}, kCaseCheck,
         {kCaseCheck}, true, u""},
        {"C on a button", kRunButton, {{Qt::Key_C, {}}}, kCaseCheck, {kCaseCheck}, true, u""},
        {"Alt+R clicks where the keys are", kNameEdit, {{Qt::Key_R, Qt::AltModifier}}, kNameEdit,
         {kRunButton}, false, u""},
        {"Alt+A goes to the labelled box", kRunButton, {{Qt::Key_A, Qt::AltModifier}},
         kNameEdit, {}, false, u""},
        {"a shared letter only moves", kNameEdit, {{Qt::Key_S, Qt::AltModifier}}, kSaveCheck, {},
         false, u""},
        {"a shared letter moves on", kNameEdit,
         {{Qt::Key_S, Qt::AltModifier}, {Qt::Key_S, Qt::AltModifier}}, kSendButton, {}, false,
         u""},
        {"a shared letter comes round", kSendButton, {{Qt::Key_S, {}}}, kSaveCheck, {}, false,
         u""},
        {"a disabled button is not pressed", kNameEdit, {{Qt::Key_D, Qt::AltModifier}},
         kNameEdit, {}, false, u""},
        {"an unmarked Alt+letter types nothing", kNameEdit, {{Qt::Key_Q, Qt::AltModifier}},
         kNameEdit, {}, false, u""},
        {"a box that asks for every key keeps Alt+C", kCaptureEdit,
         {{Qt::Key_C, Qt::AltModifier}}, kCaptureEdit, {}, false, u""},
        {"Ctrl+letter is no mnemonic", kRunButton, {{Qt::Key_C, Qt::ControlModifier}},
         kRunButton, {}, false, u""},
        {"a label before a box out of the tab order moves nothing", kNameEdit,
         {{Qt::Key_V, Qt::AltModifier}}, kNameEdit, {}, false, u""},
    };
    for (const auto& c : kCases) {
        // A new dialog for each row, so no check mark, text or click carries over from the row
        // before.
        MnemonicDlg dialog;
        ASSERT_TRUE(dialog.CreateModeless(&kMnemonicTemplate));
        dialog.GetWidget()->activateWindow();
        // Activation comes from the window system some time after the request, so events are
        // handled until it arrives, for at most five seconds.
        PumpEventsUntil([&] { return dialog.GetWidget()->isActiveWindow(); },
                        std::chrono::seconds(5));
        dialog.GotoDlgCtrl(dialog.GetDlgItem(c.focusAtStart));
        for (const auto& [key, modifiers] : c.press)
            PressWithModifiers(key, modifiers);
        // The row's description is printed on failure, since the rows share these four checks.
        EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(c.focusAtEnd)) << c.keys;
        EXPECT_EQ(dialog.clicked, c.clicked) << c.keys;
        EXPECT_EQ(dialog.IsDlgButtonChecked(kCaseCheck) != 0, c.caseChecked) << c.keys;
        EXPECT_EQ(dialog.GetDlgItemText(kNameEdit), c.typed) << c.keys;
        // Closed before the next row opens its own dialog, so two of them never compete for the
        // focus.
        dialog.DestroyWindow();
    }
}

} // namespace
