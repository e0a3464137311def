#include "platform/ui/dialog.h"

#include "platform/ui/message_queue.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

constexpr UINT WM_WORKER_TICK = WM_APP + 21;
constexpr int kHandledBeforeClose = 50;

// A modeless dialog that deletes itself when its window goes, after a number of worker posts.
class SelfDeletingDlg : public CDialog {
public:
    explicit SelfDeletingDlg(int* handled) : m_handled(handled)
    {
        m_page.cx = 50;
        m_page.cy = 20;
        m_page.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    }
    bool Make() { return CreateModeless(&m_page, nullptr) != FALSE; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_WORKER_TICK) {
            if (++*m_handled == kHandledBeforeClose)
                DestroyWindow();
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void PostNcDestroy() override { delete this; }

private:
    DialogTemplate m_page;
    int* m_handled;
};

TEST(ModelessDialogTest, PostsFromAWorkerAfterTheDialogWentAreDropped)
{
    EnsureTestApplication();
    int handled = 0;
    auto* dlg = new SelfDeletingDlg(&handled);
    ASSERT_TRUE(dlg->Make());
    EXPECT_TRUE(dlg->IsWindowVisible());
    const HWND hwnd = dlg->m_hWnd;
    std::atomic<bool> refused{false};
    std::atomic<int> posted{0};
    std::thread worker([&] {
        // Posts until the window is gone, then a few more at the dead handle.
        for (int extra = 0; extra < 100;) {
            if (::PostMessage(hwnd, WM_WORKER_TICK, 0, 0))
                ++posted;
            else {
                refused = true;
                ++extra;
            }
        }
    });
    QElapsedTimer bound;
    bound.start();
    while (!refused && bound.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    // Everything the worker queued before the window went is handled or dropped now.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(handled, kHandledBeforeClose);
    EXPECT_GE(posted.load(), kHandledBeforeClose);
}

} // namespace
