// One login and logoff as the program makes it (server attach, session begin with external
// credentials, session end, detach, on fresh handles) on a database holding the demo schema,
// beside its peer: opening the same catalog file with plain SQLite and reading its schema. Also
// a login with a password, which adds the password hash's deliberate cost. Prints the median of
// three runs of each, per login, and the ratios. The peer runs in the same process, so it has
// the engine's process-wide settings that ocilite makes. Usage: ocilite_login_bench [logins per
// run]
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"
#include "ocilite/api/admin_api.h"

namespace {

// The peer: what any client of the catalog pays at least once, its open and schema read. Each
// step stays a function of its own, so that a profiler can count one alone
// (valgrind --tool=callgrind --toggle-collect='*plain_open*').
[[gnu::noinline]] bool plain_open(const std::string& catalog)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) ==
                  SQLITE_OK;
    sqlite3_close_v2(db);
    return ok;
}

[[gnu::noinline]] bool external_login()
{
    BenchSession session;
    return session.login("", "");
}

[[gnu::noinline]] bool password_login()
{
    BenchSession session;
    return session.login();
}

template <class Step> Timing timed(long count, Step step, bool& ok)
{
    Stopwatch watch;
    for (long i = 0; i < count && ok; ++i)
        ok = step();
    Timing t = watch.elapsed();
    return {t.wall / count, t.cpu / count};
}

} // namespace

int main(int argc, char** argv)
{
    const long logins = BenchCount(argc, argv, 20);
    BenchDatabase database;
    char msg[512];
    if (!database.create("ocilite-login-bench-"))
        return 1;
    if (ocilite_admin_load_demo("BENCH", "", msg, sizeof msg)) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return 1;
    }
    const std::string catalog = database.home() + "/BENCH/catalog.db";
    bool ok = external_login(); // the first login may upgrade the catalog: not timed
    std::vector<Timing> plain_runs, oci_runs, password_runs;
    for (int run = 0; run < 3 && ok; ++run) {
        plain_runs.push_back(timed(logins, [&] { return plain_open(catalog); }, ok));
        oci_runs.push_back(timed(logins, external_login, ok));
        password_runs.push_back(timed(logins, password_login, ok));
    }
    if (!ok) {
        std::fprintf(stderr, "a login or the plain open failed\n");
        return 1;
    }
    const Timing plain = median(plain_runs), oci = median(oci_runs),
                 password = median(password_runs);
    std::printf("median of 3 runs of %ld, per login, wall / processor:\n", logins);
    std::printf("plain sqlite3_open + schema read of catalog.db: %.3f ms / %.3f ms\n",
                plain.wall * 1e3, plain.cpu * 1e3);
    std::printf("ocilite attach + login + logoff + detach:       %.3f ms / %.3f ms\n",
                oci.wall * 1e3, oci.cpu * 1e3);
    std::printf("the same with a password instead:               %.3f ms / %.3f ms\n",
                password.wall * 1e3, password.cpu * 1e3);
    std::printf("ratio, wall / processor: %.1fx / %.1fx\n", oci.wall / plain.wall,
                oci.cpu / plain.cpu);
    return 0;
}
