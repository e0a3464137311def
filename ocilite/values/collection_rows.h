// The rows of a collection value, for TABLE(collection) in a FROM clause: one table-valued
// function per collection type, with COLUMN_VALUE for scalar elements or the attributes of
// object elements as its columns. Made on the caller's connection, on its thread.
#pragma once

#include <string>

namespace ocilite {

struct Conn;
struct TypeDef;

// The name of the function that gives coll's elements as rows; empty when it cannot be made.
std::string collection_rows_function(Conn& c, const TypeDef& coll);

} // namespace ocilite
