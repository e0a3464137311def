// Database sessions: the oci_session record, login under the OCI8 or OCI7 call set, logout,
// rollback, the OCI7 switch and the parsing of "user/password@tns" texts. A session is used by
// one thread at a time; the holder passed to oci_login2 owns the record until oci_ora_logout.
#pragma once

#include "oracle/oci_abi.h"
#include "platform/base/win_types.h"

#include <string>

using oci_cancel_cb = int (*)(int);
struct oci_dbms_reader;
struct oci_kept_queries;

struct oci_session {
    Lda_Def lda;
    alignas(OCI_HDA_ALIGN) ub1 hda[OCI_HDA_SIZE];
    std::u16string trace_path; // empty: no trace
    int mode;
    oci_cancel_cb cancel_cb; // polled during non-blocking calls; callers set it directly
    int cancel_arg;
    WCHAR charset[20];
    BYTE sjis_server;
    OCIServer* srvhp;
    OCISvcCtx* svchp;
    OCIError* errhp;
    OCISession* usrhp;
    int oci7_mode;
    int last_error;
    WCHAR err_object[100];
    // The server-output read block, prepared and bound once (oracle/dbms_output.cpp); dropped
    // at logout and when the call set changes.
    oci_dbms_reader* dbms_reader = nullptr;
    // The dictionary queries' cursors kept prepared (oracle/kept_queries.h); dropped with the
    // reader.
    oci_kept_queries* kept_queries = nullptr;
};

// Bytes of user, password and TNS name in the client code page, terminator included.
inline constexpr int OCI_CONNECT_BUF_SIZE = 500;

// Logs in with the call set g_oci_use_oci7 names.
int oci_login2(oci_session** holder, const WCHAR* user, const WCHAR* password, const WCHAR* tns,
               const WCHAR* trace_path, int mode, WCHAR* msg, int* password_expiry);
// The same with the call set given (oci7 not 0: the OCI7 calls), for logins that must keep the
// call set of the connection they belong to whatever the global says meanwhile.
int oci_login_call_set(oci_session** holder, const WCHAR* user, const WCHAR* password,
                       const WCHAR* tns, const WCHAR* trace_path, int mode, int oci7, WCHAR* msg,
                       int* password_expiry);
// Frees the record in every case; the caller clears its holder.
int oci_ora_logout(oci_session* session, WCHAR* msg);
// A null session uses the OCI7 call with no logon area.
int oci_ora_rollback(oci_session* session, WCHAR* msg);
// ORARC_NOT_LOADED with a message when the client lacks the OCI7 set.
int oci_set_oci7_mode(oci_session* session, int oci7, WCHAR* msg);
// Outputs hold at least OCI_CONNECT_BUF_SIZE characters.
void oci_parse_connect_str(const WCHAR* src, WCHAR* user, WCHAR* password, WCHAR* tns);
void oci_free_session(oci_session* session);
void oci8_free_handles(oci_session* session);
