// Anonymous blocks of one shape: texts that differ only in the literals their SQL statements
// hold, each of the same length and form, so that every token stands where it stood. Such
// blocks share one parse and check; a run reads its own literals from its own text, and its
// statements take the session's shared statements of their shapes (statement_shapes.h).
// Used by the checked-block cache under the session's call lock.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "plsql/ast.h"

namespace ocilite::plsql {

// A key that texts of one shape share: digits and the insides of quoted strings masked. Texts
// of other shapes may share it too; holds_shape() tells them apart.
std::string block_shape_key(std::string_view text);
// The tokens of u's SQL statements (DML and SELECT INTO, outside their INTO lists and outside
// any parenthesis a name opens, which may be a variable's subscript or a call) that are a plain
// number or a one-line quoted string, in text order.
std::vector<std::size_t> varying_literals(const Unit& u);
// Whether text is u's source but for the literals at u.shape_literals, each holding one of the
// same form and length in characters and bytes.
bool holds_shape(const Unit& u, std::string_view text);

} // namespace ocilite::plsql
