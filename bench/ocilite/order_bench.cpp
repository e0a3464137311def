// The cost of exact NUMBER order on plain INTEGER and REAL data, where no value is wide: window
// MIN / MAX and ROW_NUMBER over ORDER BY, a comparison nested in a CASE operand, a compound
// query's ORDER BY and inserts through a CHECK constraint, each through ocilite beside the same
// statement in plain SQLite on the same file, in one run; median of three of each and the ratio.
// Usage: ocilite_order_bench [rows]
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "first_value.h"

int main(int argc, char** argv)
{
    long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    BenchDatabase database;
    std::string script =
        ShortNumbersScript(rows) +
        "create table checked (a number check (a < 1e9), b number check (b between 0 and 100))"
        "\n/\n"
        "create table unchecked (a number, b number)\n/\n";
    if (!database.create("ocilite-order-bench-", script))
        return 1;
    std::string file = database.file();
    sqlite3* setup = nullptr;
    sqlite3_open(file.c_str(), &setup);
    sqlite3_exec(setup,
                 "create table checked_plain (a number check (a < 1e9), b number check (b between "
                 "0 and 100))",
                 nullptr, nullptr, nullptr);
    sqlite3_close(setup);

    BenchSession session;
    if (!session.login())
        return 1;

    struct Query {
        const char* label;
        const char* oracle;
        const char* sqlite; // the same in plain SQLite; null where it has no answer
    };
    const Query queries[] = {
        {"max over a sliding frame",
         "select max(m) from (select max(a) over (order by c rows between 9 preceding and "
         "current row) m from short_numbers)",
         "select max(m) from (select max(a) over (order by c rows between 9 preceding and "
         "current row) m from short_numbers)"},
        {"row_number over order by",
         "select sum(r * c) from (select row_number() over (order by a desc) r, c from "
         "short_numbers)",
         "select sum(r * c) from (select row_number() over (order by a desc) r, c from "
         "short_numbers)"},
        {"comparison in a CASE",
         "select count(*) from short_numbers where case when a < b then c end > 500",
         "select count(*) from short_numbers where case when a < b then c end > 500"},
        {"compound ORDER BY",
         "select max(x) from (select a x from short_numbers union all select b from "
         "short_numbers order by 1)",
         "select max(x) from (select a x from short_numbers union all select b from "
         "short_numbers order by 1)"},
        {"inserts through CHECK", "insert into checked select a, b from short_numbers",
         "insert into checked_plain select a, b from short_numbers"},
        // The same inserts without the CHECK constraints: what the exact checks add.
        {"inserts without CHECK", "insert into unchecked select a, b from short_numbers",
         "insert into checked_plain select a, b from short_numbers"},
    };
    std::printf("rows %ld\n", rows);
    for (const Query& q : queries) {
        std::vector<double> plain_runs, oci_runs;
        std::string plain_answer, oci_answer;
        for (int run = 0; run < 3; ++run) {
            if (q.sqlite) {
                TimedValue plain = sqlite_first_value(file, q.sqlite, SQLITE_OPEN_READWRITE);
                plain_runs.push_back(plain.timing.wall);
                plain_answer = plain.value;
            }
            // An INSERT commits, so that the plain connection can write next.
            TimedValue oci = oci_first_value(session, q.oracle, OCI_COMMIT_ON_SUCCESS);
            oci_runs.push_back(oci.timing.wall);
            oci_answer = oci.value;
        }
        const double median_oci = median(oci_runs);
        if (q.sqlite)
            std::printf("%-26s ocilite %.3f s (%s)  sqlite %.3f s (%s)  ratio %.2fx\n", q.label,
                        median_oci, oci_answer.c_str(), median(plain_runs), plain_answer.c_str(),
                        median_oci / median(plain_runs));
        else
            std::printf("%-26s ocilite %.3f s (%s)\n", q.label, median_oci, oci_answer.c_str());
    }

    return 0;
}
