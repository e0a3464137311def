// One query's first value as text, through ocilite and through plain SQLite, with what running
// it took: how the benchmarks that compare a single answer run each side.
#pragma once

#include <string>

#include "bench_clock.h"
#include "bench_session.h"

struct TimedValue {
    std::string value; // "NULL" for a null; empty when the statement yields no row
    Timing timing;
};

// The whole OCI round: statement handle, prepare, define, execute in the given mode, free.
TimedValue oci_first_value(BenchSession& s, const char* query, ub4 mode);

// Prepare and step only; opening and closing the file (with open_flags) stay outside the clock.
TimedValue sqlite_first_value(const std::string& file, const char* query, int open_flags);
