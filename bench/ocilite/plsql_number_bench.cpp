// PL/SQL number arithmetic in ocilite's interpreter: a block looping 1,000,000 times over whole
// numbers, over NUMBERs with fractions, and the same loop over BINARY_DOUBLE (doubles, the peer)
// in one run. Medians of three of wall and processor time (user + system) per block.
// Usage: ocilite_plsql_number_bench [iterations]
#include <cstdio>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_session.h"

namespace {

// Runs the block once with its result in :R; empty answer when it failed.
Timing run_block(BenchSession& session, const std::string& block, std::string& answer)
{
    char buf[128] = {};
    sb2 ind = 0;
    OCIError* err = session.err;
    Stopwatch watch;
    OCIStmt* s = nullptr;
    OCIHandleAlloc(session.env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(s, err, reinterpret_cast<const OraText*>(block.c_str()),
                   static_cast<ub4>(block.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    OCIBind* b = nullptr;
    OCIBindByName(s, &b, err, reinterpret_cast<const OraText*>(":R"), 2, buf, sizeof buf, SQLT_STR,
                  &ind, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    sword rc = OCIStmtExecute(session.svc, s, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    Timing t = watch.elapsed();
    if (rc == OCI_SUCCESS) {
        answer = buf;
    } else {
        sb4 code = 0;
        OCIErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(buf), sizeof buf,
                    OCI_HTYPE_ERROR);
        answer = std::string("failed: ") + buf;
    }
    OCIHandleFree(s, OCI_HTYPE_STMT);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    std::string n = argc > 1 ? argv[1] : "1000000";
    BenchDatabase database;
    if (!database.create("ocilite-bench-"))
        return 1;

    BenchSession session;
    if (!session.login())
        return 1;

    struct Block {
        const char* label;
        std::string text;
    };
    const Block blocks[] = {
        {"whole numbers (NUMBER, PLS_INTEGER)",
         "declare s number := 0; k pls_integer := 0; begin for i in 1.." + n +
             " loop s := s + i * 2 - 1; k := k + 1; end loop; :r := s + k; end;"},
        {"NUMBER with fractions", "declare s number := 0; begin for i in 1.." + n +
                                      " loop s := s + i * 0.25 - 0.125; end loop; :r := s; end;"},
        {"BINARY_DOUBLE (peer)", "declare s binary_double := 0; begin for i in 1.." + n +
                                     " loop s := s + i * 0.25 - 0.125; end loop; :r := s; end;"},
    };
    std::printf("iterations %s; medians of 3\n", n.c_str());
    for (const Block& b : blocks) {
        std::vector<Timing> runs;
        std::string answer;
        for (int run = 0; run < 3; ++run)
            runs.push_back(run_block(session, b.text, answer));
        Timing mid = median(runs);
        std::printf("%-38s wall %.3f s  processor %.3f s  (%s)\n", b.label, mid.wall, mid.cpu,
                    answer.c_str());
    }

    return 0;
}
