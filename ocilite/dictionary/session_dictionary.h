// The data dictionary's views as a session has them: each is made as a TEMP view of the
// connection the first time a statement names it, so that a login parses none of them. The view
// reads the catalog's tables through the catalog's schema name, so no table of the session's
// own can stand in for one. A name that the session's schema holds (or one of its synonyms, or
// its own temporary table) stays that object's, as the server resolves it: the view is not made
// then, and goes when such an object comes.
// Inside a transaction no view is made where it can be helped: a transaction that changed the
// schema ends every open cursor of the session at its rollback (or a rollback to a savepoint).
// A statement there names a view not yet made by the view's query instead, over the catalog
// attached under kDictionaryRowsAlias. A view made inside a transaction all the same (one not
// named in a FROM list) goes with its rollback: it is made again at once.
// Threads: runs under the session's call_mutex.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "sql_rewrite.h"

namespace ocilite {

struct Conn;

// Makes the views that the names among a statement's tokens may stand for, or gives the view's
// query in place of such a name (token index -> text) inside a transaction. 0, or the ORA error
// with the token's index in `refused`: 942 when the statement names the catalog's second name,
// 1732 when it writes to a view not yet made inside a transaction.
int provide_dictionary_views(Conn& c, std::string_view text, const std::vector<Token>& tokens,
                             ResolvedNames& in_place, size_t& refused);

// The word ends an item of a FROM list where its alias could stand (WHERE, JOIN, ON, ...).
bool ends_from_item(const std::string& word);

// After a rollback: makes again each view it took with it.
void restore_dictionary_views(Conn& c);

// Drops the session's views of these names (upper case): an object or synonym of the name came.
void yield_dictionary_views(Conn& c, const std::set<std::string>& names);

// "(SELECT ...) NAME": the rows of the view `name` for the session's own statements (run under
// an InternalScope), whatever the session's names hide.
std::string dictionary_rows(Conn& c, const std::string& name);

} // namespace ocilite
