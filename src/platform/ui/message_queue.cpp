// One FIFO of queued messages drained on the UI thread, one item per wake-up event, so that
// posted messages keep their order even when some are held back during an input-only pump.
#include "platform/ui/message_queue.h"

#include "platform/base/key_state.h"
#include "platform/ui/key_state_filter.h"
#include "platform/ui/messages.h"
#include "platform/ui/typed_ahead.h"
#include "platform/ui/win_app.h"
#include "platform/ui/wnd_impl.h"
#include "platform/ui/x11_held_keys.h"
#include "platform/ui/x11_keyboard.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// A worker's send waiting for its answer.
struct SendReply {
    std::mutex lock;
    std::condition_variable done_cv;
    bool done = false;
    bool ran = false;
    LRESULT result = 0;

    // ran is false when the program shut down before the call could run.
    void Finish(LRESULT value, bool has_run = true)
    {
        std::lock_guard<std::mutex> guard(lock);
        result = value;
        ran = has_run;
        done = true;
        done_cv.notify_all();
    }
};

// A window message, or any call a worker wants run on the UI thread, bound into one call.
struct QueuedCall {
    std::function<LRESULT()> run;
    std::shared_ptr<SendReply> reply;
};

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::mutex g_queue_lock;
std::condition_variable g_queue_cv;
std::deque<QueuedCall> g_queue;
bool g_shutting_down = false;
std::atomic<QObject*> g_dispatcher{nullptr};
std::atomic<QThread*> g_ui_thread{nullptr};
bool g_in_pump = false;
bool g_in_dispatch = false; // the event loop runs a queued call
int g_held_wakes = 0;
constexpr int kIdleAfterQueuedCallMs = 100;

void FailPendingSends()
{
    std::deque<QueuedCall> pending;
    {
        std::lock_guard<std::mutex> guard(g_queue_lock);
        g_shutting_down = true;
        pending.swap(g_queue);
    }
    for (auto& item : pending)
        if (item.reply)
            item.reply->Finish(0, false);
}

void DispatchOne()
{
    if (g_in_pump) {
        ++g_held_wakes;
        return;
    }
    QueuedCall item;
    {
        std::lock_guard<std::mutex> guard(g_queue_lock);
        if (g_queue.empty())
            return;
        item = std::move(g_queue.front());
        g_queue.pop_front();
    }
    g_in_dispatch = true;
    LRESULT result = item.run();
    g_in_dispatch = false;
    if (item.reply)
        item.reply->Finish(result);
    // What a worker reports (its end above all) changes what the menus and buttons offer, with
    // no key or click to follow: an idle update comes, at most a few times a second.
    if (CWinApp* app = AfxGetApp())
        app->RequestIdle(kIdleAfterQueuedCallMs);
}

class MessageDispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kWakeEvent)
            return QObject::event(e);
        DispatchOne();
        return true;
    }
};

bool Enqueue(QueuedCall item)
{
    QObject* dispatcher = g_dispatcher.load();
    if (dispatcher == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> guard(g_queue_lock);
        if (g_shutting_down)
            return false;
        g_queue.push_back(std::move(item));
    }
    g_queue_cv.notify_all();
    QCoreApplication::postEvent(dispatcher, new QEvent(kWakeEvent));
    return true;
}

// The wait of a long operation on the UI thread: let input reach the key table, hold back the
// rest so that no handler runs in the middle of the operation.
void PumpInputOnly()
{
    if (!IsUiThread() || g_in_pump)
        return;
    g_in_pump = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    g_in_pump = false;
    QObject* dispatcher = g_dispatcher.load();
    for (; g_held_wakes > 0; --g_held_wakes)
        QCoreApplication::postEvent(dispatcher, new QEvent(kWakeEvent));
    RepaintHeldWindows();
}

// Looks the window up when the message is handled: it may have gone since it was queued.
std::function<LRESULT()> WindowCall(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return [=] {
        CWnd* wnd = CWnd::FromHandle(hwnd);
        return wnd ? DispatchToWindow(wnd, message, wParam, lParam) : LRESULT{0};
    };
}

bool IsKeyMessage(UINT message)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_IME_CHAR:
        return true;
    default:
        return false;
    }
}

} // namespace

void InitWindowLayer()
{
    if (g_dispatcher.load() != nullptr)
        return;
    QCoreApplication* app = QCoreApplication::instance();
    g_ui_thread.store(app->thread());
    // Lives as long as the process: workers may still post after the application object ends.
    g_dispatcher.store(new MessageDispatcher);
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { FailPendingSends(); });
    InstallKeyStateFilter();
    key_state_set_pump(&PumpInputOnly);
    InstallX11KeyboardReader();
    InstallX11HeldKeys();
}

void OpenMessageQueue()
{
    std::lock_guard<std::mutex> guard(g_queue_lock);
    g_shutting_down = false;
}

bool IsUiThread()
{
    QThread* ui = g_ui_thread.load();
    return ui != nullptr && QThread::currentThread() == ui;
}

bool InInputOnlyPump()
{
    return g_in_pump;
}

void WaitServingQueuedCalls(const std::function<bool()>& done)
{
    constexpr auto kPoll = std::chrono::milliseconds(5);
    while (!done()) {
        QueuedCall item;
        {
            std::unique_lock<std::mutex> guard(g_queue_lock);
            if (g_queue.empty()) {
                g_queue_cv.wait_for(guard, kPoll);
                continue;
            }
            item = std::move(g_queue.front());
            g_queue.pop_front();
        }
        LRESULT result = item.run();
        if (item.reply)
            item.reply->Finish(result);
    }
}

bool RunOnUiThread(const std::function<LRESULT()>& call, LRESULT* result)
{
    if (IsUiThread()) {
        *result = call();
        return true;
    }
    auto reply = std::make_shared<SendReply>();
    if (!Enqueue({call, reply}))
        return false;
    std::unique_lock<std::mutex> guard(reply->lock);
    reply->done_cv.wait(guard, [&] { return reply->done; });
    if (!reply->ran)
        return false;
    *result = reply->result;
    return true;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsUiThread() && !IsWindow(hwnd))
        return 0;
    LRESULT result = 0;
    RunOnUiThread(WindowCall(hwnd, message, wParam, lParam), &result);
    return result;
}

BOOL PostKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsWindow(hwnd))
        return FALSE;
    // The keys typed after it wait until the message is handled, or dropped with the queue; once
    // handled from the event loop, they go on at once, as the next input would.
    HandedOnKeyQueued();
    auto turn = std::make_shared<bool>(false);
    std::shared_ptr<void> dropped(nullptr, [turn](void*) {
        if (!*turn)
            HandedOnKeyDropped();
    });
    std::function<LRESULT()> call = WindowCall(hwnd, message, wParam, lParam);
    return Enqueue({[call, turn, dropped] {
                        *turn = true;
                        HandedOnKeyRuns();
                        const LRESULT result = call();
                        HandedOnKeyDone(g_in_dispatch);
                        return result;
                    },
                    nullptr})
               ? TRUE
               : FALSE;
}

BOOL PostChosenCommand(HWND hwnd, UINT id)
{
    return PostKeyMessage(hwnd, WM_COMMAND, id, 0);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsUiThread() && IsKeyMessage(message))
        return PostKeyMessage(hwnd, message, wParam, lParam);
    if (!IsWindow(hwnd))
        return FALSE;
    return Enqueue({WindowCall(hwnd, message, wParam, lParam), nullptr}) ? TRUE : FALSE;
}
