// Exact NUMBER arithmetic beside double arithmetic: the same query over 1,000,000 rows through
// ocilite (every + - * / and SUM exact) and through plain SQLite on the same file (doubles),
// for numbers that REAL holds and for 30-digit ones; medians of three runs of each, processor
// time (user + sys, the fairer figure on a busy machine) beside wall time, and their ratio.
// SQLite reads its own copy of the numbers stored as REAL: over the NUMBER columns, which hold
// whole values as INTEGER, its a / b would be whole-number division on those rows.
// Usage: ocilite_number_bench [rows] [label part: only the queries whose label holds it]
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "first_value.h"

int main(int argc, char** argv)
{
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const char* only = argc > 2 ? argv[2] : "";
    BenchDatabase database;
    std::string script = ShortNumbersScript(rows) +
                         "create table wide_numbers (a number, b number, c number)\n/\n"
                         "insert into wide_numbers select a + 0.123456789012345678901234567, b + "
                         "1234567890123456789012.5, c from short_numbers\n/\n"
                         "create table short_doubles (a binary_double, b binary_double, c "
                         "binary_double)\n/\n"
                         "insert into short_doubles select a, b, c from short_numbers\n/\n";
    if (!database.create("ocilite-bench-", script))
        return 1;
    std::string file = database.file();

    BenchSession session;
    if (!session.login())
        return 1;

    struct Query {
        const char* label;
        const char* oracle;
        const char* sqlite; // the same with doubles; null where SQLite has no answer
    };
    const Query queries[] = {
        {"sum(a * b + c), short", "select sum(a * b + c) from short_numbers",
         "select sum(a * b + c) from short_doubles"},
        {"sum(a / (b + 1)), short", "select sum(a / (b + 1)) from short_numbers",
         "select sum(a / (b + 1)) from short_doubles"},
        {"count where a < b, short", "select count(*) from short_numbers where a < b",
         "select count(*) from short_doubles where a < b"},
        {"sum(a * b + c), 30 digits", "select sum(a * b + c) from wide_numbers", nullptr},
        {"sum(a / (b + 1)), 30 digits", "select sum(a / (b + 1)) from wide_numbers", nullptr},
    };
    std::printf("rows %ld\n", rows);
    std::printf("%-28s %-23s %-23s %s\n", "query", "exact cpu / wall s", "double cpu / wall s",
                "ratio cpu / wall");
    for (const Query& q : queries) {
        if (!std::strstr(q.label, only))
            continue;
        std::vector<Timing> plain_runs, oci_runs;
        std::string plain_answer, oci_answer;
        for (int run = 0; run < 3; ++run) {
            if (q.sqlite) {
                TimedValue plain = sqlite_first_value(file, q.sqlite, SQLITE_OPEN_READONLY);
                plain_runs.push_back(plain.timing);
                plain_answer = plain.value;
            }
            TimedValue exact = oci_first_value(session, q.oracle, OCI_DEFAULT);
            oci_runs.push_back(exact.timing);
            oci_answer = exact.value;
        }
        Timing exact = median(oci_runs);
        std::printf("%-28s %7.3f / %-13.3f", q.label, exact.cpu, exact.wall);
        if (q.sqlite) {
            Timing doubles = median(plain_runs);
            std::printf(" %7.3f / %-13.3f %.2fx / %.2fx", doubles.cpu, doubles.wall,
                        exact.cpu / doubles.cpu, exact.wall / doubles.wall);
        }
        std::printf("\n    exact %s%s%s\n", oci_answer.c_str(), q.sqlite ? ", double " : "",
                    q.sqlite ? plain_answer.c_str() : "");
    }

    return 0;
}
