// The calls a lower layer of ocilite makes into a higher one. The higher layer registers each
// when the library loads (a static initializer beside the call), before any entry point can
// run; the lower one calls through the pointer and never includes the higher one's headers.
#pragma once
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "oci_abi_exported.h"

struct OCIBind;
struct OCIDefine;
struct OCIEnv;
struct OCIParam;
struct sqlite3;
struct sqlite3_stmt;
struct OCIStmt;
struct OCIType;

namespace ocilite {

namespace plsql {
struct Value;
}

struct Column;
struct Conn;
struct ErrorRecord;
struct Rewritten;
struct ShapeEntry;
struct Token;
enum class WriteResult;
enum class Writing;

struct RegisteredCalls {
    // The session (session): what a connection (Conn, conn.h) does with the engine that the
    // session alone knows whole: another schema's file reached, a statement stepped, a plain
    // statement run, the transaction ended.
    bool (*reach_schema)(Conn& c, const std::string& name) = nullptr;
    int (*step)(Conn& c, sqlite3_stmt* st) = nullptr;
    bool (*exec)(Conn& c, const char* sql, ErrorRecord& err) = nullptr;
    bool (*commit)(Conn& c, ErrorRecord& err) = nullptr;
    bool (*rollback)(Conn& c, ErrorRecord& err) = nullptr;
    // The catalog (ddl): the session's second connection to it (conn.h's catalog_connection).
    sqlite3* (*catalog_connection)(Conn& c, ErrorRecord& err) = nullptr;
    // The engine's errors (storage): a failed engine call as the Oracle error (conn.h's
    // sqlite_error).
    ErrorRecord (*sqlite_error)(sqlite3* db, int rc, Writing writing) = nullptr;
    // The statement's steps (session), which PL/SQL's SQL, DDL and the translation take too:
    // as statement.h, statement_shapes.h and bounded_statements.h declare them, which core
    // defines by calling these.
    bool (*stmt_translate)(OCIStmt& s, ErrorRecord& err,
                           std::set<std::pair<std::string, std::string>>* synonym_named) = nullptr;
    bool (*stmt_compile)(OCIStmt& s, ErrorRecord& err) = nullptr;
    ErrorRecord (*compile_error)(OCIStmt& s, int rc, int offset) = nullptr;
    void (*stmt_describe)(OCIStmt& s) = nullptr;
    bool (*stmt_bind_one)(OCIStmt& s, sqlite3_stmt* target, int p, const OCIBind& b, ub4 row,
                          ErrorRecord& err) = nullptr;
    sword (*stmt_execute)(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode, ErrorRecord& err) = nullptr;
    bool (*statement_runs_bounded)(OCIStmt& s, ub4 iters, ub4 rowoff, ub4 mode) = nullptr;
    int (*run_multi_table_insert)(Conn& c, const std::string& text,
                                  const std::vector<plsql::Value>& values, long long& rows,
                                  ErrorRecord& err) = nullptr;
    std::shared_ptr<ShapeEntry> (*statement_shape)(OCIStmt& s) = nullptr;
    bool (*compile_from_shape)(OCIStmt& s, const std::shared_ptr<ShapeEntry>& shape) = nullptr;
    void (*remember_shape)(OCIStmt& s, ShapeEntry& shape) = nullptr;
    bool (*bind_shape_literals)(OCIStmt& s) = nullptr;
    void (*return_shape)(OCIStmt& s) = nullptr;
    // The client interface's object cache (api): describe of a column declared with an object,
    // collection or REF type (false when decl names none; database is the column's schema),
    // of a select-list item that makes such a value (false for others), and the type facts of
    // an object column's parameter.
    bool (*describe_object_column)(OCIStmt& s, const char* decl, const char* database, Column& c,
                                   OCIType*& tdo) = nullptr;
    bool (*describe_object_item)(OCIStmt& s, size_t first, size_t last, Column& c,
                                 OCIType*& tdo) = nullptr;
    void (*set_column_type)(OCIParam& p, OCIType* tdo) = nullptr;
    // The object cache (api) for a define: a fetched object, collection or REF value written
    // into the define's instance slot of the row, and an instance the define made freed.
    WriteResult (*write_object_value)(Conn& c, OCIDefine& d, const Column& col, ub4 row,
                                      sqlite3_stmt* st, int at) = nullptr;
    bool (*free_cached)(OCIEnv* env, const void* instance) = nullptr;
    // File faults (storage): the test knob "file_fault" set (file_faults.h).
    void (*set_file_fault)(const std::string& spec) = nullptr;
    // DDL (ddl): DBMS_MVIEW.REFRESH of a materialized view by its name.
    bool (*refresh_materialized_view)(Conn& c, const std::string& name,
                                      ErrorRecord& err) = nullptr;
    // Views across schemas (ddl): the objects of other schemas that owner.view reads when it
    // is a view across schemas (through its own schema's such views too); none for others.
    std::vector<std::pair<std::string, std::string>> (*view_reads_elsewhere)(
        Conn& c, const std::string& owner, const std::string& view) = nullptr;
    // PL/SQL (plsql): whether the running schema has a stored function of this name.
    bool (*own_function_exists)(Conn& c, const std::string& name) = nullptr;
    // Tables' DDL (ddl): a column DEFAULT of CREATE or ALTER TABLE that calls a stored function
    // (ORA-04044), no function at all (ORA-00904) or a sequence the session cannot reach
    // (ORA-02289); empty when none does. sig: the statement's significant tokens.
    ErrorRecord (*refused_default_call)(OCIStmt& s, const std::vector<const Token*>& sig) = nullptr;
    // Rights (rights): the session may not read the dictionary's view `view`.
    bool (*refuses_dictionary_view)(const Conn& c, std::string_view view) = nullptr;
    // The translation (sql): all of a statement's tokens rewritten for the engine as the schema
    // own_schema reads them (sql_rewrite.h's rewrite), as the dictionary reads a view's text.
    Rewritten (*rewrite_whole)(std::string_view sql, const std::vector<Token>& tokens,
                               const std::string& own_schema) = nullptr;
};

// Constant-initialized, so a registration at load finds it ready in any order.
extern constinit RegisteredCalls g_registered_calls;

// The name of a call no folder registered, empty when all are: a connection refuses to open
// then, rather than have its first statement call through a null pointer.
std::string unregistered_call();

} // namespace ocilite
