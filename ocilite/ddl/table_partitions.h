// The partitioning a CREATE TABLE declares, kept in the dictionary (USER_PART_TABLES,
// USER_PART_KEY_COLUMNS, USER_TAB_PARTITIONS): RANGE, LIST and HASH partitions of one level.
// The rows of every partition live in the one table the engine makes; the kinds the dictionary
// cannot keep never get this far (the translator refuses them).
// Threads: runs under the session's call_mutex, after the dictionary sync of the new table.
#pragma once

#include <string>
#include <vector>

#include "conn.h"
#include "segment_attributes.h"

struct OCIStmt;

namespace ocilite {

struct SignificantTokens;

// The partition name written at token k after PARTITION; empty where none is (the token then
// begins the partition's bound or attributes).
std::string partition_name_at(const SignificantTokens& w, size_t k);

// Before CREATE TABLE ... PARTITION BY RANGE: each partition's bound above the one before
// (else ORA-14037). 0, or -1 with err set.
int check_partition_bounds(OCIStmt& s, ErrorRecord& err);

// Records the partitions of the table a CREATE TABLE ... PARTITION BY just made.
bool record_table_partitions(const OCIStmt& s, ErrorRecord& err);

// A partition as a CREATE TABLE's list or an ALTER TABLE ... ADD writes it.
struct DeclaredPartition {
    std::string name, high_value; // the bound as the dictionary shows it
    SegmentAttributes attributes; // its own, before the table's
};

// The partitions written among tokens [from, close): PARTITION [name] [VALUES [LESS THAN] (...)]
// [attributes], separated by commas.
std::vector<DeclaredPartition> declared_partitions(const SignificantTokens& w, size_t from,
                                                   size_t close);

// The names the server makes for the partitions given none, past the highest it made so far.
void name_unnamed_partitions(Conn& c, std::vector<DeclaredPartition>& partitions);

// Writes partition p of owner.table at `position` into the dictionary, each attribute its own,
// else the table's (table_level), else the server's default; false on the engine's error.
bool record_partition(Conn& c, const std::string& owner, const std::string& table,
                      const DeclaredPartition& p, long long position,
                      const SegmentAttributes& table_level);

// Writes the key columns, in order, of owner's partitioned `name` of object_type TABLE or INDEX;
// false on the engine's error.
bool record_partition_key(Conn& c, const std::string& owner, const std::string& name,
                          const std::string& object_type, const std::vector<std::string>& columns);

} // namespace ocilite
