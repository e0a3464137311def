// The rows of a database's schema table that the dictionary sync compares with the catalog: its
// tables, views and indexes with their CREATE texts. Read whole once on a session; after that
// only the rows of the objects its statements named, each where the last read found it (or
// among the rows added since), so that one object's DDL does not read every row of the schema.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "conn.h"

namespace ocilite {

struct SchemaRow {
    std::string type; // upper case: TABLE, VIEW or INDEX
    std::string name, table, sql;
};

// The rows of database `database` (the engine's name: "main" or an attached schema's) reached
// as `qualifier` (its quoted name): all, or when `noted` is given those of the objects named
// there and of the tables' indexes.
std::vector<SchemaRow> read_schema_rows(Conn& c, const std::string& database,
                                        const std::string& qualifier,
                                        const std::set<std::string>* noted);

} // namespace ocilite
