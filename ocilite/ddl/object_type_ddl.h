// The DDL of object types and of the tables that hold objects, run before the statement's
// own handling. Each returns 1 when the statement is not theirs, 0 when it ran, -1 on failure
// (err set); run_type_ddl returns 2 when the unit was stored with compilation errors.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "statement.h"

namespace ocilite {

struct TypeRef;
// The column declaration the engine keeps for an attribute's type.
std::string column_decl(const TypeRef& t);

int run_type_ddl(OCIStmt& s, ErrorRecord& err);
int run_object_table_ddl(OCIStmt& s, ub4 mode, ErrorRecord& err);
// The [owner, name] of the type whose rows an object table holds; nothing for other tables.
std::optional<std::pair<std::string, std::string>> object_table_type(Conn& c,
                                                                    const std::string& owner,
                                                                    const std::string& table);

} // namespace ocilite
