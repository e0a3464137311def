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
