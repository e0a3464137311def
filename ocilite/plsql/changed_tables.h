// The tables a statement that names owner.name changes or reads: the table at the end of its
// synonyms, a view's tables (and theirs); for a DELETE, the tables whose foreign keys ON DELETE
// CASCADE or SET NULL its rows' removal changes too. What a mutating-table check compares.
#pragma once
#include <set>
#include <string>
#include <utility>

#include "conn.h"

namespace ocilite::plsql {

using TableNames = std::set<std::pair<std::string, std::string>>; // owner, table

// The tables owner.name stands for, owner being the schema whose code names it where it
// names none.
TableNames tables_named(Conn& c, const std::string& owner, const std::string& name);

// The tables a DELETE from the tables of `deleted` changes through the foreign keys of others.
TableNames cascaded_tables(Conn& c, const TableNames& deleted);

} // namespace ocilite::plsql
