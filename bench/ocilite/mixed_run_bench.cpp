// Per-statement cost of ocilite on a script that mixes INSERT, PL/SQL block, UPDATE, SELECT and
// DELETE, each called as the program's runner calls it: a statement handle per statement,
// non-blocking execute polled until done and the row count; a query described first (describe
// only, its columns' attributes read, a text define per column), then executed and fetched to
// its end. The peer, in the same run, is plain SQLite preparing and stepping the same texts (a
// block's body for the block) in one transaction. Prints each kind's processor time per statement
// beside the peer's, so that one kind can be timed, or counted under callgrind, on its own.
// An UPDATE of a table without a key (k) walks its one row: it runs in line, as the table is held
// on a single page.
// Usage: ocilite_mixed_run_bench [rounds, default 20000] [kinds, letters of i b u s d k]
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"

namespace {

constexpr int kRuns = 3;
constexpr ub4 kRowsPerFetch = 100;
constexpr sb4 kCellBytes = 200;
constexpr int kFirstPollSleepMs = 5;
const char kCreate[] = "create table t (id number(10) primary key, name varchar2(40), amount "
                       "number(12,2), born date)";
const char kPlainCreate[] =
    "create table t (id integer primary key, name text, amount real, born text)";
// The table without a key, of one row.
const char kCreateCounter[] = "create table c (n number)";
const char kPlainCreateCounter[] = "create table c (n integer)";

struct Statement {
    std::string ours, plain;
    bool query = false;
};

// The statements of round k, in the mixed script's order: the UPDATE and SELECT find row k, the
// block inserts row k + 1 and the DELETE removes it.
std::vector<Statement> round_of(long k, const std::string& kinds)
{
    const std::string id = std::to_string(k), next = std::to_string(k + 1);
    auto insert = [](const std::string& at, const char* name, const std::string& amount,
                     const char* date) {
        return "insert into t values (" + at + ", '" + name + " " + at + "', " + amount + ", " +
               date + ")";
    };
    std::vector<Statement> out;
    for (char kind : kinds) {
        switch (kind) {
        case 'i':
            out.push_back({insert(id, "name", id + ".25", "DATE '2024-01-01'"),
                           insert(id, "name", id + ".25", "'2024-01-01'")});
            break;
        case 'b':
            out.push_back(
                {"begin\n  " + insert(next, "block", "1.5", "DATE '2024-02-01'") + ";\nend;",
                 insert(next, "block", "1.5", "'2024-02-01'")});
            break;
        case 'u': {
            std::string text = "update t set amount = amount + 1 where id = " + id;
            out.push_back({text, text});
            break;
        }
        case 's': {
            std::string text = "select id, name, amount from t where id = " + id;
            out.push_back({text, text, true});
            break;
        }
        case 'd': {
            std::string text = "delete from t where id = " + next;
            out.push_back({text, text});
            break;
        }
        case 'k': {
            std::string text = "update c set n = n + " + id;
            out.push_back({text, text});
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// A query as the runner shows one: described, each column's attributes read and defined as
// text, executed without rows, then fetched a block at a time to its end.
bool run_query(BenchSession& s, OCIStmt* st, std::vector<char>& cells, std::vector<sb2>& inds)
{
    ub4 prefetch = 0;
    OCIAttrSet(st, OCI_HTYPE_STMT, &prefetch, sizeof prefetch, OCI_ATTR_PREFETCH_ROWS, s.err);
    if (OCIStmtExecute(s.svc, st, s.err, 1, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY) != OCI_SUCCESS)
        return false;
    ub4 count = 0;
    OCIAttrGet(st, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, s.err);
    cells.resize(static_cast<size_t>(count) * kRowsPerFetch * kCellBytes);
    inds.resize(static_cast<size_t>(count) * kRowsPerFetch);
    for (ub4 i = 0; i < count; ++i) {
        void* param = nullptr;
        if (OCIParamGet(st, OCI_HTYPE_STMT, s.err, &param, i + 1) != OCI_SUCCESS)
            return false;
        ub2 size = 0, type = 0;
        OraText* name = nullptr;
        ub4 name_len = 0;
        ub1 nullable = 0;
        sb2 precision = 0;
        sb1 scale = 0;
        OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, s.err);
        OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, s.err);
        OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &name_len, OCI_ATTR_NAME, s.err);
        OCIAttrGet(param, OCI_DTYPE_PARAM, &nullable, nullptr, OCI_ATTR_IS_NULL, s.err);
        OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, s.err);
        OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, s.err);
        OCIDefine* def = nullptr;
        if (OCIDefineByPos(st, &def, s.err, i + 1,
                           cells.data() + static_cast<size_t>(i) * kRowsPerFetch * kCellBytes,
                           kCellBytes, SQLT_STR,
                           inds.data() + static_cast<size_t>(i) * kRowsPerFetch, nullptr, nullptr,
                           OCI_DEFAULT) != OCI_SUCCESS)
            return false;
    }
    if (s.polled(
            [&] { return OCIStmtExecute(s.svc, st, s.err, 0, 0, nullptr, nullptr, OCI_DEFAULT); },
            kFirstPollSleepMs) != OCI_SUCCESS)
        return false;
    sword rc;
    while ((rc = s.polled(
                [&] { return OCIStmtFetch(st, s.err, kRowsPerFetch, OCI_FETCH_NEXT, OCI_DEFAULT); },
                kFirstPollSleepMs)) == OCI_SUCCESS) {
    }
    return rc == OCI_NO_DATA;
}

bool run_one(BenchSession& s, const Statement& statement, std::vector<char>& cells,
             std::vector<sb2>& inds)
{
    OCIStmt* st = nullptr;
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&st), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(st, s.err, reinterpret_cast<const OraText*>(statement.ours.data()),
                   static_cast<ub4>(statement.ours.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    bool ok;
    if (statement.query) {
        ok = run_query(s, st, cells, inds);
    } else {
        ok = s.polled(
                 [&] {
                     return OCIStmtExecute(s.svc, st, s.err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
                 },
                 kFirstPollSleepMs) == OCI_SUCCESS;
        ub4 rows = 0;
        OCIAttrGet(st, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, s.err);
    }
    OCIHandleFree(st, OCI_HTYPE_STMT);
    if (!ok)
        std::fprintf(stderr, "%s: %s", statement.ours.c_str(), s.error_text().c_str());
    return ok;
}

bool run_text(BenchSession& s, const char* text)
{
    std::vector<char> cells;
    std::vector<sb2> inds;
    return run_one(s, {text, text}, cells, inds);
}

bool through_ocilite(BenchSession& s, long rounds, const std::string& kinds, Timing& cost)
{
    if (!run_text(s, kCreate) || !run_text(s, kCreateCounter) ||
        !run_text(s, "insert into c values (0)"))
        return false;
    std::vector<char> cells;
    std::vector<sb2> inds;
    Stopwatch watch;
    for (long k = 0; k < rounds; ++k)
        for (const Statement& statement : round_of(2 * k, kinds))
            if (!run_one(s, statement, cells, inds))
                return false;
    if (!run_text(s, "commit"))
        return false;
    cost = watch.elapsed();
    return run_text(s, "drop table t") && run_text(s, "drop table c");
}

// Every row's every column read as text, as a shell prints it.
bool step_all(sqlite3_stmt* st)
{
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sqlite3_column_text(st, c);
    return rc == SQLITE_DONE;
}

bool plain_sqlite(const std::string& file, long rounds, const std::string& kinds, Timing& cost)
{
    std::remove(file.c_str());
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kPlainCreate, nullptr, nullptr, nullptr);
    sqlite3_exec(db, kPlainCreateCounter, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "insert into c values (0)", nullptr, nullptr, nullptr);
    Stopwatch watch;
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    bool ok = true;
    for (long k = 0; ok && k < rounds; ++k)
        for (const Statement& statement : round_of(2 * k, kinds)) {
            sqlite3_stmt* st = nullptr;
            ok = sqlite3_prepare_v2(db, statement.plain.c_str(),
                                    static_cast<int>(statement.plain.size()), &st,
                                    nullptr) == SQLITE_OK &&
                 step_all(st);
            sqlite3_finalize(st);
            if (!ok) {
                std::fprintf(stderr, "%s: %s\n", statement.plain.c_str(), sqlite3_errmsg(db));
                break;
            }
        }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    cost = watch.elapsed();
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const long rounds = BenchCount(argc, argv, 20000);
    std::string kinds;
    for (const char* c = argc > 2 ? argv[2] : "ibusd"; *c; ++c)
        if (std::strchr("ibusdk", *c) && kinds.find(*c) == std::string::npos)
            kinds += *c;
    if (kinds.empty())
        kinds = "ibusd";
    BenchDatabase database;
    if (!database.create("ocilite-mixed-"))
        return 1;
    BenchSession s;
    if (!s.login())
        return 1;
    std::vector<Timing> plain, ours;
    for (int r = 0; r < kRuns; ++r) {
        Timing c;
        if (!plain_sqlite(database.home() + "/plain.db", rounds, kinds, c))
            return 1;
        plain.push_back(c);
        if (!through_ocilite(s, rounds, kinds, c))
            return 1;
        ours.push_back(c);
    }
    const double n = static_cast<double>(rounds * static_cast<long>(kinds.size()));
    std::printf("%ld rounds of \"%s\" (%.0f statements), median of %d\n", rounds, kinds.c_str(), n,
                kRuns);
    auto line = [n](const char* what, const Timing& t) {
        std::printf("%-40s wall %.3f s  cpu %.3f s  (%.1f us cpu each)\n", what, t.wall, t.cpu,
                    t.cpu * 1e6 / n);
    };
    const Timing p = median(plain), o = median(ours);
    line("plain SQLite, prepare and step each:", p);
    line("ocilite, runner's calls:", o);
    std::printf("ratio of processor time %.2f\n", o.cpu / p.cpu);
    return 0;
}
