// Harness: the Scheme reader, evaluator and printer. The input (UTF-8) is a program, evaluated
// in a fresh interpreter whose result is then displayed. Errors are the program's own; a run that
// goes on too long is stopped with the cancel key, as a user would. The procedures that open
// files are taken away first, so that no input can touch the disk.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "harnesses.h"
#include "platform/base/key_state.h"
#include "platform/base/utf8.h"
#include "script/scm_ctx.h"

namespace {

constexpr auto kCancelAfter = std::chrono::milliseconds(500);
// The interpreter's own default cancel key.
constexpr UINT kCancelKey = 3;

// Holds the cancel key down once the time of one input is up.
class CancelTimer {
public:
    CancelTimer() : thread_([this] { run(); }) { thread_.detach(); }
    void arm()
    {
        std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + kCancelAfter;
        armed_ = true;
        cv_.notify_all();
    }
    void disarm()
    {
        std::lock_guard lock(mutex_);
        armed_ = false;
        key_state_set(kCancelKey, false);
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            cv_.wait(lock, [this] { return armed_; });
            if (cv_.wait_until(lock, deadline_, [this] { return !armed_; }))
                continue;
            key_state_set(kCancelKey, true);
            armed_ = false;
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::chrono::steady_clock::time_point deadline_;
    bool armed_ = false;
    std::thread thread_;
};

} // namespace

int fuzz_scheme(const uint8_t* data, size_t size)
{
    // Never destroyed: its thread waits on it until the process ends.
    static CancelTimer& timer = *new CancelTimer;
    std::u16string program = utf8_to_u16(std::string(reinterpret_cast<const char*>(data), size));
    scm_ctx* ctx = scm_create();
    if (!ctx)
        return 0;
    scm_eval_string(ctx, u"(define load #f) (define open-input-file #f) "
                         u"(define open-output-file #f)");
    timer.arm();
    scm_cell* result = scm_eval_string(ctx, program.c_str());
    scm_display_to_string(ctx, result);
    timer.disarm();
    scm_destroy(ctx);
    return 0;
}
