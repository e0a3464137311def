// Login, logout, rollback and the OCI7 switch of a session, and connect-text parsing.
#include "oracle/oci_session.h"

#include "oracle/dbms_output.h"
#include "oracle/kept_queries.h"
#include "oracle/oci_api.h"
#include "oracle/oci_define.h"
#include "oracle/oci_env.h"
#include "oracle/oci_error.h"
#include "oracle/oci_exec.h"
#include "oracle/oci_message.h"
#include "oracle/oci_result.h"
#include "oracle/oci_trace.h"
#include "platform/base/wformat.h"

#include <cstring>
#include <new>

namespace {

// Server codes that can accompany a login that still succeeded: oci8_login answers either one with
// *password_expiry = 1 and carries on instead of failing.
constexpr int kPasswordExpiresSoon = 28002;
constexpr int kAccountExpiresSoon = 28011;
// Newer clients may leave out the deprecated OCI7 set; only the OCI7 mode is then refused.
const WCHAR kNoOci7[] = u"OCIライブラリにOCI7の関数がないため、OCI7モードは使えません\n";
const WCHAR kCharsetQuery[] =
    u"select value from nls_database_parameters where parameter = 'NLS_CHARACTERSET'";

// Overwrites the bytes before clear(), because size() is 0 afterwards and the loop would then do
// nothing. The volatile pointer keeps the compiler from dropping stores to a buffer that is not
// read again.
void wipe(std::string& s)
{
    volatile char* p = s.data();
    for (size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

// Allocates from g_oci_env, so oci_init_env must have succeeded first. The handles made here are
// released by oci8_free_handles.
template <class H> bool alloc_handle(H** handle, ub4 type)
{
    return g_oci_api.OCIHandleAlloc(g_oci_env, reinterpret_cast<void**>(handle), type, 0,
                                    nullptr) == OCI_SUCCESS;
}

// Builds the connection in the order the client needs: handles, server attach, user session, then
// the optional switch to OCI7 calls. Even an OCI7 login is made through OCI8 handles here and
// converted at the end.
int oci8_login(oci_session* s, std::string& user, std::string& password, const std::string& tns,
               int oci7, WCHAR* msg, int* password_expiry)
{
    // Tested before anything is allocated, so this return has nothing to undo.
    if (oci7 && !g_oci7_available) {
        wipe(password);
        oci_put_msg(msg, kNoOci7);
        return ORARC_NOT_LOADED;
    }
    ub4 session_mode = OCI_DEFAULT;
    if (s->mode == CONNECT_MODE_SYSDBA)
        session_mode = OCI_SYSDBA;
    else if (s->mode == CONNECT_MODE_SYSOPER)
        session_mode = OCI_SYSOPER;
    if (oci_init_env(msg) != 0)
        return ORARC_ENV_FAILED;
    // The chain stops at the first failure. The record was zero-initialised by its creator, so
    // handles not reached are still null and oci8_free_handles skips them.
    if (!alloc_handle(&s->srvhp, OCI_HTYPE_SERVER) || !alloc_handle(&s->svchp, OCI_HTYPE_SVCCTX) ||
        !alloc_handle(&s->errhp, OCI_HTYPE_ERROR) || !alloc_handle(&s->usrhp, OCI_HTYPE_SESSION)) {
        oci8_free_handles(s);
        oci_put_msg(msg, u"FAILED: OCIHandleAlloc()\n");
        return ORARC_ENV_FAILED;
    }
    // These flags record how far the login got, so that fail undoes only the steps that were
    // completed.
    bool attached = false, begun = false;
    auto fail = [&]() {
        // The error text is read first: the calls below use the same error handle, and
        // oci8_free_handles then destroys it.
        oci8_get_error(s, msg);
        if (begun)
            g_oci_api.OCISessionEnd(s->svchp, s->errhp, s->usrhp, OCI_DEFAULT);
        if (attached)
            g_oci_api.OCIServerDetach(s->srvhp, s->errhp, OCI_DEFAULT);
        oci8_free_handles(s);
        return ORARC_OCI_ERROR;
    };
    if (g_oci_api.OCIServerAttach(s->srvhp, s->errhp, reinterpret_cast<const OraText*>(tns.c_str()),
                                  static_cast<sb4>(tns.size()), OCI_DEFAULT) != OCI_SUCCESS)
        return fail();
    attached = true;
    // The service context has to refer to the attached server before OCISessionBegin can use it.
    if (g_oci_api.OCIAttrSet(s->svchp, OCI_HTYPE_SVCCTX, s->srvhp, 0, OCI_ATTR_SERVER, s->errhp) !=
        OCI_SUCCESS)
        return fail();
    sword rc;
    // External credentials are used only when both texts are empty, as for "/@db". A user name
    // with an empty password still takes the other branch.
    if (user.empty() && password.empty()) {
        rc = g_oci_api.OCISessionBegin(s->svchp, s->errhp, s->usrhp, OCI_CRED_EXT, session_mode);
    } else {
        g_oci_api.OCIAttrSet(s->usrhp, OCI_HTYPE_SESSION, user.data(),
                             static_cast<ub4>(user.size()), OCI_ATTR_USERNAME, s->errhp);
        g_oci_api.OCIAttrSet(s->usrhp, OCI_HTYPE_SESSION, password.data(),
                             static_cast<ub4>(password.size()), OCI_ATTR_PASSWORD, s->errhp);
        rc = g_oci_api.OCISessionBegin(s->svchp, s->errhp, s->usrhp, OCI_CRED_RDBMS, session_mode);
    }
    // OCISessionBegin was the last reader of the password, so it is erased here whether or not the
    // login succeeded.
    wipe(password);
    // A result other than OCI_SUCCESS is not yet a failure: the two expiry codes and
    // OCI_SUCCESS_WITH_INFO go on with the login. Anything else ends in fail() while begun is
    // still false, so no session end is sent for a session that never started.
    if (rc != OCI_SUCCESS) {
        int code = oci8_get_error(s, msg);
        if (code == kPasswordExpiresSoon || code == kAccountExpiresSoon) {
            if (password_expiry)
                *password_expiry = 1;
        } else if (rc != OCI_SUCCESS_WITH_INFO) {
            return fail();
        }
    }
    begun = true;
    // Ties the user session to the service context, which later calls such as OCITransRollback
    // receive on its own.
    if (g_oci_api.OCIAttrSet(s->svchp, OCI_HTYPE_SVCCTX, s->usrhp, 0, OCI_ATTR_SESSION, s->errhp) !=
        OCI_SUCCESS)
        return fail();
    // The connection is in OCI8 form at this point. oci_set_oci7_mode compares against this field,
    // so it returns at once for oci7 = 0 and converts the connection otherwise.
    s->oci7_mode = 0;
    if (oci_set_oci7_mode(s, oci7, msg) != ORARC_OK)
        return fail();
    return ORARC_OK;
}

// The login for a client without the OCI8 set: the connection lives in lda and hda inside the
// record, and no handles are made.
int oci7_login(oci_session* s, std::string& user, std::string& password, const std::string& tns,
               WCHAR* msg)
{
    // olog expects a zeroed host data area, and the area must stay in place while the connection
    // lasts, which is why it is part of the session.
    std::memset(s->hda, 0, sizeof s->hda);
    // A length of -1 tells olog that the text is zero-terminated.
    sword rc = g_oci_api.olog(&s->lda, s->hda, reinterpret_cast<const OraText*>(user.c_str()), -1,
                              reinterpret_cast<const OraText*>(password.c_str()), -1,
                              reinterpret_cast<const OraText*>(tns.c_str()), -1, OCI_DEFAULT);
    wipe(password);
    if (rc != 0 || s->lda.rc != 0) {
        oci_get_error(s, msg);
        return ORARC_OCI_ERROR;
    }
    s->oci7_mode = 1;
    return ORARC_OK;
}

// The server character set; the login succeeds without it.
void read_server_charset(oci_session* s)
{
    // Messages of this query go to a local buffer, so a warning that the login left in the
    // caller's msg is not overwritten.
    WCHAR local[OCI_MSG_LEN];
    oci_cursor cursor;
    oci_init_cursor(&cursor);
    // The cell is read only if a row arrived. Otherwise charset stays empty and sjis_server stays
    // 0, as the zeroed record had them.
    if (oci_cre_sel_cursor(s, &cursor, kCharsetQuery, 1, 0, local) == ORARC_OK &&
        oci_exec_non_block_cursor(s, &cursor, local, nullptr, 1, 1) == ORARC_OK &&
        cursor.rows_in_batch > 0) {
        const WCHAR* value = oci_get_fetch_str(&cursor, 0);
        // At most 19 characters fit beside the terminator. "JA16SJIS" sets sjis_server to 1,
        // "AL32UTF8" leaves it 0.
        wfmt_snprintf(s->charset, 20, u"%s", value);
        s->sjis_server = std::u16string_view(s->charset).find(u"SJIS") != std::u16string_view::npos;
    }
    oci_close_cursor(s, &cursor, local);
}

} // namespace

// Null handles are skipped and freed ones are set to null, so the function suits a half-built
// login and may be called twice.
void oci8_free_handles(oci_session* s)
{
    if (s->usrhp)
        g_oci_api.OCIHandleFree(s->usrhp, OCI_HTYPE_SESSION);
    if (s->svchp)
        g_oci_api.OCIHandleFree(s->svchp, OCI_HTYPE_SVCCTX);
    if (s->srvhp)
        g_oci_api.OCIHandleFree(s->srvhp, OCI_HTYPE_SERVER);
    if (s->errhp)
        g_oci_api.OCIHandleFree(s->errhp, OCI_HTYPE_ERROR);
    s->usrhp = nullptr;
    s->svchp = nullptr;
    s->srvhp = nullptr;
    s->errhp = nullptr;
}

// Deletes the record only. The connection must have been ended and the handles freed before, as
// oci_ora_logout and the failure paths of oci8_login do.
void oci_free_session(oci_session* session)
{
    delete session;
}

int oci_login2(oci_session** holder, const WCHAR* user, const WCHAR* password, const WCHAR* tns,
               const WCHAR* trace_path, int mode, WCHAR* msg, int* password_expiry)
{
    return oci_login_call_set(holder, user, password, tns, trace_path, mode, g_oci_use_oci7, msg,
                              password_expiry);
}

int oci_login_call_set(oci_session** holder, const WCHAR* user, const WCHAR* password,
                       const WCHAR* tns, const WCHAR* trace_path, int mode, int oci7, WCHAR* msg,
                       int* password_expiry)
{
    // Both outputs are reset first, so every early return leaves a null holder and no expiry
    // notice.
    if (password_expiry)
        *password_expiry = 0;
    *holder = nullptr;
    if (!g_oci_module) {
        oci_put_msg(msg, u"OCIライブラリの初期化に失敗しました\n");
        return ORARC_NOT_LOADED;
    }
    std::string u = oci_wide_to_mb(user), p = oci_wide_to_mb(password), t = oci_wide_to_mb(tns);
    // The client's buffers hold 500 bytes: the limit is on the converted text.
    if (u.size() >= OCI_CONNECT_BUF_SIZE || p.size() >= OCI_CONNECT_BUF_SIZE ||
        t.size() >= OCI_CONNECT_BUF_SIZE) {
        wipe(p);
        oci_put_msg(msg, u"接続文字列が長すぎます\n");
        return ORARC_CONNECT_TOO_LONG;
    }
    // The empty braces zero the members that have no initialiser; the handle clean-up and
    // read_server_charset rely on that.
    auto* s = new (std::nothrow) oci_session{};
    if (!s) {
        wipe(p);
        oci_put_no_memory(msg);
        return ORARC_NO_MEMORY;
    }
    *holder = s;
    // Set before the login, because a failed login is traced through this path and oci8_login
    // reads mode.
    if (trace_path && *trace_path)
        s->trace_path = trace_path;
    s->mode = mode;
    // The client library decides the route: without the OCI8 set, oci7 is not consulted and
    // *password_expiry stays 0.
    int rc = g_oci8_available ? oci8_login(s, u, p, t, oci7, msg, password_expiry)
                              : oci7_login(s, u, p, t, msg);
    if (rc != ORARC_OK) {
        // The trace names user and TNS but not the password, and has to be written before the
        // record holding the trace path is freed.
        std::u16string wu = user ? user : u"", wt = tns ? tns : u"";
        oci_trace(s, u"\n---\nerror in oci_login2:\n user:%s tns:%s\n", wu.c_str(), wt.c_str());
        oci_free_session(s);
        *holder = nullptr;
        return rc;
    }
    if (g_oci_trace)
        oci_trace_title(s, u"login");
    read_server_charset(s);
    return ORARC_OK;
}

int oci_ora_logout(oci_session* session, WCHAR* msg)
{
    if (!session)
        return ORARC_OK;
    // Prepared cursors are dropped while the connection still exists. The rollback then settles
    // any open transaction before the session ends; its failure is ignored and does not change the
    // result.
    oci_drop_dbms_reader(session);
    oci_drop_kept_queries(session);
    oci_ora_rollback(session, nullptr);
    int rc = ORARC_OK;
    if (g_oci8_available) {
        // In OCI7 mode the connection is held by lda and must be converted back before
        // OCISessionEnd can use svchp. If that fails, the end and detach calls are skipped, but
        // the handles and the record are still freed.
        if (session->oci7_mode && g_oci_api.OCILdaToSvcCtx(&session->svchp, session->errhp,
                                                           &session->lda) != OCI_SUCCESS) {
            oci8_get_error(session, msg);
            rc = ORARC_OCI_ERROR;
        } else if (g_oci_api.OCISessionEnd(session->svchp, session->errhp, session->usrhp,
                                           OCI_DEFAULT) != OCI_SUCCESS ||
                   g_oci_api.OCIServerDetach(session->srvhp, session->errhp, OCI_DEFAULT) !=
                       OCI_SUCCESS) {
            oci8_get_error(session, msg);
            rc = ORARC_OCI_ERROR;
        }
        oci8_free_handles(session);
    } else if (g_oci_api.ologof(&session->lda) != 0) {
        oci_trace(session, u"%s", u"\n---\nerror in oci_ora_logout:\n");
        oci_get_error(session, msg);
        rc = ORARC_OCI_ERROR;
    }
    // Traced before the record is freed, since the trace path is stored in it.
    if (rc == ORARC_OK && g_oci_trace)
        oci_trace_title(session, u"logout");
    oci_free_session(session);
    return rc;
}

int oci_ora_rollback(oci_session* session, WCHAR* msg)
{
    // Without a session there is no transaction, and no logon area to hand the client.
    if (!session)
        return ORARC_OK;
    // The rollback must go through the call set that currently holds the connection: lda for OCI7,
    // svchp for OCI8.
    if (oci_use_oci7(session)) {
        if (g_oci_api.orol(&session->lda) != 0) {
            oci_trace(session, u"%s", u"\n---\nerror in oci_ora_rollback:\n");
            oci_get_error(session, msg);
            return ORARC_OCI_ERROR;
        }
    } else if (g_oci_api.OCITransRollback(session->svchp, session->errhp, OCI_DEFAULT) !=
               OCI_SUCCESS) {
        oci_trace(session, u"%s", u"\n---\nerror in oci8_rollback:\n");
        oci8_get_error(session, msg);
        return ORARC_OCI_ERROR;
    }
    if (g_oci_trace)
        oci_trace_title(session, u"rollback");
    return ORARC_OK;
}

int oci_set_oci7_mode(oci_session* session, int oci7, WCHAR* msg)
{
    // Reduced to 0 or 1 so that the comparison with oci7_mode works: 5 counts as 1.
    oci7 = oci7 ? 1 : 0;
    if (!g_oci8_available || session->oci7_mode == oci7)
        return ORARC_OK;
    if (oci7 && !g_oci7_available) {
        oci_put_msg(msg, kNoOci7);
        return ORARC_NOT_LOADED;
    }
    // Cursors prepared under the old call set are dropped before the conversion, while that set
    // still holds the connection. They are gone even if the conversion then fails.
    oci_drop_dbms_reader(session);
    oci_drop_kept_queries(session);
    sword rc = oci7 ? g_oci_api.OCISvcCtxToLda(session->svchp, session->errhp, &session->lda)
                    : g_oci_api.OCILdaToSvcCtx(&session->svchp, session->errhp, &session->lda);
    if (rc != OCI_SUCCESS) {
        oci8_get_error(session, msg);
        return ORARC_OCI_ERROR;
    }
    // Changed only after the conversion succeeded, so after an error the field still names the old
    // call set.
    session->oci7_mode = oci7;
    return ORARC_OK;
}

// Splits at the first '/' or '@'. For "u1/p@ss@db", sep is 2 and the last '@' is at 7, so the
// password is the 4 characters from 3, "p@ss", and the TNS name is "db". Missing parts come out
// empty.
void oci_parse_connect_str(const WCHAR* src, WCHAR* user, WCHAR* password, WCHAR* tns)
{
    user[0] = password[0] = tns[0] = 0;
    std::u16string_view s = src ? src : u"";
    auto put = [](WCHAR* out, std::u16string_view v) {
        // Cuts a part to 499 characters, leaving room for the terminator that memcpy does not
        // supply.
        size_t n = std::min<size_t>(v.size(), OCI_CONNECT_BUF_SIZE - 1);
        std::memcpy(out, v.data(), n * sizeof(WCHAR));
        out[n] = 0;
    };
    size_t sep = s.find_first_of(u"/@");
    put(user, s.substr(0, sep));
    if (sep == std::u16string_view::npos)
        return;
    size_t at = sep;
    if (s[sep] == u'/') {
        // A password may hold '@': the TNS name starts after the last one.
        at = s.rfind(u'@');
        // No '@' can precede sep, as sep is the first of either sign, so the length cannot go
        // below 0. Without an '@' the password runs to the end.
        put(password, s.substr(sep + 1, at == std::u16string_view::npos ? at : at - sep - 1));
    }
    if (at != std::u16string_view::npos)
        put(tns, s.substr(at + 1));
}
