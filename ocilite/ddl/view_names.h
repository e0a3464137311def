// The names a view's query reads, resolved once when the view is made, as the server compiles a
// view: a synonym becomes the object at its chain's end (the engine's view in a schema file can
// read no view the session makes of a synonym), and a query that comes back round to the view
// itself is refused. Threads: under the session's call_mutex.
#pragma once
#include <string>

#include "errors.h"

struct OCIStmt;

namespace ocilite {

struct Conn;

// Before CREATE VIEW in the session's own schema: each synonym the query reads from is written
// as its target; one whose chain loops stays for the query's check to refuse.
void resolve_view_synonyms(OCIStmt& s);

// Before CREATE VIEW in the session's own schema: another schema's object the query reads must
// be the session's to read by a grant to its user (or PUBLIC) itself, for the view keeps no role:
// a grant through a role only is ORA-01031. 0, or -1 with err.
int check_view_grants(OCIStmt& s, ErrorRecord& err);

// The engine's query engine_sql, made the body of the session's own view `view` in place of
// what the view now is, would read the view again through the views it reads.
bool view_reads_itself(Conn& c, const std::string& view, const std::string& engine_sql);

} // namespace ocilite
