// The partitioning a CREATE TABLE declares, kept in the dictionary (USER_PART_TABLES,
// USER_PART_KEY_COLUMNS, USER_TAB_PARTITIONS): RANGE, LIST and HASH partitions of one level.
// The rows of every partition live in the one table the engine makes; the kinds the dictionary
// cannot keep never get this far (the translator refuses them).
// Threads: runs under the session's call_mutex, after the dictionary sync of the new table.
#pragma once

#include <string>
#include <vector>

#include "conn.h"

struct OCIStmt;

namespace ocilite {

struct SignificantTokens;

// The partition name written at token k after PARTITION; empty where none is (the token then
// begins the partition's bound or attributes).
std::string partition_name_at(const SignificantTokens& w, size_t k);

// Records the partitions of the table a CREATE TABLE ... PARTITION BY just made.
bool record_table_partitions(const OCIStmt& s, ErrorRecord& err);

// Writes the key columns, in order, of owner's partitioned `name` of object_type TABLE or INDEX;
// false on the engine's error.
bool record_partition_key(Conn& c, const std::string& owner, const std::string& name,
                          const std::string& object_type, const std::vector<std::string>& columns);

} // namespace ocilite
