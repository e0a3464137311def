// The check every statement a user's text becomes passes before translation: nothing of the
// engine's (functions, operators, literals, clauses) nor of ocilite's internals is reached, and
// Oracle's limits on names, literals and lists hold. Threads: under the session's call_mutex.
#pragma once
#include <cstddef>
#include <string_view>

#include "errors.h"

struct OCIStmt;

namespace ocilite {

struct ReachRefusal {
    size_t pos = 0; // in the statement's text
    ErrorRecord err;
};

// Whether a string literal of a SQL statement holds more bytes than Oracle reads (ORA-01704).
bool sql_literal_too_long(std::string_view literal);

// The first thing in s's text that Oracle would refuse and the engine would run; empty err when
// none (and always for ocilite's own statements).
ReachRefusal engine_reach(OCIStmt& s);

} // namespace ocilite
