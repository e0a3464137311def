/*
 * Checks how window messages cross threads and how polled key state works. Worker threads post or
 * send to a window of the UI thread while the test runs a Qt event loop, and the window's handler
 * doubles a number, appends to a list or ends the loop. A worker that sends is blocked until the
 * UI thread answers, so the loop must run before the worker is joined. The key state is shared by
 * the whole program, so the tests that use it clear it first.
 */
#include "platform/ui/message_queue.h"

#include "platform/base/key_state.h"
#include "recording_wnd.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr UINT WM_TEST_DOUBLE = WM_USER + 1;
constexpr UINT WM_TEST_APPEND = WM_USER + 2;
constexpr UINT WM_TEST_DONE = WM_USER + 3;

class MessageQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wnd.answer = [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
            switch (message) {
            case WM_TEST_DOUBLE:
                // Notes which thread the handler runs on, by comparing it with the thread the
                // application object lives in.
                onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                *result = static_cast<LRESULT>(wParam * 2);
                return true;
            case WM_TEST_APPEND:
                appended.push_back(static_cast<int>(lParam));
                return true;
            case WM_TEST_DONE:
                loop.quit();
                return true;
            default:
                return false;
            }
        };
        ASSERT_TRUE(wnd.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
    }

    // Runs the UI loop until the window gets WM_TEST_DONE; false when it never came.
    bool RunUntilDone()
    {
        bool timedOut = false;
        // A lost WM_TEST_DONE would otherwise keep the loop running for good, so after ten seconds
        // the timer ends it and the caller gets false.
        QTimer::singleShot(10000, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        loop.exec();
        return !timedOut;
    }

    QApplication& app = EnsureTestApplication(); // before the members that need it
    RecordingWnd wnd;
    QEventLoop loop;
    bool onUiThread = false;
    std::vector<int> appended;
};

TEST_F(MessageQueueTest, WorkerSendWaitsForTheUiThreadAndGetsItsResult)
{
    HWND hwnd = wnd.m_hWnd;
    LRESULT fromWorker = 0;
    std::thread worker([&] {
        fromWorker = SendMessage(hwnd, WM_TEST_DOUBLE, 21, 0);
        PostMessage(hwnd, WM_TEST_DONE, 0, 0);
    });
    bool done = RunUntilDone();
    // The join comes before the assertion, because a fatal assertion returns and destroying a
    // thread not yet joined ends the program. It also makes sure fromWorker has been written.
    worker.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(fromWorker, 42);
    EXPECT_TRUE(onUiThread);
    // On the UI thread the send is a direct call.
    EXPECT_EQ(wnd.SendMessage(WM_TEST_DOUBLE, 5), 10);
}

TEST_F(MessageQueueTest, PostedMessagesArriveInTheOrderPosted)
{
    HWND hwnd = wnd.m_hWnd;
    wnd.PostMessage(WM_TEST_APPEND, 0, -1);
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            PostMessage(hwnd, WM_TEST_APPEND, 0, i);
        // The send must not overtake the 200 posts ahead of it. With the -1 posted first, the
        // window gets -1, 0 to 199 and 200: 202 values, where entry i holds i - 1.
        SendMessage(hwnd, WM_TEST_APPEND, 0, 200);
        PostMessage(hwnd, WM_TEST_DONE, 0, 0);
    });
    bool done = RunUntilDone();
    worker.join();
    ASSERT_TRUE(done);
    ASSERT_EQ(appended.size(), 202u);
    for (int i = 0; i < 202; ++i)
        EXPECT_EQ(appended[i], i - 1);
}

TEST_F(MessageQueueTest, MessagesToAGoneWindowAreRefused)
{
    RecordingWnd other;
    ASSERT_TRUE(other.Create(nullptr, nullptr, WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    HWND stale = other.m_hWnd;
    other.DestroyWindow();
    EXPECT_FALSE(IsWindow(stale));
    EXPECT_FALSE(PostMessage(stale, WM_TEST_APPEND, 0, 1));
    // Starts at -1 so that the 0 expected below must come from SendMessage.
    LRESULT result = -1;
    std::thread worker([&] { result = SendMessage(stale, WM_TEST_DOUBLE, 1, 0); });
    // No loop runs here, so the send to the destroyed window has to return without waiting for the
    // UI thread.
    worker.join();
    EXPECT_EQ(result, 0);
}

TEST_F(MessageQueueTest, InputOnlyPumpSeesEscAndHoldsEverythingElseBack)
{
    key_state_clear();
    wnd.PostMessage(WM_TEST_APPEND, 0, 7);
    QWidget* client = wnd.GetClientWidget();
    QCoreApplication::postEvent(
        client, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b"));
    // The pump takes the Esc press into the key state but leaves the posted message waiting; it
    // arrives once the real loop runs below.
    key_state_pump();
    EXPECT_TRUE(GetAsyncKeyState(VK_ESCAPE) & 0x8000);
    EXPECT_TRUE(appended.empty());
    EXPECT_EQ(wnd.Last(WM_KEYDOWN), nullptr); // the key was for the wait, not the window

    wnd.PostMessage(WM_TEST_DONE);
    ASSERT_TRUE(RunUntilDone());
    EXPECT_EQ(appended, std::vector<int>{7});
    key_state_clear();
}

TEST(KeyState, TestsSetKeysAndUnknownCodesReadAsUp)
{
    key_state_clear();
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    key_state_set(VK_SHIFT, true);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0x8000);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0x8000);
    key_state_set(VK_SHIFT, false);
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT), 0);
    // Codes outside the key range, below or above, read as a key that is up.
    EXPECT_EQ(GetAsyncKeyState(-1), 0);
    EXPECT_EQ(GetAsyncKeyState(4096), 0);
}

TEST(KeyState, ATapBetweenTwoPollsIsSeenOnceByTheNextPoll)
{
    key_state_clear();
    key_state_set(VK_ESCAPE, true);
    key_state_set(VK_ESCAPE, false);
    EXPECT_EQ(GetKeyState(VK_ESCAPE), 0); // the key is up and has no toggle
    // The low bit reports a press since the last poll, and reading it clears it, so the next poll
    // gives 0.
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0x0001);
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
    key_state_set(VK_ESCAPE, true);
    // The return type is signed and the top bit makes it negative, so it is cast before the
    // comparison. The first poll has both the down bit and the pressed bit; the second keeps only
    // the down bit.
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)), 0x8001u);
    EXPECT_EQ(static_cast<unsigned short>(GetAsyncKeyState(VK_ESCAPE)), 0x8000u);
    key_state_clear();
}

} // namespace
