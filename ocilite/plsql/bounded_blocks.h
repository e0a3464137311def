// Whether an anonymous block may run on the caller's thread in non-blocking mode: its run time
// cannot depend on data size, user code or another session. Only blocks checked before (and
// found using no catalog) qualify, so that the decision never has to parse or look anything up.
#pragma once
#include <string>

namespace ocilite {
struct Conn;
}

namespace ocilite::plsql {

// True for a block of text the session has checked, still valid, that used no catalog and has
// no loop, no SQL and no call but to DBMS_OUTPUT's procedures. Call under the call lock.
bool block_runs_bounded(Conn& c, const std::string& text);

} // namespace ocilite::plsql
