/* The administration interface of ocilite, exported with C linkage beside the OCI entry
 * points: ocilite-admin calls it, and test fixtures reach it through dlopen/dlsym. Every call
 * opens what it needs and closes it again, so any thread may call. Results: 0 on success,
 * otherwise -1 with the reason in msg (terminated, cut to msglen). */
#ifndef OCILITE_ADMIN_API_H
#define OCILITE_ADMIN_API_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OCILITE_ACCOUNT_EXTERNAL 0x01 /* may log in with external credentials */
#define OCILITE_ACCOUNT_SYSDBA 0x02
#define OCILITE_ACCOUNT_SYSOPER 0x04

int ocilite_admin_create_database(const char* tns, char* msg, size_t msglen);
/* password may be null for an account that only logs in externally. */
int ocilite_admin_create_account(const char* tns, const char* user, const char* password,
                                 unsigned flags, char* msg, size_t msglen);
int ocilite_admin_drop_account(const char* tns, const char* user, char* msg, size_t msglen);
/* ora: 0, 28002 or 28011 — the warning every password login of the account then reports. */
int ocilite_admin_set_account_warning(const char* tns, const char* user, int ora, char* msg,
                                      size_t msglen);
int ocilite_admin_set_setting(const char* tns, const char* key, const char* value, char* msg,
                              size_t msglen);
int ocilite_admin_create_directory(const char* tns, const char* alias, const char* path, char* msg,
                                   size_t msglen);
/* Loads the demo company schema into schema (null: the operating-system user's schema, made
 * as an external account when missing). */
int ocilite_admin_load_demo(const char* tns, const char* schema, char* msg, size_t msglen);
/* Runs SQL statements separated by lines holding only "/" in schema, as its owner. */
int ocilite_admin_run_script(const char* tns, const char* schema, const char* script, char* msg,
                             size_t msglen);
/* Runs SQL on the data dictionary's catalog tables (those named dict_...): seeds the Oracle-only
 * properties that ocilite's own DDL cannot produce (partitions, clusters, index-organised tables,
 * snapshots, domain indexes, database links, storage attributes, quotas). */
int ocilite_admin_seed_dictionary(const char* tns, const char* sql, char* msg, size_t msglen);
/* Calls each(ctx, kind, name) for every name the engine under a session of schema knows:
 * kind "builtin" (its functions), "registered" (ocilite's own functions), "module" (its
 * table-valued functions and pragma tables, as PRAGMA_<name>) and "keyword"; names in upper
 * case. For the tests that show none of them reaches a user. */
int ocilite_admin_engine_names(const char* tns, const char* schema,
                               void (*each)(void* ctx, const char* kind, const char* name),
                               void* ctx, char* msg, size_t msglen);
/* Test knobs: "server_version" = "11.2.0.4.0"; "fault" = "kind:N:ORA" (kinds include
 * "dictionary": a statement that reads the data dictionary); "old_dictionary" = "1" (sessions
 * opened afterwards see the dictionary of an old server, without the newer columns and views);
 * "longops_seconds" = "0.5" (how long a statement runs before V$SESSION_LONGOPS shows it; 6 by
 * default); "file_fault" = "operation:errno[:part of a path]" (from now on every "create" of a
 * file not there yet, "open", "read", "write" or "sync" of a database file whose path holds the
 * part fails with errno, e.g. "write:ENOSPC" for a full disk, "create:EACCES" for a read-only
 * folder; "" ends it); "break_hold" = a phase of a statement ("translation", "plsql_parse",
 * "engine", "plsql_loop"), where the next session to reach it waits for a break after setting
 * "break_held" to the phase (knobs.h). */
void ocilite_set_knob(const char* name, const char* value);
/* A knob's value (empty when unset) into value, len bytes with its terminating zero. */
void ocilite_get_knob(const char* name, char* value, size_t len);

#ifdef __cplusplus
}
#endif

#endif
