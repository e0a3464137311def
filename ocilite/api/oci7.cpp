// The OCI7 call set over the OCI8 handles: a logon data area holds its own environment,
// server, service context and session; a cursor data area holds a statement handle. Results
// go to the areas' public fields (return code, rows processed, function code, error offset).
#include <cstring>

#include "api.h"
#include "statement.h"

using namespace ocilite;

namespace {

// What a logon area points to through rcsp. Every call made through the area, or through a cursor
// opened on it, uses these handles and reports into the one err. The last member keeps the latest
// failure for oerhms, because err itself is reused by the next call.
struct Logon {
    OCIEnv* env = nullptr;
    OCIError* err = nullptr;
    OCIServer* srv = nullptr;
    OCISvcCtx* svc = nullptr;
    OCISession* ses = nullptr;
    bool owned = true; // false when made by OCISvcCtxToLda around the caller's handles
    ErrorRecord last;
};

// What a cursor area points to. The logon is borrowed, so a cursor must not be used once ologof or
// OCILdaToSvcCtx has deleted it; the statement handle belongs to the cursor and goes in oclose.
struct Cursor {
    Logon* logon = nullptr;
    OCIStmt* stmt = nullptr;
    bool executed = false;
};

// Marks an area whose rcsp holds one of our pointers. The calls that close an area set rcs3 back
// to 0, so a later call on it gets an error number and does not follow a freed pointer.
constexpr uint32_t kAreaMagic = 0x4F434937;

// The warning flags of a data area: any warning, and a PL/SQL unit compiled with errors.
constexpr ub1 kWarning = 0x01;
// The flags are separate bits of wrn: a unit created with compile errors shows both, 0x01 | 0x20 =
// 0x21.
constexpr ub1 kCompileWarning = 0x20;
constexpr int kCompiledWithErrors = 24344;

// Gives null for a null area, one never logged on, or one already logged off; callers turn that
// into error 1012. The area's memory must be readable, since the marker is read from it.
Logon* logon_of(Lda_Def* lda)
{
    if (!lda || static_cast<uint32_t>(lda->rcs3) != kAreaMagic)
        return nullptr;
    return static_cast<Logon*>(lda->rcsp);
}

// The same check for cursor areas; callers turn null into error 1001, or a bare -1 when there is
// no area to write to.
Cursor* cursor_of(Cda_Def* cda)
{
    if (!cda || static_cast<uint32_t>(cda->rcs3) != kAreaMagic)
        return nullptr;
    return static_cast<Cursor*>(cda->rcsp);
}

// Stores an outcome in an area and gives the call's result: 0, or minus the error number. A
// null area has nowhere to keep it; the result alone tells the caller.
sword set_rc(Cda_Def* area, int code)
{
    if (area) {
        area->rc = static_cast<ub2>(code);
        // The older v2_rc field has its own convention: 942 is stored as rc 942 and v2_rc -942,
        // but end of data, 1403, is stored as rc 1403 and v2_rc 4. Both return the negative
        // number.
        area->v2_rc = static_cast<sb2>(code == 0 ? 0 : (code == 1403 ? 4 : -code));
    }
    return code == 0 ? 0 : -code;
}

// The handler of every OCI7 entry point's function-try-block.
sword area_fault(Cda_Def* area)
{
    int code = fault_error().code;
    return area ? set_rc(area, code) : -code;
}

// Translates an OCI8 status into the area's fields and the OCI7 result. The area and the logon
// must not be null, and this has to run before another call reuses l->err, because the error
// details are read from there.
sword outcome(Cda_Def* area, Logon* l, sword rc)
{
    // In non-blocking mode 3123 says the call is still running; the caller repeats it until
    // another result comes back.
    if (rc == OCI_STILL_EXECUTING)
        return set_rc(area, 3123);
    if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO) {
        area->wrn = rc == OCI_SUCCESS_WITH_INFO ? kWarning : 0;
        // A stored unit created with compile errors also raises the compile-error flag.
        if (rc == OCI_SUCCESS_WITH_INFO && l->err->get().code == kCompiledWithErrors)
            area->wrn |= kCompileWarning;
        return set_rc(area, 0);
    }
    if (rc == OCI_NO_DATA)
        return set_rc(area, 1403);
    // Copied only for real failures, so a pending call, a warning or the end of data leaves the
    // earlier error readable through oerhms. If the handle recorded no code, 3113 stands in, so
    // that a failed call never returns 0.
    l->last = l->err->get();
    return set_rc(area, l->last.code ? l->last.code : 3113);
}

// Copies an OCI7 text argument: a null pointer gives an empty string, a negative length means the
// text ends at its NUL, and any other length is taken exactly, 0 included.
std::string arg(const OraText* p, sword len)
{
    if (!p)
        return {};
    return len < 0 ? std::string(reinterpret_cast<const char*>(p))
                   : std::string(reinterpret_cast<const char*>(p), len);
}

// Frees what the Logon holds and the Logon itself. One made by OCISvcCtxToLda owns just its error
// handle, so the caller's environment, server, service context and session stay usable.
void free_logon(Logon* l)
{
    if (l->owned) {
        OCIHandleFree(l->ses, OCI_HTYPE_SESSION);
        OCIHandleFree(l->svc, OCI_HTYPE_SVCCTX);
        OCIHandleFree(l->srv, OCI_HTYPE_SERVER);
        OCIHandleFree(l->env, OCI_HTYPE_ENV);
    }
    OCIHandleFree(l->err, OCI_HTYPE_ERROR);
    delete l;
}

// The statement's results, once its call has finished (the worker owns them while it runs).
void update_cursor(Cda_Def* cda, Cursor* c, sword rc)
{
    if (rc == OCI_STILL_EXECUTING)
        return;
    // Filled in after failures too, which is how the caller gets the parse error offset of a
    // rejected statement.
    cda->ft = static_cast<ub2>(c->stmt->info.fn_code);
    cda->rpc = c->stmt->row_count;
    cda->peo = c->stmt->parse_error_offset;
}

} // namespace

extern "C" {

// Builds a complete set of OCI8 handles, attaches the server, then begins the session. The area
// holds the Logon only if both steps succeed; otherwise it keeps just the error code, and
// everything allocated is freed.
sword olog(Lda_Def* lda, ub1* hda, const OraText* uid, sword uidl, const OraText* pswd, sword pswdl,
           const OraText* conn, sword connl, ub4)
try {
    if (!lda)
        return -1;
    std::memset(lda, 0, sizeof *lda);
    if (hda)
        std::memset(hda, 0, OCI_HDA_SIZE);
    std::string user = arg(uid, uidl), password = arg(pswd, pswdl), tns = arg(conn, connl);
    // OCI7 also takes "user/password@tns" in the user argument alone.
    if (!pswd) {
        // The @ part is cut off first and the password after it: "app/pw@orders" becomes user
        // "app", password "pw" and name "orders". A name given in the conn argument wins over the
        // one after the @, which is still removed from the user.
        auto at = user.find('@');
        if (at != std::string::npos) {
            if (tns.empty())
                tns = user.substr(at + 1);
            user.erase(at);
        }
        auto slash = user.find('/');
        if (slash != std::string::npos) {
            password = user.substr(slash + 1);
            user.erase(slash);
        }
    }
    auto* l = new Logon;
    OCIEnvCreate(&l->env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&l->err), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&l->srv), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&l->svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&l->ses), OCI_HTYPE_SESSION, 0, nullptr);
    sword rc = OCIServerAttach(l->srv, l->err, reinterpret_cast<const OraText*>(tns.c_str()),
                               static_cast<sb4>(tns.size()), OCI_DEFAULT);
    if (rc == OCI_SUCCESS) {
        // The handles are linked directly here, as OCISessionBegin looks for the attached database
        // through svc->server and for the credentials in the session handle.
        l->svc->server = l->srv;
        l->ses->username = user;
        l->ses->password = password;
        // With neither user nor password, as "/" alone gives, the login uses external credentials.
        rc = OCISessionBegin(l->svc, l->err, l->ses,
                             user.empty() && password.empty() ? OCI_CRED_EXT : OCI_CRED_RDBMS,
                             OCI_DEFAULT);
    }
    std::fill(password.begin(), password.end(), '\0');
    lda->rcs3 = static_cast<sword>(kAreaMagic);
    lda->rcsp = l;
    if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO) {
        // The outcome has to be taken before free_logon, since it reads the error handle. Clearing
        // the marker afterwards leaves the return code in the area but makes later calls on it
        // fail with 1012.
        sword out = outcome(lda, l, rc);
        lda->rcsp = nullptr;
        lda->rcs3 = 0;
        free_logon(l);
        return out;
    }
    return set_rc(lda, 0);
} catch (...) {
    return area_fault(lda);
}

// Ends the session and releases the logon even when OCISessionEnd reports an error, so the area
// cannot be logged off twice. Close the cursors opened on it first: they keep a plain pointer to
// this Logon.
sword ologof(Lda_Def* lda)
try {
    Logon* l = logon_of(lda);
    if (!l)
        return set_rc(lda, 1012);
    sword rc = OCISessionEnd(l->svc, l->err, l->ses, OCI_DEFAULT);
    sword out = outcome(lda, l, rc);
    lda->rcsp = nullptr;
    lda->rcs3 = 0;
    free_logon(l);
    return out;
} catch (...) {
    return area_fault(lda);
}

// Opens a cursor on a logged-on area. The cursor area is zeroed first, which forgets whatever it
// held, so an open one must go through oclose before it is opened again.
sword oopen(Cda_Def* cursor, Lda_Def* lda, OraText*, sword, sword, OraText*, sword)
try {
    Logon* l = logon_of(lda);
    if (!cursor)
        return -1;
    std::memset(cursor, 0, sizeof *cursor);
    if (!l)
        return set_rc(cursor, 1012);
    auto* c = new Cursor;
    c->logon = l;
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&c->stmt), OCI_HTYPE_STMT, 0, nullptr);
    cursor->rcs3 = static_cast<sword>(kAreaMagic);
    cursor->rcsp = c;
    return set_rc(cursor, 0);
} catch (...) {
    return area_fault(cursor);
}

// Frees the statement before the Cursor that points to it. A second oclose on the same area finds
// the marker cleared and gives 1001.
sword oclose(Cda_Def* cursor)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    OCIHandleFree(c->stmt, OCI_HTYPE_STMT);
    delete c;
    cursor->rcsp = nullptr;
    cursor->rcs3 = 0;
    return set_rc(cursor, 0);
} catch (...) {
    return area_fault(cursor);
}

// Prepares the text and, for an immediate parse of a query, describes it at once. With defflg set,
// or for any other kind of statement, nothing reaches the server here, so errors in the statement
// show up at execution.
sword oparse(Cda_Def* cursor, const OraText* sqlstm, sb4 sqllen, sword defflg, ub4)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    std::string sql = sqllen < 0 ? std::string(reinterpret_cast<const char*>(sqlstm))
                                 : std::string(reinterpret_cast<const char*>(sqlstm), sqllen);
    OCIStmtPrepare(c->stmt, c->logon->err, reinterpret_cast<const OraText*>(sql.c_str()),
                   static_cast<ub4>(sql.size()), OCI_NTV_SYNTAX, OCI_DEFAULT);
    c->executed = false;
    cursor->ft = static_cast<ub2>(c->stmt->info.fn_code);
    if (defflg)
        return set_rc(cursor, 0);
    // An immediate parse reports errors now; only queries can be parsed without running.
    if (c->stmt->info.cls != StmtClass::Query)
        return set_rc(cursor, 0);
    // Describe-only runs no rows but fills the column list, so a following odescr need not make
    // this trip again.
    sword rc = OCIStmtExecute(c->logon->svc, c->stmt, c->logon->err, 0, 0, nullptr, nullptr,
                              OCI_DESCRIBE_ONLY);
    update_cursor(cursor, c, rc);
    return outcome(cursor, c->logon, rc);
} catch (...) {
    return area_fault(cursor);
}

sword oexn(Cda_Def* cursor, sword iters, sword rowoff)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    // A query is executed with 0 iterations, which opens it without fetching, so its rows come
    // from ofen. Other statements run with the caller's count and start at row rowoff of the bind
    // arrays.
    ub4 n = c->stmt->info.cls == StmtClass::Query ? 0 : static_cast<ub4>(iters);
    sword rc = OCIStmtExecute(c->logon->svc, c->stmt, c->logon->err, n, static_cast<ub4>(rowoff),
                              nullptr, nullptr, OCI_DEFAULT);
    update_cursor(cursor, c, rc);
    return outcome(cursor, c->logon, rc);
} catch (...) {
    return area_fault(cursor);
}

sword oexec(Cda_Def* cursor)
try {
    return oexn(cursor, 1, 0);
} catch (...) {
    return area_fault(cursor);
}

// Executes and fetches up to nrows rows in one call, by passing the count as the iterations of
// OCIStmtExecute. The rows go straight into the output buffers, so the odefin calls must come
// first.
sword oexfet(Cda_Def* cursor, ub4 nrows, sword, sword)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    sword rc = OCIStmtExecute(c->logon->svc, c->stmt, c->logon->err, nrows, 0, nullptr, nullptr,
                              OCI_DEFAULT);
    update_cursor(cursor, c, rc);
    return outcome(cursor, c->logon, rc);
} catch (...) {
    return area_fault(cursor);
}

// Fetches the next nrows rows into the defined arrays. When the data ends within the batch the
// result is 1403, yet update_cursor has already set rpc, so the caller can tell how many rows did
// arrive.
sword ofen(Cda_Def* cursor, sword nrows)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    sword rc =
        OCIStmtFetch(c->stmt, c->logon->err, static_cast<ub4>(nrows), OCI_FETCH_NEXT, OCI_DEFAULT);
    update_cursor(cursor, c, rc);
    return outcome(cursor, c->logon, rc);
} catch (...) {
    return area_fault(cursor);
}

sword odescr(Cda_Def* cursor, sword pos, sb4* dbsize, sb2* dbtype, sb1* cbuf, sb4* cbufl,
             sb4* dsize, sb2* prec, sb2* scale, sb2* nullok)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    // After a deferred parse the columns are not known yet, so the first odescr describes the
    // statement itself; later ones find it described.
    if (!c->stmt->described) {
        sword rc = OCIStmtExecute(c->logon->svc, c->stmt, c->logon->err, 0, 0, nullptr, nullptr,
                                  OCI_DESCRIBE_ONLY);
        if (rc != OCI_SUCCESS)
            return outcome(cursor, c->logon, rc);
    }
    // Positions count from 1. Callers usually step through them until 1007 appears: with three
    // columns, position 4 ends the loop.
    if (pos < 1 || static_cast<size_t>(pos) > c->stmt->cols.size())
        return set_rc(cursor, 1007);
    const OCIParam& p = *c->stmt->params[pos - 1];
    if (dbsize)
        *dbsize = p.col.size;
    if (dbtype)
        *dbtype = static_cast<sb2>(p.col.type);
    if (cbuf && cbufl) {
        // On entry cbufl is the buffer's size, on return the bytes copied, with no NUL added. With
        // a size of 5, "CUSTOMER" gives "CUSTO" and 5; a size of 0 or less copies nothing.
        size_t n =
            std::min<size_t>(p.client_name.size(), *cbufl > 0 ? static_cast<size_t>(*cbufl) : 0);
        std::memcpy(cbuf, p.client_name.data(), n);
        *cbufl = static_cast<sb4>(n);
    }
    if (dsize)
        *dsize = p.col.size;
    if (prec)
        *prec = p.col.precision;
    if (scale)
        *scale = p.col.scale;
    if (nullok)
        *nullok = p.col.nullable;
    return set_rc(cursor, 0);
} catch (...) {
    return area_fault(cursor);
}

// Ties the caller's buffers to a select-list position. They are kept by address and filled by
// later fetches, so they must stay valid until then. The define handle belongs to the statement,
// and OCI7 has no way to return it.
sword odefin(Cda_Def* cursor, sword pos, ub1* buf, sword bufl, sword ftype, sword, sb2* indp,
             OraText*, sword, sword, ub2* rlen, ub2* rcode)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    OCIDefine* d = nullptr;
    sword rc = OCIDefineByPos(c->stmt, &d, c->logon->err, static_cast<ub4>(pos), buf, bufl,
                              static_cast<ub2>(ftype), indp, rlen, rcode, OCI_DEFAULT);
    return outcome(cursor, c->logon, rc);
} catch (...) {
    return area_fault(cursor);
}

// Binds by name; maxsiz and cursiz serve PL/SQL arrays. The name may be a temporary copy, but the
// value, indicator and length buffers are read at execution and must still exist then.
sword obndra(Cda_Def* cursor, const OraText* sqlvar, sword sqlvl, ub1* progv, sword progvl,
             sword ftype, sword, sb2* indp, ub2* alen, ub2* arcode, ub4 maxsiz, ub4* cursiz,
             OraText*, sword, sword)
try {
    Cursor* c = cursor_of(cursor);
    if (!c)
        return cursor ? set_rc(cursor, 1001) : -1;
    OCIBind* b = nullptr;
    std::string name = arg(sqlvar, sqlvl);
    sword rc =
        OCIBindByName(c->stmt, &b, c->logon->err, reinterpret_cast<const OraText*>(name.c_str()),
                      static_cast<sb4>(name.size()), progv, progvl, static_cast<ub2>(ftype), indp,
                      alen, arcode, maxsiz, cursiz, OCI_DEFAULT);
    return outcome(cursor, c->logon, rc);
} catch (...) {
    return area_fault(cursor);
}

sword obreak(Lda_Def* lda)
try {
    Logon* l = logon_of(lda);
    if (!l)
        return set_rc(lda, 1012);
    return outcome(lda, l, OCIBreak(l->svc, l->err));
} catch (...) {
    return area_fault(lda);
}

sword ocom(Lda_Def* lda)
try {
    Logon* l = logon_of(lda);
    if (!l)
        return set_rc(lda, 1012);
    return outcome(lda, l, OCITransCommit(l->svc, l->err, OCI_DEFAULT));
} catch (...) {
    return area_fault(lda);
}

sword orol(Lda_Def* lda)
try {
    Logon* l = logon_of(lda);
    if (!l)
        return lda ? set_rc(lda, 1012) : -1;
    return outcome(lda, l, OCITransRollback(l->svc, l->err, OCI_DEFAULT));
} catch (...) {
    return area_fault(lda);
}

// Returns the length of the message copied, without its NUL. If rcode is the area's last failure,
// the text recorded with it is used; for another code, or without a logon, it is the general text
// for that number.
sword oerhms(Lda_Def* lda, sb2 rcode, OraText* buf, sword bufsiz)
try {
    if (!buf || bufsiz <= 0)
        return -1;
    Logon* l = logon_of(lda);
    ErrorRecord rec = l && l->last.code == rcode ? l->last : ora_error(rcode);
    const Charset& cs = l ? l->env->cs : Charset();
    std::string text = l ? cs.to_client(rec.text) : rec.text;
    // One byte is kept for the NUL: a bufsiz of 10 holds at most 9 bytes of text.
    size_t n = std::min<size_t>(text.size(), static_cast<size_t>(bufsiz) - 1);
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return static_cast<sword>(n);
} catch (...) {
    return area_fault(lda);
}

// The switch belongs to the server handle, so it affects every cursor of this logon, and for an
// area made by OCISvcCtxToLda the caller's own OCI8 calls as well.
sword onbset(Lda_Def* lda)
try {
    Logon* l = logon_of(lda);
    if (!l)
        return set_rc(lda, 1012);
    *l->srv->nonblocking = true;
    return set_rc(lda, 0);
} catch (...) {
    return area_fault(lda);
}

sword onbclr(Lda_Def* lda)
try {
    Logon* l = logon_of(lda);
    if (!l)
        return set_rc(lda, 1012);
    *l->srv->nonblocking = false;
    // Pending work of a cleared session is dropped, as after a break.
    OCIReset(l->svc, l->err);
    return set_rc(lda, 0);
} catch (...) {
    return area_fault(lda);
}

// Lets OCI7 calls work on an existing OCI8 session. The area borrows the caller's handles, which
// must outlive it, and gets an error handle of its own.
sword OCISvcCtxToLda(OCISvcCtx* svchp, OCIError* errhp, Lda_Def* ldap)
try {
    auto* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    if (!svc || !ldap)
        return OCI_INVALID_HANDLE;
    if (!svc->session || !svc->server)
        return fail(errhp, ora_error(3114));
    std::memset(ldap, 0, sizeof *ldap);
    auto* l = new Logon;
    l->owned = false;
    l->env = svc->env;
    l->srv = svc->server;
    l->svc = svc;
    l->ses = svc->session;
    OCIHandleAlloc(l->env, reinterpret_cast<void**>(&l->err), OCI_HTYPE_ERROR, 0, nullptr);
    ldap->rcs3 = static_cast<sword>(kAreaMagic);
    ldap->rcsp = l;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

// Undoes OCISvcCtxToLda and gives the service context back. An area from olog is refused with
// 1012, because free_logon would free the very context being returned.
sword OCILdaToSvcCtx(OCISvcCtx** svchpp, OCIError* errhp, Lda_Def* ldap)
try {
    Logon* l = logon_of(ldap);
    if (!svchpp)
        return OCI_INVALID_HANDLE;
    if (!l || l->owned)
        return fail(errhp, ora_error(1012));
    *svchpp = l->svc;
    ldap->rcsp = nullptr;
    ldap->rcs3 = 0;
    free_logon(l);
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

} // extern "C"
