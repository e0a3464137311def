// Owner-qualified synonyms (SCOTT.S): the engine knows only the synonym's target, so a statement
// that names a schema's private synonym through its owner names the target instead, as the
// server resolves it (an object of that name in the schema comes first).
// Threads: runs under the session's call_mutex.
#pragma once
#include <set>
#include <string>
#include <utility>

#include "sql_rewrite.h"

struct OCIStmt;

namespace ocilite {

struct Conn;

// Follows schema.name through the schema's private synonyms (and theirs) to the object it stands
// for; false, names untouched, when it names an object itself or no synonym of an open schema.
bool follow_synonyms(Conn& c, std::string& schema, std::string& name);

// What a name written without a schema stands for in `schema`'s code when it is no object of
// that schema: its private synonym, else the public synonym of that name (each followed on
// through further synonyms). false, names untouched, when it is neither.
bool follow_unqualified_synonym(Conn& c, const std::string& schema, std::string& owner,
                                std::string& name);

// Where the synonym of a session's view of its names (one the schema's own or a public one) that
// stands for owner.name leads, when owner.name is a synonym in turn: owner and name become the
// object at the chain's end. false when the chain loops (or goes on past the server's bound).
bool follow_synonym_target(Conn& c, std::string& owner, std::string& name);

// The engine found no table `missing` (as its message names it: NAME or SCHEMA.NAME) because
// the synonym of that name loops.
bool looping_synonym(Conn& c, const std::string& missing);

// The engine's text for the two names of each owner.synonym of the statement (by token index);
// the targets' [owner, object] pairs join `targets`, so that the authorizer knows them as named.
ResolvedNames resolve_owner_synonyms(const OCIStmt& s,
                                     std::set<std::pair<std::string, std::string>>& targets);

} // namespace ocilite
