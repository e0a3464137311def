// scripts/sqlcheck.sh's program: the query generator over seed, seed + 1, ... until the given
// seconds have passed, printing each finding reduced and a count at the end. Exits 1 on findings.
// Usage: sqlcheck SECONDS [SEED] [--all] [--class NAME]...   (--all also makes the classes ocilite
// still gets wrong; --class adds one of them to the answered ones)
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "query_generator/checks.h"
#include "sql_session.h"

// Runs the generator seed by seed against an ocilite session and an in-memory SQLite database,
// adding up the statistics of each run. Arguments are read first, then the databases are opened,
// and the loop goes on until the time is used up. The exit status is 0 without findings, 1 with
// some, and 2 for bad arguments or a database that does not open.
int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: %s SECONDS [SEED] [--all] [--class NAME]...\n", argv[0]);
        return 2;
    }
    const double seconds = atof(argv[1]);
    uint64_t seed = argc > 2 && argv[2][0] != '-' ? strtoull(argv[2], nullptr, 10) : 1;
    querygen::GrammarSwitches switches = querygen::answered_classes();
    // Starts at the seed's place because a flag may stand there instead; a seed at index 2 passes
    // through every branch untouched. Order matters: --all assigns the whole set, while --class
    // adds to what stands so far.
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--all") == 0) {
            switches = querygen::all_classes();
        } else if (strcmp(argv[i], "--class") == 0 && i + 1 < argc) {
            const char* name = argv[++i];
            bool known = false;
            for (const querygen::NamedSwitch& s : querygen::kNamedSwitches)
                if (strcmp(s.name, name) == 0) {
                    switches.*s.on = true;
                    known = true;
                }
            if (!known) {
                fprintf(stderr, "%s: no class %s\n", argv[0], name);
                return 2;
            }
        } else if (i > 2 || argv[i][0] == '-') {
            fprintf(stderr, "usage: %s SECONDS [SEED] [--all] [--class NAME]...\n", argv[0]);
            return 2;
        }
    }
    OciliteDb db(false);
    if (!db.ok()) {
        fprintf(stderr, "%s\n", db.error().c_str());
        return 2;
    }
    auto login = db.login("SCOTT", "tiger");
    SqlSession sql(*login);
    sqlite3* engine = nullptr;
    sqlite3_open(":memory:", &engine);
    const auto start = std::chrono::steady_clock::now();
    const uint64_t first = seed;
    long cases = 0, statements = 0, refused = 0;
    std::map<std::string, int> by_failure;
    // The clock is read only between seeds, so the last one runs to its end and may exceed the
    // limit.
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        querygen::RunStats stats = querygen::run_seed(sql, engine, seed, 200, switches, 400);
        cases += stats.cases;
        statements += stats.statements;
        refused += stats.refused_unimplemented;
        for (const querygen::Finding& f : stats.findings) {
            ++by_failure[f.failure];
            printf("--- seed %llu: %s\n%s\n", static_cast<unsigned long long>(seed), f.failure.c_str(),
                   f.detail.c_str());
        }
        // Findings reach a pipe or log after each seed, even if a later one is interrupted.
        fflush(stdout);
        ++seed;
    }
    sqlite3_close(engine);
    long findings = 0;
    for (const auto& [failure, count] : by_failure)
        findings += count;
    // seed is already one past the last run. With SECONDS 0 no seed runs, and the default start
    // prints "seeds 1..0".
    printf("seeds %llu..%llu: %ld cases, %ld statements, %ld refused with ORA-03001, %ld findings\n",
           static_cast<unsigned long long>(first), static_cast<unsigned long long>(seed - 1), cases, statements,
           refused, findings);
    for (const auto& [failure, count] : by_failure)
        printf("  %5d  %s\n", count, failure.c_str());
    return findings ? 1 : 0;
}
