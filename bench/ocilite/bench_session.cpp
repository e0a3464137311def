// The scratch BENCH database and the bench/bench login the ocilite benchmarks share.
#include "bench_session.h"

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "ocilite/api/admin_api.h"

// Gives a benchmark a throwaway database and a login to it. A run calls create() first, which
// makes a folder, points OCILITE_HOME at it and fills BENCH, then login(), which builds the OCI
// handles and begins the session. The two destructors undo this, so the session object must be
// declared after the database object to go before its folder.
BenchDatabase::~BenchDatabase()
{
    if (!home_.empty()) {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        std::filesystem::remove_all(home_, ignored);
    }
}

std::string ShortNumbersScript(long rows)
{
    // Row 100, for example, holds 1, 1.5 and 100, since 100 mod 97 is 3.
    return "create table short_numbers (a number, b number, c number)\n/\n"
           "insert into short_numbers select level * 0.01, mod(level, 97) * 0.5, mod(level, 1000) "
           "from dual connect by level <= " +
           std::to_string(rows) + "\n/\n";
}

bool BenchDatabase::create(const char* folder_prefix, const std::string& script)
{
    std::string home =
        (std::filesystem::temp_directory_path() / (std::string(folder_prefix) + "XXXXXX")).string();
    // mkdtemp writes the real name over the XXXXXX in place, so home must be a writable string.
    if (!mkdtemp(home.data())) {
        std::fprintf(stderr, "setup failed: no scratch folder %s\n", home.c_str());
        return false;
    }
    // Kept before the later steps, so that the destructor removes the folder even when one of them
    // fails.
    home_ = home;
    setenv("OCILITE_HOME", home_.c_str(), 1);
    char msg[512];
    // Nonzero means failure, and the chain stops there, leaving msg to that step.
    if (ocilite_admin_create_database("BENCH", msg, sizeof msg) ||
        ocilite_admin_create_account("BENCH", "bench", "bench", 0, msg, sizeof msg) ||
        (!script.empty() &&
         ocilite_admin_run_script("BENCH", "BENCH", script.c_str(), msg, sizeof msg))) {
        std::fprintf(stderr, "setup failed: %s\n", msg);
        return false;
    }
    return true;
}

BenchSession::~BenchSession()
{
    // The session ends while svc and err still exist; env, the parent of the other handles, is
    // freed last.
    if (began_)
        OCISessionEnd(svc, err, ses, OCI_DEFAULT);
    if (ses)
        OCIHandleFree(ses, OCI_HTYPE_SESSION);
    if (svc)
        OCIHandleFree(svc, OCI_HTYPE_SVCCTX);
    if (srv)
        OCIHandleFree(srv, OCI_HTYPE_SERVER);
    if (err)
        OCIHandleFree(err, OCI_HTYPE_ERROR);
    if (env)
        OCIHandleFree(env, OCI_HTYPE_ENV);
}

bool BenchSession::login(const char* user, const char* password)
{
    OCIEnvCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&srv), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(env, reinterpret_cast<void**>(&ses), OCI_HTYPE_SESSION, 0, nullptr);
    OCIServerAttach(srv, err, reinterpret_cast<const OraText*>("BENCH"), 5, OCI_DEFAULT);
    OCIAttrSet(svc, OCI_HTYPE_SVCCTX, srv, 0, OCI_ATTR_SERVER, err);
    // Both must be empty: a user without a password still logs in by OCI_CRED_RDBMS.
    const bool external = !*user && !*password;
    OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>(user), std::strlen(user),
               OCI_ATTR_USERNAME, err);
    OCIAttrSet(ses, OCI_HTYPE_SESSION, const_cast<char*>(password), std::strlen(password),
               OCI_ATTR_PASSWORD, err);
    if (OCISessionBegin(svc, err, ses, external ? OCI_CRED_EXT : OCI_CRED_RDBMS, OCI_DEFAULT) !=
        OCI_SUCCESS) {
        std::fprintf(stderr, "login failed\n");
        return false;
    }
    began_ = true;
    // Statements run through svc, so it must carry the session that has just begun.
    OCIAttrSet(svc, OCI_HTYPE_SVCCTX, ses, 0, OCI_ATTR_SESSION, err);
    return true;
}

std::string BenchSession::error_text() const
{
    char msg[512] = "";
    sb4 code = 0;
    OCIErrorGet(err, 1, nullptr, &code, reinterpret_cast<OraText*>(msg), sizeof msg,
                OCI_HTYPE_ERROR);
    return msg;
}

void BenchSession::set_nonblocking(bool on)
{
    ub1 current = 0;
    OCIAttrGet(srv, OCI_HTYPE_SERVER, &current, nullptr, OCI_ATTR_NONBLOCKING_MODE, err);
    // Setting the attribute flips the mode, so a call made when it already matches would undo it.
    if ((current != 0) != on)
        OCIAttrSet(srv, OCI_HTYPE_SERVER, nullptr, 0, OCI_ATTR_NONBLOCKING_MODE, err);
}

long BenchCount(int argc, char** argv, long fallback)
{
    // atol gives 0 for text that is no number, so "abc" yields the fallback, while "20x" yields
    // 20.
    const long count = argc > 1 ? std::atol(argv[1]) : fallback;
    return count > 0 ? count : fallback;
}
