// Views of a schema that read other schemas' objects. The engine keeps a view in its schema's
// file, which can name no other file's tables: such a view stays there as a stand-in with the
// view's columns that keeps its query (every table named with its owner), so that the
// dictionary, grants, DROP and REPLACE see it as any other view, and a statement that names it
// reads the query, translated for the statement's session, in its place. The query reads with
// its owner's own rights (no role), checked each time a statement names the view; the reader
// needs only the grant on the view. Threads: under the session's call_mutex.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "sql_rewrite.h"

struct OCIStmt;

namespace ocilite {

struct Conn;

// CREATE [OR REPLACE] VIEW of the session's own schema whose query (its synonyms resolved, its
// rights checked) reads another schema's object or such a view: made as the stand-in. 0 made,
// -1 failed (err set), 1 not such a view.
int create_view_across_schemas(OCIStmt& s, ErrorRecord& err);

// The text for each name of such a view among the tables a query or DML reads: the view's
// query, as a subquery (token index -> text). The reader must be allowed to SELECT from the view
// and the view's owner, by its own grants, from what the query reads, which joins s.view_reads
// for the authorizer. false with err and the offset at the name when a right is missing
// (ORA-00942, as for a view whose table is gone) or the view reads itself (ORA-01731).
bool resolve_views_across_schemas(OCIStmt& s, ResolvedNames& resolved, ErrorRecord& err);

// Whether owner.view, named among the tables of s, is a view across schemas whose query still
// reads (what it reads is there, and its owner may still read it): 1 it reads, 0 it has errors,
// -1 no such view.
int view_across_reads(OCIStmt& s, const std::string& owner, const std::string& view);

// After the DDL or the grants of s: each view across schemas of another schema that names the
// session's own objects is compiled again for its owner, and its status in the dictionary
// follows (INVALID while what it reads is gone or its owner may not read it).
void recheck_views_reading(OCIStmt& s);

// The objects of other schemas that owner.view reads when it is a view across schemas (through
// its own schema's such views too); none for any other view.
std::vector<std::pair<std::string, std::string>>
view_reads_elsewhere(Conn& c, const std::string& owner, const std::string& view);

// While owner.view is being made, a query that would read it, through any view, is circular.
class ViewBeingMade {
public:
    ViewBeingMade(Conn& c, std::pair<std::string, std::string> view);
    ~ViewBeingMade();
    ViewBeingMade(const ViewBeingMade&) = delete;
    ViewBeingMade& operator=(const ViewBeingMade&) = delete;

private:
    Conn& c_;
};

// The stand-in's function, which refuses a read of the view that came some other way than by
// the view's name among a statement's tables: registered at open.
void register_views_across_schemas(Conn& c);

} // namespace ocilite
