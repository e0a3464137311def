// A dialog that ends, modal or modeless, gives the keys back to the window that was active when
// it opened and to that window's control that had them, as the platform's dialogs do.
#include "platform/base/message_box.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/dialog.h"

#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/message_queue.h"
#include "support/key_burst.h"
#include "support/modal_deadline.h"
#include "support/pump_events.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

namespace {

constexpr UINT kReturnTestEdit = 101;

// One Cancel button, which has the keys when the dialog opens.
class CancelOnlyDialog : public CDialog {
public:
    CancelOnlyDialog()
    {
        m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        m_dialogTemplate.cx = 120;
        m_dialogTemplate.cy = 40;
        m_dialogTemplate.title = u"keys";
        m_template = &m_dialogTemplate;
    }
    DialogTemplate m_dialogTemplate;

protected:
    void OnCreateControls() override
    {
        m_button.Create(u"Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                        DialogUnitsRect(35, 15, 50, 14), this, IDCANCEL);
    }

private:
    CButton m_button;
};

// One edit, which has the keys when the dialog shows.
class EditOnlyDialog : public CDialog {
public:
    EditOnlyDialog()
    {
        m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
        m_dialogTemplate.cx = 120;
        m_dialogTemplate.cy = 40;
        m_dialogTemplate.title = u"field";
        m_template = &m_dialogTemplate;
    }
    DialogTemplate m_dialogTemplate;
    CEdit m_field;

protected:
    void OnCreateControls() override
    {
        m_field.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, DialogUnitsRect(5, 5, 100, 14), this,
                       kReturnTestEdit + 1);
    }
};

// A window whose command runs a modal dialog, as a menu item's does; its answer is kept.
class CommandOpensModal : public CWnd {
public:
    explicit CommandOpensModal(std::function<INT_PTR(CWnd*)> open) : m_open(std::move(open)) {}
    INT_PTR m_answer = 0;

protected:
    BOOL OnCommand(WPARAM, LPARAM) override
    {
        m_answer = m_open(this);
        return TRUE;
    }

private:
    std::function<INT_PTR(CWnd*)> m_open;
};

class KeysReturnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureTestApplication();
        ASSERT_TRUE(m_window.CreateEx(0, nullptr, u"owner", WS_OVERLAPPED | WS_CAPTION,
                                      CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(m_edit.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 200, 30), &m_window,
                                  kReturnTestEdit));
        m_window.ShowWindow(SW_SHOW);
        m_edit.SetFocus();
        ASSERT_TRUE(PumpEventsUntil([this] { return EditHasKeys(); }));
    }
    void TearDown() override { m_window.DestroyWindow(); }

    bool EditHasKeys() const
    {
        QWidget* focus = QApplication::focusWidget();
        return focus != nullptr &&
               (focus == m_edit.GetWidget() || m_edit.GetWidget()->isAncestorOf(focus));
    }

    CWnd m_window;
    CEdit m_edit;
};

// The dialog is the active window, as the window manager makes it when it shows.
void ActivateDialog(CWnd* dialog)
{
    QWidget* window = dialog->GetWidget()->window();
    window->activateWindow();
    ASSERT_TRUE(PumpEventsUntil([window] { return window->isActiveWindow(); }));
}

// Esc in the dialog, as a person presses it once the dialog has the keys.
void PressEscapeIn(CWnd* dialog)
{
    ActivateDialog(dialog);
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(keys, &press);
}

TEST_F(KeysReturnTest, ModalDialogGivesTheKeysBackWhenItEnds)
{
    CancelOnlyDialog dialog;
    QTimer::singleShot(0, [&dialog] { PressEscapeIn(&dialog); });
    {
        ModalDeadline deadline;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_TRUE(PumpEventsUntil([this] { return EditHasKeys(); }, std::chrono::seconds(10)));
}

// Keys typed with the key that opened the dialog, still queued in the window system for the
// window the dialog then covers, are the dialog's: Return presses its button, and the edit gets
// none of them.
TEST_F(KeysReturnTest, KeysQueuedBeforeAModalDialogShowsAreItsOwn)
{
    QWindow* owner = m_window.GetWidget()->window()->windowHandle();
    QueueKeyFromWindowSystem(owner, Qt::Key_X);
    QueueKeyFromWindowSystem(owner, Qt::Key_Return);
    CancelOnlyDialog dialog;
    // Keys that never reach the dialog leave it open: it is ended another way, so it tells.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&dialog] { dialog.EndDialog(IDABORT); });
    giveUp.start(5000);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_edit.GetWindowText().empty());
}

// F2 chooses the command, as a menu item clicked does: it is posted.
class F2ChoosesCommand : public QObject {
public:
    explicit F2ChoosesCommand(HWND target) : m_target(target) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F2)
            return false;
        PostChosenCommand(m_target, 1);
        return true;
    }

private:
    HWND m_target;
};

// F2 chooses the command that opens a modal dialog, and keys follow in the same burst. The
// dialog's answer, or 0 when the keys never reached it and giveUp had to end it.
INT_PTR AnswerOfChoiceThenKeys(CWnd* window, const std::function<INT_PTR(CWnd*)>& open,
                               const std::function<void()>& giveUp,
                               std::initializer_list<Qt::Key> keys)
{
    CommandOpensModal opener(open);
    if (!opener.CreateEx(0, nullptr, u"", WS_CHILD, CRect(0, 0, 1, 1), window, 0))
        return -1;
    F2ChoosesCommand chooser(opener.m_hWnd);
    QApplication::focusWidget()->installEventFilter(&chooser);
    QWindow* owner = window->GetWidget()->window()->windowHandle();
    QueueKeyFromWindowSystem(owner, Qt::Key_F2);
    for (Qt::Key key : keys)
        QueueKeyFromWindowSystem(owner, key);
    bool gaveUp = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        gaveUp = true;
        giveUp();
    });
    timer.start(5000);
    if (!PumpEventsUntil([&opener] { return opener.m_answer != 0; }))
        return -1;
    return gaveUp ? 0 : opener.m_answer;
}

// Keys typed in one burst after a menu choice, whose command is still queued, wait for the
// command, and the dialog it opens gets them rather than the edit that had the keys.
TEST_F(KeysReturnTest, KeysTypedAfterAMenuChoiceAreTheDialogsItsCommandOpens)
{
    CancelOnlyDialog* open = nullptr;
    const auto runDialog = [&open](CWnd*) {
        CancelOnlyDialog dialog;
        open = &dialog;
        const INT_PTR answer = dialog.DoModal();
        open = nullptr;
        return answer;
    };
    const auto endDialog = [&open] {
        if (open != nullptr)
            open->EndDialog(IDABORT);
    };
    EXPECT_EQ(AnswerOfChoiceThenKeys(&m_window, runDialog, endDialog, {Qt::Key_X, Qt::Key_Return}),
              IDCANCEL);
    EXPECT_TRUE(m_edit.GetWindowText().empty());
}

// The same for a dialog of the toolkit's own, as 表示 → フォント opens: an Esc typed after the
// menu choice cancels it rather than waiting behind it for ever.
TEST_F(KeysReturnTest, EscTypedAfterAMenuChoiceCancelsTheFontDialogItsCommandOpens)
{
    const auto runFontDialog = [](CWnd* owner) {
        CFontDialog dialog(nullptr, CF_SCREENFONTS, owner);
        return dialog.DoModal();
    };
    const auto closeDialog = [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    };
    EXPECT_EQ(AnswerOfChoiceThenKeys(&m_window, runFontDialog, closeDialog, {Qt::Key_Escape}),
              IDCANCEL);
    EXPECT_TRUE(m_edit.GetWindowText().empty());
}

// A modeless dialog the command shows (Grep, from the search menu) has the keys typed after the
// choice from then on, before the window manager has given it the keyboard: the edit that had
// them gets none.
TEST_F(KeysReturnTest, KeysTypedAfterAMenuChoiceAreTheModelessDialogsItShows)
{
    EditOnlyDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless(&dialog.m_dialogTemplate, &m_window));
    CommandOpensModal opener([&dialog](CWnd*) {
        dialog.ShowWindow(SW_SHOW);
        return INT_PTR{IDOK};
    });
    ASSERT_TRUE(opener.CreateEx(0, nullptr, u"", WS_CHILD, CRect(0, 0, 1, 1), &m_window, 0));
    F2ChoosesCommand chooser(opener.m_hWnd);
    QApplication::focusWidget()->installEventFilter(&chooser);
    QWindow* owner = m_window.GetWidget()->window()->windowHandle();
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_X, Qt::Key_Y})
        QueueKeyFromWindowSystem(owner, key);
    EXPECT_TRUE(PumpEventsUntil([&dialog] { return dialog.m_field.GetWindowText() == u"xy"; },
                                std::chrono::seconds(5)));
    EXPECT_EQ(dialog.m_field.GetWindowText(), u"xy");
    EXPECT_EQ(m_edit.GetWindowText(), u"");
    dialog.DestroyWindow();
}

// Questions in a row, as closing several changed documents asks them: keys typed in one burst
// answer each in turn, those typed after the key that ended one going to the next rather than
// with it, and the keys after the last answer to the window below.
TEST_F(KeysReturnTest, KeysTypedAfterAnAnswerGoToTheNextQuestionThenTheWindowBelow)
{
    CancelOnlyDialog* open = nullptr;
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [&open] {
        if (open != nullptr)
            open->EndDialog(IDABORT);
    });
    giveUp.start(5000);
    INT_PTR answers[2] = {};
    for (INT_PTR& answer : answers) {
        CancelOnlyDialog dialog;
        open = &dialog;
        // The burst reaches the first question's window as soon as it shows.
        if (&answer == &answers[0])
            QTimer::singleShot(0, [&dialog] {
                QWindow* window = dialog.GetWidget()->window()->windowHandle();
                for (Qt::Key key : {Qt::Key_Return, Qt::Key_Return, Qt::Key_X})
                    QueueKeyFromWindowSystem(window, key);
            });
        answer = dialog.DoModal();
        open = nullptr;
    }
    EXPECT_EQ(answers[0], IDCANCEL);
    // Return answers the second question: on its button, or on the dialog itself (IDOK) when it
    // comes before the dialog has put the keys on its first control.
    EXPECT_TRUE(answers[1] == IDCANCEL || answers[1] == IDOK)
        << answers[1] << ": the second Return went with the first question";
    EXPECT_TRUE(PumpEventsUntil([this] { return m_edit.GetWindowText() == u"x"; },
                                std::chrono::seconds(5)));
    EXPECT_EQ(m_edit.GetWindowText(), u"x");
}

// A message box takes a button's letter at once: another letter typed right after it neither
// changes the answer nor is lost, but goes to the window below.
TEST_F(KeysReturnTest, AMessageBoxAnswersByTheFirstLetterTyped)
{
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (Qt::Key key : {Qt::Key_N, Qt::Key_Y})
            QueueKeyFromWindowSystem(box->windowHandle(), key);
    });
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            box->close();
    });
    giveUp.start(5000);
    EXPECT_EQ(MessageBox(m_window.m_hWnd, u"save?", u"keys", MB_YESNOCANCEL), IDNO);
    EXPECT_TRUE(PumpEventsUntil([this] { return m_edit.GetWindowText() == u"y"; },
                                std::chrono::seconds(5)));
    EXPECT_EQ(m_edit.GetWindowText(), u"y");
}

// Each road hides the dialog while it has the keys; the dialog is shown again for the next one.
TEST_F(KeysReturnTest, ModelessDialogGivesTheKeysBackHoweverItIsHidden)
{
    const struct {
        const char* road;
        std::function<void(CDialog*)> hide;
    } kRoads[] = {
        {"Esc", [](CDialog* dialog) { PressEscapeIn(dialog); }},
        {"a command hides it",
         [](CDialog* dialog) {
             ActivateDialog(dialog);
             dialog->ShowWindow(SW_HIDE);
         }},
        {"shown again, then Esc",
         [](CDialog* dialog) {
             ActivateDialog(dialog);
             dialog->ShowWindow(SW_HIDE);
             dialog->ShowWindow(SW_SHOW);
             PressEscapeIn(dialog);
         }},
        {"shown again, then hidden by a command",
         [](CDialog* dialog) {
             ActivateDialog(dialog);
             dialog->ShowWindow(SW_HIDE);
             dialog->ShowWindow(SW_SHOW);
             ActivateDialog(dialog);
             dialog->ShowWindow(SW_HIDE);
         }},
    };
    CancelOnlyDialog dialog;
    ASSERT_TRUE(dialog.CreateModeless(&dialog.m_dialogTemplate, &m_window));
    for (const auto& road : kRoads) {
        SCOPED_TRACE(road.road);
        dialog.ShowWindow(SW_SHOW);
        road.hide(&dialog);
        EXPECT_FALSE(dialog.IsWindowVisible());
        EXPECT_TRUE(PumpEventsUntil([this] { return EditHasKeys(); }, std::chrono::seconds(10)));
    }
    dialog.DestroyWindow();
}

} // namespace
