// PL/SQL number arithmetic in ocilite's interpreter: a block looping 1,000,000 times over whole
// numbers, over NUMBERs with fractions, and the same loop over BINARY_DOUBLE (doubles, the peer)
// in one run. Medians of three of wall and processor time (user + system) per block.
// Usage: ocilite_plsql_number_bench [iterations]
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ocilite/admin_api.h"
#include "oracle/oci_abi.h"

namespace {

double processor_seconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto secs = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return secs(u.ru_utime) + secs(u.ru_stime);
}

struct Timing {
    double wall = 0, processor = 0;
};

// Runs the block once with its result in :R; empty answer when it failed.
Timing run_block(OCIEnv* env, OCIError* err, OCISvcCtx* svc, const std::string& block,
                 std::string& answer)
{
    char buf[128] = {};
    sb2 ind = 0;
    double cpu0 = processor_seconds();
    auto t0 = std::chrono::steady_clock::now();
    OCIStmt* s = nullptr;
    OCIHandleAlloc(env, reinterpret_cast<void**>(&s), OCI_HTYPE_STMT, 0, nullptr);
    OCIStmtPrepare(s, err, reinterpret_cast<const OraText*>(block.c_str()),
                   static_cast<ub4>(block.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    OCIBind* b = nullptr;
    OCIBindByName(s, &b, err, reinterpret_cast<const OraText*>(":R"), 2, buf, sizeof buf, SQLT_STR,
                  &ind, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
    sword rc = OCIStmtExecute(svc, s, err, 1, 0, nullptr, nullptr, OCI_DEFAULT);
    Timing t;
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    t.processor = processor_seconds() - cpu0;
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

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::string n = argc > 1 ? argv[1] : "1000000";
    std::string home = (std::filesystem::temp_directory_path() / "ocilite-bench-XXXXXX").string();
    if (!mkdtemp(home.data()))
        return 1;
    setenv("OCILITE_HOME", home.c_str(), 1);
    char msg[512];
    if (ocilite_admin_create_database("BENCH", msg, sizeof msg) ||
        ocilite_admin_create_account("BENCH", "bench", "bench", 0, msg, sizeof msg)) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return 1;
    }

    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    OCIServer* srv = nullptr;
    OCISvcCtx* svc = nullptr;
    OCISession* ses = nullptr;
    OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&ses), OCI_HTYPE_SESSION, 0, nullptr);
    OCIServerAttach(srv, err, reinterpret_cast<const OraText*>("BENCH"), 5, OCI_DEFAULT);
    OCIAttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
    OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("bench"), 5, OCI_ATTR_USERNAME, err);
    OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>("bench"), 5, OCI_ATTR_PASSWORD, err);
    if (OCISessionBegin(svc, err, ses, OCI_CRED_RDBMS, OCI_DEFAULT) != OCI_SUCCESS) {
        std::fprintf(stderr, "login failed\n");
        return 1;
    }
    OCIAttrSet(svc, OCI_HTYPE_SVCCTX, ses, 0, OCI_ATTR_SESSION, err);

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
        std::vector<double> wall, cpu;
        std::string answer;
        for (int run = 0; run < 3; ++run) {
            Timing t = run_block(env, err, svc, b.text, answer);
            wall.push_back(t.wall);
            cpu.push_back(t.processor);
        }
        std::printf("%-38s wall %.3f s  processor %.3f s  (%s)\n", b.label, median(wall),
                    median(cpu), answer.c_str());
    }

    OCISessionEnd(svc, err, ses, OCI_DEFAULT);
    OCIHandleFree(ses, OCI_HTYPE_SESSION);
    OCIHandleFree(svc, OCI_HTYPE_SVCCTX);
    OCIHandleFree(srv, OCI_HTYPE_SERVER);
    OCIHandleFree(err, OCI_HTYPE_ERROR);
    OCIHandleFree(env, OCI_HTYPE_ENV);
    std::filesystem::remove_all(home);
    return 0;
}
