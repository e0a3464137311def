// Whether an anonymous block may run on the caller's thread in non-blocking mode: its run time
// cannot depend on data size, user code or another session. A block checked before that used no
// catalog is decided without a parse or a look-up; a short block is parsed and checked for the
// decision, which its run then takes from the session's cache.
#pragma once
#include <string>

namespace ocilite {
struct Conn;
}

namespace ocilite::plsql {

// True for a block with no loop and no call but to DBMS_OUTPUT's procedures, whose SQL, if any,
// is statements that would run bounded by themselves (a one-row INSERT, a keyed UPDATE, DELETE
// or SELECT INTO) in a block that declares no variable. Call under the call lock.
bool block_runs_bounded(Conn& c, const std::string& text);
// What the last check read and kept for the run it allowed: dropped when that call ends,
// whether the run took it or ended before.
void forget_checked_run(Conn& c);

} // namespace ocilite::plsql
