// Harness: ocilite's statement execution. The input (UTF-8) is one statement, run on a session
// of a database with the demo schema and its rows fetched. A statement may fail, but only with
// an Oracle error; one that runs too long is broken off with OCIBreak, as a user would. Each
// input's changes are rolled back (DDL, which commits, stays).
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "deadline_timer.h"
#include "harnesses.h"
#include "ocilite/api/admin_api.h"
#include "oracle/oci_abi.h"

namespace {

// The timer is armed over the execute and its fetches together, so a statement still running after
// 500 ms is broken off, and again every further 500 ms until it is disarmed.
constexpr auto kBreakAfter = std::chrono::milliseconds(500);
constexpr int kMaxColumns = 8;
constexpr int kArrayRows = 10;
// Ten fetches of ten rows: an input reads at most 100 rows, however many its query yields.
constexpr int kMaxFetches = 10;
// SQLT_STR ends a value with a NUL, so 4001 bytes hold 4000 bytes of text.
constexpr sb4 kValueSize = 4001;

struct Session {
    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    // OCIBreak runs on the timer's thread while the input's thread may be writing to err, so the
    // break reports into a handle of its own.
    OCIError* break_err = nullptr;
    OCIServer* srv = nullptr;
    OCISvcCtx* svc = nullptr;
    OCISession* ses = nullptr;
};

// Any failure in making the database, attaching or logging in aborts: without a session no input
// would test anything.
Session open_session()
{
    // Set before the first admin call, so that the database is made in the scratch folder.
    const std::string home = std::string(fuzz_scratch_folder()) + "/ocilite";
    setenv("OCILITE_HOME", home.c_str(), 1);
    char msg[512];
    if (ocilite_admin_create_database("FUZZ", msg, sizeof msg) != 0 ||
        ocilite_admin_create_account("FUZZ", "SCOTT", "tiger", 0, msg, sizeof msg) != 0 ||
        ocilite_admin_load_demo("FUZZ", "SCOTT", msg, sizeof msg) != 0)
        std::abort();
    Session s;
    // OCI_THREADED because two threads use this environment: the one running the statement and the
    // timer's.
    OCIEnvCreate(&s.env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&s.err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&s.break_err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&s.srv), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&s.svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&s.ses), OCI_HTYPE_SESSION, 0, nullptr);
    const char* tns = "FUZZ";
    if (OCIServerAttach(s.srv, s.err, reinterpret_cast<const OraText*>(tns), 4, OCI_DEFAULT) !=
        OCI_SUCCESS)
        std::abort();
    // The service context needs its server before OCISessionBegin, and the session its user name
    // and password; the session is attached to the context once it has begun.
    OCIAttrSet(s.svc, OCI_HTYPE_SVCCTX, s.srv, 0, OCI_ATTR_SERVER, s.err);
    OCIAttrSet(s.ses, OCI_HTYPE_SESSION, const_cast<char*>("SCOTT"), 5, OCI_ATTR_USERNAME, s.err);
    OCIAttrSet(s.ses, OCI_HTYPE_SESSION, const_cast<char*>("tiger"), 5, OCI_ATTR_PASSWORD, s.err);
    if (OCISessionBegin(s.svc, s.err, s.ses, OCI_CRED_RDBMS, OCI_DEFAULT) != OCI_SUCCESS)
        std::abort();
    OCIAttrSet(s.svc, OCI_HTYPE_SVCCTX, s.ses, 0, OCI_ATTR_SESSION, s.err);
    return s;
}

// A failure must be an Oracle error in Oracle's words, never the engine's.
void check_error(const Session& s, sword rc)
{
    // OCI_NO_DATA, the normal end of a fetch, passes here too, as it carries no error to look at.
    if (rc != OCI_ERROR && rc != OCI_SUCCESS_WITH_INFO)
        return;
    char text[2048] = "";
    sb4 code = 0;
    OCIErrorGet(s.err, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text,
                OCI_HTYPE_ERROR);
    // Text and code start out empty and 0, so a failure that left no error record aborts here as
    // well.
    if (std::strncmp(text, "ORA-", 4) != 0 || code <= 0)
        std::abort();
    // The prefix alone proves little: "ORA-00900: near "x": syntax error" passes the test above
    // and is caught here.
    for (const char* engine :
         {"near \"", "syntax error", "no such ", "unrecognized token", "SQL logic error", "misuse"})
        if (std::strstr(text, engine))
            std::abort();
}

} // namespace

int fuzz_ocilite(const uint8_t* data, size_t size)
{
    static Session s = open_session();
    // The action needs no capture because s is static; s is declared first, so it is open before
    // the timer can use it.
    static DeadlineTimer& watchdog =
        *new DeadlineTimer(kBreakAfter, [] { OCIBreak(s.svc, s.break_err); });
    OCIStmt* stmt = nullptr;
    OCIHandleAlloc(s.env, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr);
    sword rc =
        OCIStmtPrepare(stmt, s.err, data, static_cast<ub4>(size), OCI_NTV_SYNTAX, OCI_DEFAULT);
    check_error(s, rc);
    if (rc == OCI_SUCCESS) {
        ub2 type = 0;
        OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, s.err);
        watchdog.arm();
        // A query executes with 0 iterations, which leaves its rows for the fetches below, after
        // the defines; other statements need 1 to run at all.
        rc = OCIStmtExecute(s.svc, stmt, s.err, type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr,
                            nullptr, OCI_DEFAULT);
        check_error(s, rc);
        ub4 columns = 0;
        if (rc == OCI_SUCCESS && type == OCI_STMT_SELECT)
            OCIAttrGet(stmt, OCI_HTYPE_STMT, &columns, nullptr, OCI_ATTR_PARAM_COUNT, s.err);
        if (columns > 0) {
            // Static, as 8 * 10 * 4001 = 320,080 bytes are much for a stack; the contents carry
            // over between inputs, but nothing reads them.
            static char values[kMaxColumns][kArrayRows][kValueSize];
            static sb2 indicators[kMaxColumns][kArrayRows];
            // Columns past the eighth are left undefined; the fetch works without them. Positions
            // count from 1, hence c + 1.
            for (ub4 c = 0; c < columns && c < kMaxColumns; ++c) {
                OCIDefine* define = nullptr;
                // The indicators take the NULLs: without them a NULL value would make the fetch
                // report an error.
                OCIDefineByPos(stmt, &define, s.err, c + 1, values[c], kValueSize, SQLT_STR,
                               indicators[c], nullptr, nullptr, OCI_DEFAULT);
            }
            for (int f = 0; f < kMaxFetches; ++f) {
                rc = OCIStmtFetch(stmt, s.err, kArrayRows, OCI_FETCH_NEXT, OCI_DEFAULT);
                check_error(s, rc);
                if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO)
                    break;
            }
        }
        // Disarmed before the handle is freed and the changes are rolled back, since the break is
        // meant for the statement alone.
        watchdog.disarm();
    }
    OCIHandleFree(stmt, OCI_HTYPE_STMT);
    OCITransRollback(s.svc, s.err, OCI_DEFAULT);
    return 0;
}
