// Harness: the Scheme reader, evaluator and printer. The input (UTF-8) is a program, evaluated
// in a fresh interpreter whose result is then displayed. Errors are the program's own; a run that
// goes on too long is stopped with the cancel key, as a user would. The procedures that open
// files or start programs are taken away first, so that no input can touch the disk or run a
// command.
#include <chrono>
#include <string>

#include "deadline_timer.h"
#include "harnesses.h"
#include "platform/base/key_state.h"
#include "platform/base/utf8.h"
#include "script/scm_ctx.h"

namespace {

constexpr auto kCancelAfter = std::chrono::milliseconds(500);
// The interpreter's own default cancel key.
constexpr UINT kCancelKey = 3;

} // namespace

int fuzz_scheme(const uint8_t* data, size_t size)
{
    static DeadlineTimer& timer =
        *new DeadlineTimer(kCancelAfter, [] { key_state_set(kCancelKey, true); });
    std::u16string program = utf8_to_u16(std::string(reinterpret_cast<const char*>(data), size));
    scm_ctx* ctx = scm_create();
    if (!ctx)
        return 0;
    scm_eval_string(ctx, u"(define load #f) (define open-input-file #f) "
                         u"(define open-output-file #f) (define win-exec #f)");
    timer.arm();
    scm_cell* result = scm_eval_string(ctx, program.c_str());
    scm_display_to_string(ctx, result);
    timer.disarm();
    key_state_set(kCancelKey, false);
    scm_destroy(ctx);
    return 0;
}
