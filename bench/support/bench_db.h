// A scratch ocilite database for benchmarks: BENCH with the account bench/bench and a table
// `bench` of ten mixed columns (numbers, texts, a date) and the rows asked for.
#pragma once

#include <string>

struct oci_session;

inline constexpr char16_t kBenchQuery[] =
    u"select c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 from bench";
inline constexpr int kBenchColumns = 10;

// Points OCILITE_HOME at a new temporary folder, loads the client and fills the database.
// Returns the folder (the database file is <folder>/BENCH/BENCH.db), empty on failure.
std::string MakeBenchDatabase(long rows);

// Logs in to BENCH; ends the process when that fails.
oci_session* BenchLogin();

// Puts count tables straight into BENCH's schema file (the database made above, under home),
// each stored as ocilite stores "create table <name> (id number(10) primary key, name
// varchar2(40), born date)", named <prefix>_00000 on, every tenth with the table comment
// "table <name>"; a session's next statement takes them into the dictionary. Takes time in
// proportion to count (50,000 tables in seconds), where one DDL statement after another would
// take time in its square.
// False, saying why on stderr, when the sqlite3 shell fails.
bool AddStoredTables(const std::string& home, const std::string& prefix, int count);
