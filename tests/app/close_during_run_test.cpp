// Closing while a statement runs: every road that closes a document or the program (the window
// manager's close of the main window, Ctrl+F4, the close, close-all and exit commands) is
// refused without a question, in the run's first moment (its dialog not shown yet) and once
// 実行中 shows; the run then ends by its cancel key and the document is still there.
#include "document/pevrane_doc.h"

#include "desktop_keys.h"
#include "running_app_fixture.h"

#include "app/main_frame.h"
#include "platform/base/message_box.h"
#include "platform/base/modal.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/wnd_impl.h"
#include "support/modal_deadline.h"
#include "support/pump_events.h"
#include "support/u16.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kCancelDlgShowTimer = 1;
const char16_t kLongStatement[] = u"select ocilite_sleep(30) from dual";
const char16_t kCancelQuestion[] = u"キャンセルしますか？";

struct CloseRoad {
    const char* name;
    std::function<void(CMainFrame*)> take;
};

// To the focused control, else to the active window itself (the execution dialog focuses none).
void PressOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr)
        target = QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
}

// A person's: the window manager (the close box, Alt+F4) and the document's close key.
const CloseRoad kPersonRoads[] = {
    {"window manager close",
     [](CMainFrame* frame) { frame->GetWidget()->window()->windowHandle()->close(); }},
    {"Ctrl+F4", [](CMainFrame*) { PressOnFocus(Qt::Key_F4, Qt::ControlModifier); }},
};
// The commands that close, as a menu, a macro or a posted message deliver them.
const CloseRoad kCommandRoads[] = {
    {"file close", [](CMainFrame* frame) { frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0); }},
    {"close all", [](CMainFrame* frame) { frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE_ALL, 0); }},
    {"exit", [](CMainFrame* frame) { frame->SendMessage(WM_COMMAND, ID_APP_EXIT, 0); }},
};

class CloseDuringRunTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartLoggedIn();
        m_frame = m_app->MainFrame();
        m_frame->ShowWindow(SW_SHOW);
        m_doc = ActiveDoc();
        ASSERT_NE(m_doc, nullptr);
    }

    // Runs a long statement, takes road in its first moment and again once 実行中 shows, then
    // cancels the run with Esc; nothing closed and nothing asked but the cancel question.
    void CloseWhileRunning(const CloseRoad& road)
    {
        SCOPED_TRACE(road.name);
        // A person's keys in the run's first moment go to the main window, which has them.
        QWidget* main = m_frame->GetWidget()->window();
        main->activateWindow();
        ASSERT_TRUE(PumpEventsUntil([main] { return main->isActiveWindow(); }));
        bool hiddenMoment = false;
        bool shownMoment = false;
        QTimer::singleShot(0, [&] {
            CWnd* running = RunningDialog();
            ASSERT_NE(running, nullptr);
            hiddenMoment = m_doc->IsRunning() != 0 && !running->IsWindowVisible();
            road.take(m_frame);
            running->SetTimer(kCancelDlgShowTimer, 1);
            ASSERT_TRUE(PumpEventsUntil([running] { return running->IsWindowVisible() != FALSE; }));
            running->GetWidget()->activateWindow();
            PumpEventsUntil([running] { return running->GetWidget()->isActiveWindow(); },
                            std::chrono::seconds(5));
            shownMoment = m_doc->IsRunning() != 0;
            road.take(m_frame);
            PressOnFocus(Qt::Key_Escape, {});
        });
        // The run's cancel key asks first; anything else asked is a close that went ahead.
        std::vector<std::u16string> asked;
        const ModalAnswerer previous = SetModalAnswerer([&](ModalRequest& request) {
            if (request.text == kCancelQuestion)
                return IDOK;
            asked.push_back(request.text);
            return IDNO;
        });
        {
            ModalDeadline deadline;
            RunInEditor(kLongStatement);
        }
        SetModalAnswerer(previous);
        EXPECT_TRUE(hiddenMoment);
        EXPECT_TRUE(shownMoment);
        for (const std::u16string& text : asked)
            ADD_FAILURE() << "asked: " << to_utf8(text);
        ASSERT_EQ(ActiveDoc(), m_doc) << "the running document stays open";
        EXPECT_TRUE(m_frame->GetWidget()->window()->isVisible());
        EXPECT_EQ(m_doc->IsRunning(), 0);
        EXPECT_EQ(to_utf8(m_doc->m_sqlText.GetAllText().GetString()), to_utf8(kLongStatement));
    }

    CMainFrame* m_frame = nullptr;
    CPevraneDoc* m_doc = nullptr;
};

TEST_F(CloseDuringRunTest, PersonsCloseIsRefusedWhileARunWorks)
{
    for (const CloseRoad& road : kPersonRoads)
        CloseWhileRunning(road);
}

TEST_F(CloseDuringRunTest, CloseCommandsAreRefusedWhileARunWorks)
{
    for (const CloseRoad& road : kCommandRoads)
        CloseWhileRunning(road);
}

} // namespace
