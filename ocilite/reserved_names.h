// The names of a statement that the engine keeps for its own catalog (sqlite_...) written, where
// they name a table, view, index or trigger, in their stored form (quoted_name.h), so that a
// user's object of such a name is made, read, written and dropped as any other and the engine's
// own tables stay out of reach. Threads: under the session's call_mutex.
#pragma once

#include "sql_rewrite.h"

struct OCIStmt;

namespace ocilite {

// The engine's text for each such name of s (token index -> text); a name another resolution
// gave a text already keeps it.
void resolve_reserved_names(const OCIStmt& s, ResolvedNames& resolved);

} // namespace ocilite
