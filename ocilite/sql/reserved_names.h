// The names of a statement that the engine keeps for its own catalog (sqlite_...) written, where
// they name a table, view, index or trigger, in their stored form (quoted_name.h), so that a
// user's object of such a name is made, read, written and dropped as any other and the engine's
// own tables stay out of reach. Used by the rewrite of every statement. Pure functions.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "sql_rewrite.h"

namespace ocilite {

// resolved with the engine's text added for each such name among the tokens of sql (a name
// resolved already keeps its text); none when sql holds no such name.
std::optional<ResolvedNames> with_reserved_names(std::string_view sql,
                                                 const std::vector<Token>& tokens,
                                                 const ResolvedNames& resolved);

} // namespace ocilite
