// Attaching to a database by TNS name, logging in and out (database and external credentials,
// SYSDBA and SYSOPER), transactions, break and reset, and the server version.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "api.h"
#include "conn.h"
#include "damaged_files.h"
#include "database.h"
#include "dictionary_views.h"
#include "knobs.h"

using namespace ocilite;

// Closes a session that was not ended explicitly: uncommitted work is rolled back and the
// connection marked closed, since a server handle may still share it. After OCISessionEnd conn is
// null, so nothing is rolled back twice.
OCISession::~OCISession()
{
    std::fill(password.begin(), password.end(), '\0');
    if (conn) {
        conn->reset();
        std::lock_guard lock(conn->call_mutex);
        ErrorRecord ignored;
        conn->rollback(ignored);
        conn->closed = true;
    }
}

namespace {

// Finds the connection behind a service context or server handle. A context's own session comes
// first, because the server handle keeps only the connection begun last on it. The shared pointer
// returned keeps the connection alive for the length of the caller's work; null means there is
// none.
std::shared_ptr<Conn> conn_of(void* hndlp)
{
    auto* h = static_cast<Handle*>(hndlp);
    if (!h || h->magic != kHandleMagic)
        return nullptr;
    if (h->type == OCI_HTYPE_SVCCTX) {
        auto* svc = static_cast<OCISvcCtx*>(h);
        if (svc->session && svc->session->conn)
            return svc->session->conn;
        return svc->server ? svc->server->conn : nullptr;
    }
    if (h->type == OCI_HTYPE_SERVER)
        return static_cast<OCIServer*>(h)->conn;
    return nullptr;
}

// The knob wins over the database's own setting, and the fixed version is used when neither gives
// one. db may be null.
std::string server_version(const Database* db)
{
    std::string v = knob("server_version");
    if (v.empty() && db)
        v = db->setting("server_version", "");
    return v.empty() ? "19.3.0.0.0" : v;
}

// The characters are overwritten before clear(), which by itself only sets the length to 0.
void wipe(std::string& s)
{
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

} // namespace

extern "C" {

// Resolves the name to a database and stores it on the server handle. No connection is opened
// here; OCISessionBegin does that.
sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4)
try {
    auto* srv = as<OCIServer>(srvhp, OCI_HTYPE_SERVER);
    if (!srv)
        return OCI_INVALID_HANDLE;
    if (int code = knob_fault("attach"))
        return fail(errhp, ora_error(code));
    std::string name;
    if (dblink && dblink_len > 0)
        name.assign(reinterpret_cast<const char*>(dblink), dblink_len);
    else if (dblink && dblink_len < 0)
        name = reinterpret_cast<const char*>(dblink);
    // The cast matters: isspace is undefined for negative char values, which bytes above 127 can
    // be.
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
        name.erase(0, 1);
    if (name.empty()) {
        // Without a name the environment decides, TWO_TASK before ORACLE_SID; an empty TWO_TASK
        // counts as unset.
        const char* two_task = std::getenv("TWO_TASK");
        const char* sid = std::getenv("ORACLE_SID");
        name = two_task && *two_task ? two_task : (sid ? sid : "");
        if (name.empty())
            return fail(errhp, ora_error(12162));
    }
    // An easy-connect text ("host:port/service") names its service last.
    if (auto slash = name.rfind('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    if (!Database::exists(name))
        return fail(errhp, ora_error(12154));
    srv->database = std::make_shared<Database>(name);
    if (errhp)
        errhp->clear();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

// Drops the handle's shares of the database and connection. A session still holding its connection
// keeps it alive until it ends.
sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4)
try {
    auto* srv = as<OCIServer>(srvhp, OCI_HTYPE_SERVER);
    if (!srv)
        return OCI_INVALID_HANDLE;
    if (!srv->database)
        return fail(errhp, ora_error(3114));
    srv->database.reset();
    srv->conn.reset();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

// Checks the account, settles the schema and opens the connection, and only then changes the
// service context and server handle. A refused login therefore leaves both as they were.
sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode)
try {
    auto* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    auto* usr = as<OCISession>(usrhp, OCI_HTYPE_SESSION);
    if (!svc || !usr)
        return OCI_INVALID_HANDLE;
    if (!svc->server || !svc->server->database)
        return fail(errhp, ora_error(3114));
    Database& db = *svc->server->database;
    const Charset& cs = usr->env->cs;
    std::string password = cs.to_internal(usr->password);
    // Wiped before the first check that can refuse the login, so the handle holds no password
    // after any of those exits. A caller that tries again has to set it again.
    wipe(usr->password);
    if (int code = knob_fault("login")) {
        wipe(password);
        return fail(errhp, ora_error(code));
    }
    std::string name = cs.to_internal(usr->username);
    bool external = credt == OCI_CRED_EXT || (name.empty() && password.empty());
    if (external) {
        // An external login ignores the name given and takes the one derived from the operating
        // system user.
        name = os_user_schema();
    } else if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        // A quoted name keeps its case: "app" in double quotes stays app, while unquoted app
        // becomes APP.
        name = name.substr(1, name.size() - 2);
    } else {
        name = ascii_upper(name);
    }
    // The session's schema follows from the name and the mode alone. Where its file and a made
    // catalog are there, the session's own connection opens first and the look-ups read the
    // catalog through it, which then serves the session; else they read it through the
    // connection the database keeps, and the session opens its own after them.
    const std::string expected_schema = mode & OCI_SYSDBA    ? std::string("SYS")
                                        : mode & OCI_SYSOPER ? std::string("PUBLIC")
                                                             : name;
    auto conn = std::make_shared<Conn>(svc->server->database, cs);
    std::optional<Account> account;
    // Tells an account that does not exist from a look-up that could not be made. Only the second
    // falls back to db.account; the first goes on to be refused with 1017.
    bool looked_up = false;
    if (conn->open_attached(expected_schema)) {
        account = Database::read_account(conn->db, kDict + ".", name, looked_up);
        if (!looked_up)
            conn = std::make_shared<Conn>(svc->server->database, cs);
    }
    // A catalog whose files fail the look-up says so: the account may well be there.
    ErrorRecord unread;
    if (!looked_up) {
        // The accounts are read only from a whole catalog, which is never made again in its
        // place.
        if (ErrorRecord damage; catalog_damaged(db, damage)) {
            wipe(password);
            return fail(errhp, damage);
        }
        account = db.account(name, &unread);
    }
    // An external login needs an account marked external, any other a matching password. An
    // unknown name and a wrong password both end in 1017, so the answer does not show which was
    // wrong.
    bool ok =
        account && (external ? account->external : password_matches(password, account->password));
    wipe(password);
    // Comes before the 1017 test, since a failed read also leaves account empty and would
    // otherwise look like a bad password.
    if (!unread.empty())
        return fail(errhp, unread);
    if (!ok)
        return fail(errhp, ora_error(1017));
    std::string schema = account->name;
    if (mode & OCI_SYSDBA) {
        // The privilege is checked after the credentials, so 1031 is seen only by a caller who has
        // proved the account.
        if (!account->sysdba)
            return fail(errhp, ora_error(1031));
        schema = "SYS";
    } else if (mode & OCI_SYSOPER) {
        if (!account->sysoper)
            return fail(errhp, ora_error(1031));
        schema = "PUBLIC";
    }
    // The connection was opened for expected_schema. If the account settles on another one, a
    // fresh connection replaces it and open() below starts from nothing.
    if (conn->db && schema != expected_schema)
        conn = std::make_shared<Conn>(svc->server->database, cs);
    conn->dba = (mode & OCI_SYSDBA) != 0;
    // An account that may connect as SYSDBA holds the DBA role in its normal sessions too.
    conn->holds_dba = account->sysdba;
    // SYSDBA and SYSOPER sessions are SYS and PUBLIC, with those users' ids where they exist.
    bool read = true;
    auto as_user = schema == account->name ? account
                   : conn->db ? Database::read_account(conn->db, kDict + ".", schema, read)
                              : svc->server->database->account(schema);
    // Id 0 is used when the catalog has no row for the schema.
    conn->user_id = as_user ? as_user->id : 0;
    ErrorRecord err;
    if (!conn->open(schema, schema, err))
        return fail(errhp, err);
    usr->conn = conn;
    svc->server->conn = conn;
    svc->session = usr;
    // A warning still leaves a working session: the handles are already linked, and the caller
    // gets the warning's text with OCI_SUCCESS_WITH_INFO. External logins skip it.
    if (!external && account->warning) {
        if (errhp)
            errhp->set(ora_error(account->warning));
        return OCI_SUCCESS_WITH_INFO;
    }
    if (errhp)
        errhp->clear();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4)
try {
    auto* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc)
        return OCI_INVALID_HANDLE;
    OCISession* usr = usrhp ? as<OCISession>(usrhp, OCI_HTYPE_SESSION) : svc->session;
    if (!usr || !usr->conn)
        return fail(errhp, ora_error(3114));
    // Moving the pointer out makes a second end fail with 3114 and leaves the session's destructor
    // nothing to do. The local copy also keeps the connection, and the mutex inside it, alive
    // until the lock below is released.
    std::shared_ptr<Conn> conn = std::move(usr->conn);
    conn->reset();
    {
        std::lock_guard lock(conn->call_mutex);
        ErrorRecord ignored;
        // Ending a session rolls back what it did not commit.
        conn->rollback(ignored);
        conn->closed = true;
    }
    // A later login on the same server handle may have put its own connection there, which must
    // stay.
    if (svc->server && svc->server->conn == conn)
        svc->server->conn.reset();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4)
try {
    auto conn = conn_of(svchp);
    if (!conn)
        return fail(errhp, ora_error(3114));
    ErrorRecord err;
    // The work runs through conn->call, and the lambda reports its error through e. The fault knob
    // is read inside it, so a forced failure takes the same path as a real one.
    sword rc = conn->call(false, svchp, 0, err, [&](ErrorRecord& e) {
        if (int code = knob_fault("commit")) {
            e = ora_error(code);
            return OCI_ERROR;
        }
        return conn->commit(e) ? OCI_SUCCESS : OCI_ERROR;
    });
    return finish(errhp, rc, err);
} catch (...) {
    return entry_fault(errhp);
}

// Takes the same route as commit, so a rollback obeys the same rules for running calls.
sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4)
try {
    auto conn = conn_of(svchp);
    if (!conn)
        return fail(errhp, ora_error(3114));
    ErrorRecord err;
    sword rc = conn->call(false, svchp, 0, err, [&](ErrorRecord& e) {
        return conn->rollback(e) ? OCI_SUCCESS : OCI_ERROR;
    });
    return finish(errhp, rc, err);
} catch (...) {
    return entry_fault(errhp);
}

// Asks the connection directly and not through conn->call, because a break has to act while
// another call is still running.
sword OCIBreak(void* hndlp, OCIError* errhp)
try {
    auto conn = conn_of(hndlp);
    if (!conn)
        return fail(errhp, ora_error(3114));
    conn->request_break();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCIReset(void* hndlp, OCIError* errhp)
try {
    auto conn = conn_of(hndlp);
    if (!conn)
        return fail(errhp, ora_error(3114));
    conn->reset();
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

// Needs only an attached server, not a session. The handle's own type decides where the database
// is found, and snprintf cuts the text to bufsz and always ends it with a NUL.
sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1)
try {
    auto* h = static_cast<Handle*>(hndlp);
    if (!h || h->magic != kHandleMagic || !bufp || bufsz == 0)
        return OCI_INVALID_HANDLE;
    const Database* db = nullptr;
    if (h->type == OCI_HTYPE_SVCCTX && static_cast<OCISvcCtx*>(h)->server)
        db = static_cast<OCISvcCtx*>(h)->server->database.get();
    else if (h->type == OCI_HTYPE_SERVER)
        db = static_cast<OCIServer*>(h)->database.get();
    if (!db)
        return fail(errhp, ora_error(3114));
    std::snprintf(reinterpret_cast<char*>(bufp), bufsz, "ocilite Release %s - Production",
                  server_version(db).c_str());
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCIServerRelease(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype,
                       ub4* version)
try {
    sword rc = OCIServerVersion(hndlp, errhp, bufp, bufsz, hndltype);
    if (rc != OCI_SUCCESS || !version)
        return rc;
    const char* v = std::strstr(reinterpret_cast<char*>(bufp), "Release ");
    // The number is read back from the text just written, 8 characters after the start of "Release
    // ". Parts not found stay 0. Version 19.3.0.0.0 packs to 19 << 24 | 3 << 20, which is
    // 0x13300000.
    unsigned a = 0, b = 0, c = 0, d = 0, e = 0;
    if (v)
        std::sscanf(v + 8, "%u.%u.%u.%u.%u", &a, &b, &c, &d, &e);
    *version = (a << 24) | (b << 20) | (c << 12) | (d << 8) | e;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

} // extern "C"
