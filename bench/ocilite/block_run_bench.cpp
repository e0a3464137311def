// Per-run cost of the small PL/SQL blocks the runner sends after every statement, each prepared
// and bound once and executed in blocking mode again and again: the GET_LINE call and the
// gathering block with the output buffer empty, and the gathering block collecting one line
// (the PUT_LINE block that writes it timed alone beside it). The peer, in the same run, is a
// plain SQLite statement bound, stepped and reset as often. Medians of 3, processor time per run.
// Usage: ocilite_block_run_bench [runs]
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"
#include "output_read_blocks.h"

namespace {

constexpr int kMedianOf = 3;
const char kPutLineBlock[] = "begin dbms_output.put_line('one line of output'); end;";

// A block prepared and bound once, as the runner keeps its read block.
class PreparedBlock {
public:
    PreparedBlock(BenchSession& s, const char* text) : s_(s)
    {
        OCIHandleAlloc(s.env, reinterpret_cast<void**>(&st_), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(st_, s.err, reinterpret_cast<const OraText*>(text),
                       static_cast<ub4>(std::strlen(text)), OCI_NTV_SYNTAX, OCI_DEFAULT);
        bind(text, ":X0", &status_, sizeof status_, SQLT_INT, &ind_[0]);
        bind(text, ":X1", result_, sizeof result_, SQLT_STR, &ind_[1]);
        bind(text, ":X2", line_, sizeof line_, SQLT_STR, &ind_[2]);
    }
    PreparedBlock(const PreparedBlock&) = delete;
    PreparedBlock& operator=(const PreparedBlock&) = delete;
    ~PreparedBlock() { OCIHandleFree(st_, OCI_HTYPE_STMT); }

    bool run()
    {
        if (OCIStmtExecute(s_.svc, st_, s_.err, 1, 0, nullptr, nullptr, OCI_DEFAULT) == OCI_SUCCESS)
            return true;
        std::fprintf(stderr, "%s", s_.error_text().c_str());
        return false;
    }
    int status() const { return status_; }
    const char* result() const { return result_; }

private:
    void bind(const char* text, const char* name, void* value, sb4 size, ub2 dty, sb2* ind)
    {
        if (!std::strstr(text, name))
            return;
        OCIBind* b = nullptr;
        OCIBindByName(st_, &b, s_.err, reinterpret_cast<const OraText*>(name), 3, value, size, dty,
                      ind, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    }
    BenchSession& s_;
    OCIStmt* st_ = nullptr;
    int status_ = 0;
    char result_[32768] = {};
    char line_[32768] = {};
    sb2 ind_[3] = {};
};

// Runs each step in turn, count times; false when one fails or reads what it should not.
template <typename Check>
bool repeat(long count, std::vector<PreparedBlock*> steps, Check check, Timing& cost)
{
    Stopwatch watch;
    for (long i = 0; i < count; ++i) {
        for (PreparedBlock* b : steps)
            if (!b->run())
                return false;
        if (!check())
            return false;
    }
    cost = watch.elapsed();
    return true;
}

Timing plain_sqlite_steps(const std::string& file, long count)
{
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ?1", -1, &st, nullptr);
    Stopwatch watch;
    for (long i = 0; i < count; ++i) {
        sqlite3_bind_int64(st, 1, i);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    Timing cost = watch.elapsed();
    sqlite3_finalize(st);
    sqlite3_close(db);
    return cost;
}

void print(const char* what, long count, const std::vector<Timing>& runs)
{
    Timing mid = median(runs);
    std::printf("%-44s %7.2f us processor each  (wall %.3f s, processor %.3f s)\n", what,
                mid.cpu * 1e6 / static_cast<double>(count), mid.wall, mid.cpu);
}

} // namespace

int main(int argc, char** argv)
{
    const long count = BenchCount(argc, argv, 100000);
    BenchDatabase database;
    if (!database.create("ocilite-block-"))
        return 1;
    BenchSession s;
    if (!s.login())
        return 1;
    // The PUT_LINE runs alone pile up their lines unread: no limit then, a fresh buffer after.
    PreparedBlock enable(s, "begin dbms_output.disable; dbms_output.enable(20000); end;"),
        unlimited(s, "begin dbms_output.enable(null); end;");
    if (!enable.run())
        return 1;
    PreparedBlock first_line(s, kOutputFirstLineCall), gathering(s, kOutputGatheringBlock),
        put_line(s, kPutLineBlock);
    auto empty = [&] { return first_line.status() == 1; };
    auto gathered_empty = [&] { return gathering.status() == 1 && !*gathering.result(); };
    auto gathered_one = [&] {
        return gathering.status() == 1 &&
               std::strcmp(gathering.result(), "one line of output\n") == 0;
    };
    auto nothing = [] { return true; };

    std::vector<Timing> peer, call, gather, put, put_gather;
    for (int r = 0; r < kMedianOf; ++r) {
        peer.push_back(plain_sqlite_steps(database.home() + "/plain.db", count));
        Timing t;
        if (!repeat(count, {&first_line}, empty, t))
            return 1;
        call.push_back(t);
        if (!repeat(count, {&gathering}, gathered_empty, t))
            return 1;
        gather.push_back(t);
        if (!unlimited.run() || !repeat(count, {&put_line}, nothing, t) || !enable.run())
            return 1;
        put.push_back(t);
        if (!repeat(count, {&put_line, &gathering}, gathered_one, t))
            return 1;
        put_gather.push_back(t);
    }
    std::printf("%ld runs each, medians of %d\n", count, kMedianOf);
    print("plain SQLite, bound statement stepped:", count, peer);
    print("GET_LINE call, buffer empty:", count, call);
    print("gathering block, buffer empty:", count, gather);
    print("PUT_LINE block:", count, put);
    print("PUT_LINE block + gathering block (1 line):", count, put_gather);
    return 0;
}
