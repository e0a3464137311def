// Sessions that wait for another's write lock, and what they wait for, so that a wait that closes
// a circle (each session waiting for the next one's lock, the last for the first's) is told: the
// server ends one waiting statement of the circle with ORA-00060 and lets the others wait on.
// Here the session whose wait finds the circle first is the one. Sessions of this process are
// known from its memory, those of other processes on the same database from the registry of
// waits beside it (wait_registry.h). Any thread.
#pragma once

namespace ocilite {

struct Conn;

// Called at each step of c's wait for the write lock its thread was refused: c counts as waiting
// for it. True when that wait closes a circle; c then no longer counts as waiting.
bool wait_closes_circle(Conn& c);

// c waits no more (its statement took the lock, gave up or ended).
void end_wait(Conn& c);

} // namespace ocilite
