// The moment of a statement: SYSDATE, SYSTIMESTAMP, CURRENT_DATE and CURRENT_TIMESTAMP are one
// value for a whole execution, as the server reads its clock once per statement, however many
// rows or fetch calls the statement takes. A statement keeps its clock; while its rows are
// made the session points at it.
#pragma once
#include <sys/time.h>

namespace ocilite {

struct StatementClock {
    timeval at{};
    bool read = false;
    // The moment, read on first use.
    const timeval& now()
    {
        if (!read) {
            gettimeofday(&at, nullptr);
            read = true;
        }
        return at;
    }
};

// Points the session's slot at a clock (or at none: the moment is read afresh at each call)
// for as long as it lives; a nested statement puts the outer one's back.
class StatementClockScope {
public:
    StatementClockScope(StatementClock*& slot, StatementClock* clock) : slot_(slot), outer_(slot)
    {
        slot_ = clock;
    }
    ~StatementClockScope() { slot_ = outer_; }
    StatementClockScope(const StatementClockScope&) = delete;
    StatementClockScope& operator=(const StatementClockScope&) = delete;

private:
    StatementClock*& slot_;
    StatementClock* outer_;
};

} // namespace ocilite
