// The statement entry points: prepare, execute, fetch, binds and defines. Execute and fetch run
// through the session's call discipline, so they honour non-blocking mode and OCIBreak.
#include <cstring>

#include "api.h"
#include "bounded_statements.h"
#include "statement.h"

using namespace ocilite;

namespace {

// Passed to Conn::call beside the statement pointer, so an execute and a fetch of one statement
// carry different tags.
enum CallKind { kExecute = 1, kFetch = 2 };

// OCIDefineByPos consults this list before it creates anything; a type code missing here is
// refused with 932.
bool define_type_supported(ub2 dty)
{
    switch (dty) {
    case SQLT_STR:
    case SQLT_CHR:
    case SQLT_AFC:
    case SQLT_LNG:
    case SQLT_VCS:
    case SQLT_AVC:
    case SQLT_INT:
    case SQLT_UIN:
    case SQLT_NUM:
    case SQLT_VNU:
    case SQLT_NTY:
    case SQLT_REF:
    case SQLT_FLT:
    case SQLT_BDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_IBFLOAT:
    case SQLT_BIN:
    case SQLT_LBI:
    case SQLT_DAT:
    case SQLT_ODT:
    case SQLT_CLOB:
    case SQLT_BLOB:
    case SQLT_BFILEE:
        return true;
    default:
        return false;
    }
}

// Shared by the two bind calls, which then set the name or the position themselves. Only pointers
// are stored and nothing is read through them here, so the application's buffers must stay valid
// until the statement uses them.
OCIBind* add_bind(OCIStmt& s, void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp,
                  ub2* rcodep, ub4 maxarr_len, ub4* curelep)
{
    auto b = std::make_unique<OCIBind>(s.env);
    b->value = valuep;
    b->value_sz = value_sz;
    b->dty = dty;
    b->ind = static_cast<sb2*>(indp);
    b->alen = alenp;
    b->rcode = rcodep;
    b->maxarr = maxarr_len;
    b->curele = curelep;
    // Each bind has its own heap allocation, so growth of the vector leaves handles already given
    // out valid. They die when OCIStmtPrepare clears the list.
    s.binds.push_back(std::move(b));
    return s.binds.back().get();
}

} // namespace

extern "C" {

sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len, ub4, ub4)
try {
    auto* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    if (!s || !stmt)
        return OCI_INVALID_HANDLE;
    // A handle may be prepared again after an execution, so its last connection has to drop it
    // before the compiled statement goes.
    if (s->conn)
        s->conn->forget(s);
    s->finalize();
    s->binds.clear();
    s->defines.clear();
    // define_at holds raw pointers into defines, so the two must be emptied together.
    s->define_at.clear();
    s->cols.clear();
    s->params.clear();
    s->described = s->executed = false;
    s->row_count = s->rows_fetched = 0;
    s->parse_error_offset = 0;
    s->client_text.assign(reinterpret_cast<const char*>(stmt), stmt_len);
    // Tokens and classification are both computed from this internal-charset text, so the
    // conversion has to come first; client_text keeps the caller's own bytes.
    s->text = s->env->cs.to_internal(s->client_text);
    s->written_text.clear();
    s->block_words_pass = false;
    s->text_edits.clear();
    s->tokens = tokenize(s->text);
    s->info = classify(s->text, s->tokens);
    spell_older_forms(*s);
    s->prepared = true;
    if (errhp)
        errhp->clear();
    return OCI_SUCCESS;
} catch (...) {
    // No exception may cross the C boundary, so every entry point ends in this handler and returns
    // a status instead.
    return entry_fault(errhp);
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot*, OCISnapshot*, ub4 mode)
try {
    auto* svc = as<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX);
    auto* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    if (!svc || !s)
        return OCI_INVALID_HANDLE;
    if (!s->prepared)
        return fail(errhp, ora_error(24337));
    // The copied shared_ptr keeps the connection alive for the whole call.
    std::shared_ptr<Conn> conn = svc->session ? svc->session->conn : nullptr;
    if (!conn || !svc->server)
        return fail(errhp, ora_error(3114));
    // A statement compiled on one connection cannot run on another: moving it drops the old
    // compiled form and description, while the prepared text, binds and defines stay.
    if (s->conn != conn) {
        if (s->conn)
            s->conn->forget(s);
        s->finalize();
        s->described = false;
        s->conn = conn;
    }
    bool nonblocking = *svc->server->nonblocking;
    // OCIStmtFetch receives no service context, so the statement keeps the server's flag itself,
    // not its value; a later change of mode is then seen by the next fetch.
    s->nonblocking = svc->server->nonblocking;
    ErrorRecord err;
    // The first lambda does the work, the second tells whether it may run on the caller's thread.
    // Both capture by value, and the work gets its error record as an argument, so neither depends
    // on this frame's locals.
    sword rc = conn->call(
        nonblocking, s, kExecute, err,
        [s, iters, rowoff, mode](ErrorRecord& e) {
            return stmt_execute(*s, iters, rowoff, mode, e);
        },
        [s, iters, rowoff, mode] { return statement_runs_bounded(*s, iters, rowoff, mode); });
    return finish(errhp, rc, err);
} catch (...) {
    return entry_fault(errhp);
}

sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2, ub4)
try {
    auto* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    if (!s)
        return OCI_INVALID_HANDLE;
    // conn is first set by OCIStmtExecute, so a fetch on a handle that was never executed ends
    // here.
    if (!s->conn)
        return fail(errhp, ora_error(24338));
    bool nonblocking = s->nonblocking && s->nonblocking->load();
    ErrorRecord err;
    sword rc = s->conn->call(
        nonblocking, s, kFetch, err,
        [s, nrows](ErrorRecord& e) { return stmt_fetch(*s, nrows, e); },
        [s] { return fetch_runs_bounded(*s); });
    return finish(errhp, rc, err);
} catch (...) {
    return entry_fault(errhp);
}

sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder,
                    sb4 placeh_len, void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp,
                    ub2* rcodep, ub4 maxarr_len, ub4* curelep, ub4)
try {
    auto* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    if (!s || !placeholder || !bindpp)
        return OCI_INVALID_HANDLE;
    // A negative length means the placeholder is null-terminated.
    std::string name = placeh_len < 0
                           ? std::string(reinterpret_cast<const char*>(placeholder))
                           : std::string(reinterpret_cast<const char*>(placeholder), placeh_len);
    name = s->env->cs.to_internal(name);
    if (!name.empty() && name[0] == ':')
        name.erase(0, 1);
    // Brings the name to the form bind_names is compared in: :emp becomes EMP, while :"Emp"
    // becomes Emp with its case kept.
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
        name = name.substr(1, name.size() - 2);
    else
        name = ascii_upper(name);
    bool known = false;
    for (const auto& n : s->info.bind_names)
        known = known || n == name;
    // A lone colon leaves an empty name, which is refused like an unknown one.
    if (!known || name.empty())
        return fail(errhp, ora_error(1036));
    OCIBind* b = add_bind(*s, valuep, value_sz, dty, indp, alenp, rcodep, maxarr_len, curelep);
    b->name = name;
    *bindpp = b;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCIBindByPos(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, ub4 position, void* valuep,
                   sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len,
                   ub4* curelep, ub4)
try {
    auto* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    if (!s || !bindpp)
        return OCI_INVALID_HANDLE;
    // Positions count from 1 over bind_names: with three names 1 to 3 pass, and 0 or 4 gives 1036.
    if (position < 1 || position > s->info.bind_names.size())
        return fail(errhp, ora_error(1036));
    OCIBind* b = add_bind(*s, valuep, value_sz, dty, indp, alenp, rcodep, maxarr_len, curelep);
    b->position = position;
    *bindpp = b;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCIBindArrayOfStruct(OCIBind* bindp, OCIError*, ub4 pvskip, ub4 indskip, ub4 alskip,
                           ub4 rcskip)
try {
    auto* b = as<OCIBind>(bindp, OCI_HTYPE_BIND);
    if (!b)
        return OCI_INVALID_HANDLE;
    // The skips are only recorded here; they are the byte distances between consecutive values,
    // indicators, lengths and return codes when the caller binds an array of structs.
    b->skip_value = pvskip;
    b->skip_ind = indskip;
    b->skip_alen = alskip;
    b->skip_rcode = rcskip;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position,
                     void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4)
try {
    auto* s = as<OCIStmt>(stmtp, OCI_HTYPE_STMT);
    if (!s || !defnpp)
        return OCI_INVALID_HANDLE;
    if (position < 1)
        return fail(errhp, ora_error(1007));
    // Asked before the general check, so that a type with a refusal of its own reports that
    // instead of 932.
    if (ErrorRecord refusal = unbuilt_type_refusal(dty); !refusal.empty())
        return fail(errhp, refusal);
    if (!define_type_supported(dty))
        return fail(errhp, ora_error(932, ""));
    auto d = std::make_unique<OCIDefine>(s->env);
    d->position = position;
    d->value = valuep;
    d->value_sz = value_sz;
    d->dty = dty;
    d->ind = static_cast<sb2*>(indp);
    d->rlen = rlenp;
    d->rcode = rcodep;
    // Defines may arrive in any order: position 3 on an empty table makes three slots, the first
    // two null until they are defined.
    if (s->define_at.size() < position)
        s->define_at.resize(position, nullptr);
    // Defining a position again redirects its slot, but the earlier OCIDefine stays owned by
    // defines, so the caller's old handle remains valid until the next prepare.
    s->define_at[position - 1] = d.get();
    *defnpp = d.get();
    s->defines.push_back(std::move(d));
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(errhp);
}

sword OCIDefineArrayOfStruct(OCIDefine* defnp, OCIError*, ub4 pvskip, ub4 indskip, ub4 rlskip,
                             ub4 rcskip)
try {
    auto* d = as<OCIDefine>(defnp, OCI_HTYPE_DEFINE);
    if (!d)
        return OCI_INVALID_HANDLE;
    // As with binds, the strides are only stored, and they must be set after OCIDefineByPos has
    // produced the handle.
    d->skip_value = pvskip;
    d->skip_ind = indskip;
    d->skip_rlen = rlskip;
    d->skip_rcode = rcskip;
    return OCI_SUCCESS;
} catch (...) {
    return entry_fault(nullptr);
}

} // extern "C"
