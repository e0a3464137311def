// OCIBreak reaches a statement while it is still being translated or, for a PL/SQL block, read:
// the long loops over its tokens look now and then at the break flag of the session whose call
// runs on this thread, and give up. Used by stmt_translate and stmt_run_block, which turn the
// give-up into ORA-01013, by the translator's passes and by the PL/SQL reader.
#pragma once

namespace ocilite {

struct Conn;

// Thrown from inside a translation or a PL/SQL reading when the session's break flag is set.
struct TranslationBroken {};

// Watches c's break flag on this thread while it lives; watches nest (PL/SQL's own SQL). The
// phase names the work watched for the break_hold test knob (knobs.h).
class BreakWatch {
public:
    BreakWatch(Conn& c, const char* phase);
    ~BreakWatch();
    BreakWatch(const BreakWatch&) = delete;
    BreakWatch& operator=(const BreakWatch&) = delete;

private:
    Conn* outer_;
    const char* outer_phase_;
};

// Throws TranslationBroken when the watched session has a break requested.
void check_break();

// Counts the steps of one long loop and checks the break every so many, so that the check
// costs next to nothing per step.
class BreakCounter {
public:
    void step()
    {
        if (++steps_ % kStepsPerCheck == 0)
            check_break();
    }

private:
    static constexpr unsigned kStepsPerCheck = 1u << 10;
    unsigned steps_ = 0;
};

} // namespace ocilite
