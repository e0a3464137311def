// Which partition of a RANGE or LIST partitioned table a row belongs to, as Oracle SQL over its
// key read from the partitions the dictionary keeps, and the engine's check that every row
// written into such a table falls in a partition (ORA-14400), and in the one an INSERT names
// (ORA-14401). The rows of all partitions live in the one engine table, so the check is a
// trigger of the engine's on it, which every road a row takes in passes through.
// Threads: the session's, under its call_mutex.
#pragma once

#include <string>
#include <vector>

#include "errors.h"

namespace ocilite {

struct Conn;

struct PartitionScheme {
    std::string owner, table;
    std::string type;                 // RANGE, LIST or HASH
    std::vector<std::string> columns; // the key, in order
    struct Part {
        std::string name;
        std::string high_value; // as the dictionary shows it
    };
    std::vector<Part> parts; // by position
};

// The partitioning of owner.table; false when it is not partitioned.
bool read_partition_scheme(Conn& c, const std::string& owner, const std::string& table,
                           PartitionScheme& out);

// The items of a partition's bound text at the top level: a range bound's one value per key
// column, a list's values (a list of several columns' values each in parentheses).
std::vector<std::string> bound_items(const std::string& high_value);

// (a1, a2, ...) < (b1, b2, ...) in a range bound's order, where MAXVALUE is above every value
// and a NULL key above every value but MAXVALUE: Oracle SQL, or "1 = 1" / "1 = 0".
std::string range_less(const std::vector<std::string>& a, const std::vector<std::string>& b);

// Oracle SQL for the position (from 1) of the partition the key's expressions fall in; NULL
// where they fall in none. Not for HASH.
std::string partition_position(const PartitionScheme& p, const std::vector<std::string>& key);

// The key columns as Oracle SQL names them.
std::vector<std::string> quoted_key(const PartitionScheme& p);

// Runs an Oracle query of one value in the session; false with err set when it fails.
bool one_value(Conn& c, const std::string& query, std::string& value, ErrorRecord& err);

// Runs an Oracle statement that returns no rows in the session; false with err set.
bool run_statement_text(Conn& c, const std::string& statement, ErrorRecord& err);

// Makes (again) the engine's check of the table's rows against its partitions; a HASH table
// takes every row and gets none.
bool install_partition_check(Conn& c, const std::string& owner, const std::string& table,
                             ErrorRecord& err);

// The mark an INSERT that names its partition carries at the end of its engine text, followed
// by the partition's position and "*/"; Conn::step hands it to the check while the INSERT steps.
inline constexpr char kInsertPartitionMark[] = "/*OCILITE_INSERT_PARTITION ";

// The partition position an engine statement's text marks, 0 when none.
long long marked_insert_partition(const char* engine_sql);

void register_partition_functions(Conn& c);

} // namespace ocilite
