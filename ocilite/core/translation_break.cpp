// The break flag a translation on this thread looks at.
#include "translation_break.h"

#include "conn.h"
#include "knobs.h"

namespace ocilite {
namespace {

// Tracks, per thread, which session a running translation must watch: each BreakWatch saves the
// outer pair and restores it when destroyed, and check_break does nothing while none is set.
thread_local Conn* watched_session = nullptr;
thread_local const char* watched_phase = nullptr;

} // namespace

BreakWatch::BreakWatch(Conn& c, const char* phase)
    : outer_(watched_session), outer_phase_(watched_phase)
{
    watched_session = &c;
    watched_phase = phase;
}

BreakWatch::~BreakWatch()
{
    watched_session = outer_;
    watched_phase = outer_phase_;
}

void check_break()
{
    if (!watched_session)
        return;
    hold_for_break(*watched_session, watched_phase);
    // Read after hold_for_break returns, so a break set meanwhile is seen.
    if (watched_session->breaking())
        throw TranslationBroken{};
}

} // namespace ocilite
