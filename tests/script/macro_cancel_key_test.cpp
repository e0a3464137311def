// A macro's endless loop keeps the window thread busy; its cancel key, pressed as a person
// presses it, still stops it with the interpreter's error: a key the toolkit holds for the
// busy thread, and under an X server (its CTest entry runs this under Xvfb) a key pressed on
// the keyboard itself through the X test extension, also Ctrl+Break for the default cancel key.
#include "scheme_fixture.h"

#include "platform/base/key_state.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/message_queue.h"
#include "support/pump_events.h"
#include "support/qt_app.h"
#include "support/u16.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr char16_t kEndlessLoop[] = u"(let loop () (loop))";
// Only a loop the key failed to stop waits this long.
constexpr auto kBound = std::chrono::seconds(8);

bool RunTool(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
           waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class MacroCancelKeyTest : public SchemeTest {
protected:
    void SetUp() override
    {
        SchemeTest::SetUp();
        EnsureTestApplication();
        InitWindowLayer();
        key_state_clear();
        m_window = std::make_unique<QWidget>();
        m_window->setWindowTitle("macro");
        m_window->show();
        m_window->activateWindow();
        // Keys belong to the window that has the keyboard; the test types where a person would.
        ASSERT_TRUE(PumpEventsUntil([this] { return m_window->isActiveWindow(); }));
    }

    void TearDown() override
    {
        key_state_clear();
        m_window.reset();
        SchemeTest::TearDown();
    }

    // Runs the endless loop with press() done beside it; when the loop still runs after the
    // bound, the key table is set so that it ends, and the result says so.
    std::string RunStoppedBy(const std::function<void()>& press)
    {
        std::mutex lock;
        std::condition_variable ended;
        bool done = false;
        bool rescued = false;
        std::thread beside([&] {
            press();
            std::unique_lock<std::mutex> guard(lock);
            if (!ended.wait_for(guard, kBound, [&] { return done; })) {
                rescued = true;
                key_state_set(ctx->cancel_key, true);
                key_state_set(VK_CONTROL, true);
            }
        });
        const std::string result = to_utf8(Run(kEndlessLoop));
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        ended.notify_all();
        beside.join();
        return rescued ? "not stopped by its key" : result;
    }

    std::unique_ptr<QWidget> m_window;
};

TEST_F(MacroCancelKeyTest, KeyTheToolkitHoldsForTheBusyThreadStopsALoop)
{
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "the X server's keyboard is read there, not the toolkit's queue";
    const struct {
        const char* name;
        UINT cancelKey;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } kCases[] = {
        {"Esc as set by app-set-cancel-key", VK_ESCAPE, Qt::Key_Escape, {}},
        {"Ctrl+Break for the default key", VK_CANCEL, Qt::Key_Pause, Qt::ControlModifier},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        key_state_clear();
        ctx->cancel_key = static_cast<std::uint16_t>(c.cancelKey);
        ctx->cancel_modifiers = 0;
        QCoreApplication::postEvent(m_window.get(),
                                    new QKeyEvent(QEvent::KeyPress, c.key, c.modifiers));
        EXPECT_EQ(RunStoppedBy([] {}), "Error: canceled ");
        EXPECT_EQ(ctx->cancelled, 1);
        QCoreApplication::postEvent(m_window.get(),
                                    new QKeyEvent(QEvent::KeyRelease, c.key, c.modifiers));
        QCoreApplication::processEvents();
    }
}

TEST_F(MacroCancelKeyTest, KeyPressedOnTheXKeyboardStopsALoop)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "needs an X server; its CTest entry runs it under Xvfb";
    const struct {
        const char* name;
        UINT cancelKey;
        const char* keys;
    } kCases[] = {
        {"Esc as set by app-set-cancel-key", VK_ESCAPE, "Escape"},
        {"Ctrl+Break for the default key", VK_CANCEL, "ctrl+Pause"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ctx->cancel_key = static_cast<std::uint16_t>(c.cancelKey);
        ctx->cancel_modifiers = 0;
        bool pressed = false;
        EXPECT_EQ(RunStoppedBy([&] {
                      pressed = RunTool({"xdotool", "keydown", c.keys});
                  }),
                  "Error: canceled ");
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(RunTool({"xdotool", "keyup", c.keys}));
        QCoreApplication::processEvents();
    }
}

} // namespace
