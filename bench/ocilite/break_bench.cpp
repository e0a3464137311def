// How soon OCIBreak ends a non-blocking call in each phase of a statement's life: translation
// of a huge statement, a long PL/SQL block's parse, a CONNECT BY walk, the engine's sort and
// grouping, a PL/SQL loop and a fetch. Each statement starts, runs a while (a finite one a third
// of its unbroken time), is broken, and is polled until the call returns; the figure is the
// median (and the worst) time from OCIBreak to that return, which must be ORA-01013. A run that
// ends before its break (a loaded machine) is counted apart. After each break the session must
// answer the next statement in full.
// Usage: ocilite_break_bench [runs per phase [phase name part [seconds before the break]]]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"

namespace {

using std::chrono::milliseconds;

// How often the caller asks again, as the program's poll loop does.
constexpr milliseconds kPoll{1};

// Each run's text differs from the last (by its first value), so that no cache of a parsed or
// compiled statement spares a run its translation.
std::string sum_of_ones(int terms, long run)
{
    std::string text = "select " + std::to_string(run);
    for (int i = 1; i < terms; ++i)
        text += "+1";
    return text + " from dual";
}

// Lists of a thousand items, the most one list may hold, joined by OR.
std::string in_lists(int items, long run)
{
    std::string text = "select count(*) from dual where " + std::to_string(run) + " in (0";
    for (int i = 1; i < items; ++i)
        text += (i % 1000 ? ", " : ") or 7 in (") + std::to_string(i);
    return text + ")";
}

std::string long_block(int statements, long run)
{
    std::string text = "declare x number := " + std::to_string(run) + "; begin\n";
    for (int i = 0; i < statements; ++i)
        text += "  x := x + " + std::to_string(i % 10) + ";\n";
    return text + "end;";
}

const char kRows[] = "with r (n) as (select 1 from dual union all select n + 1 from r where n < "
                     "3000000) ";

struct Phase {
    const char* name;
    std::function<std::string(long run)> text;
    bool fetch;      // broken in the fetch of the first row, not in the execute
    double break_at; // seconds after the start; 0: a third of the unbroken run
};

class Statement {
public:
    explicit Statement(BenchSession& s, const std::string& text) : s_(s)
    {
        OCIHandleAlloc(s.env, reinterpret_cast<void**>(&st_), OCI_HTYPE_STMT, 0, nullptr);
        OCIStmtPrepare(st_, s.err, reinterpret_cast<const OraText*>(text.data()),
                       static_cast<ub4>(text.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
        OCIDefineByPos(st_, &define_, s.err, 1, value_, sizeof value_, SQLT_STR, &ind_, nullptr,
                       nullptr, OCI_DEFAULT);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { OCIHandleFree(st_, OCI_HTYPE_STMT); }

    sword execute(ub4 iters)
    {
        return OCIStmtExecute(s_.svc, st_, s_.err, iters, 0, nullptr, nullptr, OCI_DEFAULT);
    }
    sword fetch() { return OCIStmtFetch(st_, s_.err, 1, OCI_FETCH_NEXT, OCI_DEFAULT); }
    const char* value() const { return value_; }

private:
    BenchSession& s_;
    OCIStmt* st_ = nullptr;
    OCIDefine* define_ = nullptr;
    char value_[64] = {};
    sb2 ind_ = 0;
};

template <typename Call> sword poll(Call call)
{
    sword rc;
    while ((rc = call()) == OCI_STILL_EXECUTING)
        std::this_thread::sleep_for(kPoll);
    return rc;
}

int error_code(BenchSession& s)
{
    sb4 code = 0;
    OraText text[512];
    OCIErrorGet(s.err, 1, nullptr, &code, text, sizeof text, OCI_HTYPE_ERROR);
    return code;
}

// Seconds of the phase's statement run to its end, blocking.
double unbroken_run(BenchSession& s, const Phase& p)
{
    s.set_nonblocking(false);
    Statement st(s, p.text(-1));
    Stopwatch watch;
    if (p.fetch) {
        st.execute(0);
        st.fetch();
    } else {
        st.execute(1);
    }
    return watch.elapsed().wall;
}

// How a broken run went: seconds from OCIBreak to the call's return when it ended with
// ORA-01013 and the session then answered the next statement.
struct Outcome {
    enum { Broken, EndedFirst, Failed } how = Failed;
    double latency = 0;
};

Outcome broken_run(BenchSession& s, const Phase& p, long run, double break_at)
{
    s.set_nonblocking(true);
    Outcome out;
    {
        Statement st(s, p.text(run));
        auto call = [&] { return p.fetch ? st.fetch() : st.execute(1); };
        if (p.fetch && poll([&] { return st.execute(0); }) != OCI_SUCCESS)
            return out;
        const auto started = std::chrono::steady_clock::now();
        sword rc = call();
        while (rc == OCI_STILL_EXECUTING && seconds_since(started) < break_at) {
            std::this_thread::sleep_for(kPoll);
            rc = call();
        }
        if (rc != OCI_STILL_EXECUTING) {
            out.how = rc == OCI_SUCCESS ? Outcome::EndedFirst : Outcome::Failed;
        } else {
            const auto broken = std::chrono::steady_clock::now();
            OCIBreak(s.svc, s.err);
            rc = poll(call);
            out.latency = seconds_since(broken);
            out.how = rc == OCI_ERROR && error_code(s) == 1013 ? Outcome::Broken : Outcome::Failed;
            OCIReset(s.svc, s.err);
        }
        if (out.how == Outcome::Failed)
            std::fprintf(stderr, "%s: ended with rc %d, ORA-%05d\n", p.name, rc, error_code(s));
    }
    Statement next(s, "select sum(level) from dual connect by level <= 100000");
    if (poll([&] { return next.execute(1); }) != OCI_SUCCESS ||
        std::strcmp(next.value(), "5000050000") != 0) {
        std::fprintf(stderr, "%s: the next statement failed: %s\n", p.name, s.error_text().c_str());
        out.how = Outcome::Failed;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const long runs = BenchCount(argc, argv, 5);
    BenchDatabase database;
    if (!database.create("ocilite-break-"))
        return 1;
    BenchSession s;
    if (!s.login())
        return 1;
    const std::vector<Phase> phases = {
        {"translation, 300,000-term sum", [](long r) { return sum_of_ones(300000, r); }, false, 0},
        {"translation, 100 IN lists of 1,000", [](long r) { return in_lists(100000, r); }, false,
         0},
        {"PL/SQL parse, 100,000-statement block", [](long r) { return long_block(100000, r); },
         false, 0},
        {"CONNECT BY, 10,000,000 levels",
         [](long) {
             return "select count(*) from (select level from dual connect by level <= 10000000)";
         },
         false, 1.0},
        {"engine GROUP BY, 3,000,000 rows",
         [](long) {
             return std::string(kRows) + "select count(*) from (select mod(n * 7919, 2999999) g "
                                         "from r group by mod(n * 7919, 2999999))";
         },
         false, 1.0},
        {"fetch, CONNECT BY rows, 10,000,000 levels",
         [](long) { return "select level from dual connect by level <= 10000000"; }, true, 1.0},
        {"PL/SQL endless loop", [](long) { return "begin loop null; end loop; end;"; }, false, 0.3},
        {"fetch, first row of a 3,000,000-row sort",
         [](long) {
             return std::string(kRows) + "select n from r order by mod(n * 7919, 2999999)";
         },
         true, 1.0},
    };
    std::printf("%ld runs per phase; milliseconds from OCIBreak to ORA-01013\n", runs);
    std::printf("%-44s %10s %10s %10s %10s %12s\n", "phase", "unbroken s", "break at s",
                "median ms", "worst ms", "ended first");
    bool ok = true;
    const char* only = argc > 2 ? argv[2] : "";
    const double given_break_at = argc > 3 ? std::atof(argv[3]) : 0;
    for (const Phase& p : phases) {
        if (!std::strstr(p.name, only))
            continue;
        // Only a statement broken at a third of its run is run whole first: the others run long.
        const double break_at = given_break_at > 0 ? given_break_at : p.break_at;
        double whole = break_at > 0 ? 0 : unbroken_run(s, p);
        double at = break_at > 0 ? break_at : whole / 3;
        std::vector<double> latencies;
        long ended_first = 0;
        for (long r = 0; r < runs; ++r) {
            Outcome o = broken_run(s, p, r, at);
            if (o.how == Outcome::Broken)
                latencies.push_back(o.latency * 1e3);
            ended_first += o.how == Outcome::EndedFirst;
            ok = ok && o.how != Outcome::Failed;
        }
        if (latencies.empty())
            latencies.push_back(0);
        double worst = *std::max_element(latencies.begin(), latencies.end());
        std::printf("%-44s %10.2f %10.2f %10.1f %10.1f %12ld\n", p.name, whole, at,
                    median(latencies), worst, ended_first);
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
