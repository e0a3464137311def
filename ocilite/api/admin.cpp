// The administration interface: databases, accounts, settings, directory aliases, scripts and
// the demo schema, run through the same statement engine as client sessions.
#include <cstdio>
#include <cstring>

#pragma GCC visibility push(default)
#include "admin_api.h"
#pragma GCC visibility pop
#include "api.h"
#include "database.h"
#include "demo_schema.h"
#include "knobs.h"
#include "plsql/builtin_packages.h"
#include "statement.h"

using namespace ocilite;

namespace {

// Turns an outcome into the interface's return value: 0 with an empty message, or -1 with the
// reason. Callers pass a call that fills why and why itself in one argument list; this works in
// any order of evaluation because why is a reference, read only in the body. Taken by value, it
// could be copied before it is filled.
int result(bool ok, const std::string& why, char* msg, size_t msglen)
{
    // A caller that wants no message passes null or a length of 0 and still gets the return value.
    // A long reason is cut to leave room for the NUL: with msglen 8, "no such account" arrives as
    // "no such".
    if (msg && msglen > 0) {
        size_t n = ok ? 0 : std::min(why.size(), msglen - 1);
        std::memcpy(msg, why.data(), n);
        msg[n] = '\0';
    }
    return ok ? 0 : -1;
}

// The handler of every admin entry point's function-try-block.
int admin_fault(char* msg, size_t msglen)
{
    return result(false, fault_error().text, msg, msglen);
}

// Leaves why empty on success, so a caller that also tests its own arguments can tell a missing
// database from a missing argument by why.empty().
bool database_ready(const char* tns, std::string& why)
{
    if (!tns || !Database::exists(tns)) {
        why = "no such database";
        return false;
    }
    return true;
}

// Runs statements one by one as the schema's owner; stops at the first failure.
// Runs statements in schema with the database's rights; the library's own (own_statements) may
// also reach the engine, a user's script meets the refusals a session meets.
bool run_statements(const std::string& tns, const std::string& schema,
                    const std::vector<std::string>& statements, std::string& why,
                    bool own_statements = true)
{
    auto db = std::make_shared<Database>(tns);
    auto conn = std::make_shared<Conn>(db, Charset());
    ErrorRecord err;
    if (!conn->open(schema, schema, err)) {
        why = err.text;
        return false;
    }
    // Declared outside the loop because the statements hold a pointer to it; it must outlive each
    // of them.
    OCIEnv env(OCI_DEFAULT);
    // Held from the first statement to the commit or rollback, so the whole run counts as one call
    // on the connection. Declared after conn, it is released before conn goes.
    std::lock_guard lock(conn->call_mutex);
    conn->administrator = true;
    conn->engine_functions = own_statements;
    for (const auto& sql : statements) {
        OCIStmt s(&env);
        // These lines set by hand what a client's prepare would leave in the handle. The order
        // matters: classify works on the tokens, so the text is tokenized first.
        s.text = s.client_text = sql;
        s.tokens = tokenize(s.text);
        s.info = classify(s.text, s.tokens);
        s.prepared = true;
        s.conn = conn;
        // Runs once and without committing, so that the commit after the loop covers the whole
        // list. Only OCI_ERROR stops the run; a statement that ends with a warning counts as done.
        if (stmt_execute(s, 1, 0, OCI_DEFAULT, err) == OCI_ERROR) {
            // The failing statement follows the error text, so the caller sees which one of a long
            // script it was. The reason is taken before the rollback, which is handed the same
            // err. DDL that ran earlier has committed and stays.
            why = err.text + sql;
            conn->rollback(err);
            return false;
        }
        s.finalize();
    }
    // The comma expression stores the commit's error in why and then yields false.
    return conn->commit(err) || (why = err.text, false);
}

// A script statement may end with ";" as in a SQL tool; PL/SQL blocks keep theirs.
std::string without_semicolon(std::string sql)
{
    // White space goes first, or a newline after the ";" would hide it from the test of the last
    // character.
    while (!sql.empty() && std::isspace(static_cast<unsigned char>(sql.back())))
        sql.pop_back();
    auto tokens = tokenize(sql);
    StatementInfo info = classify(sql, tokens);
    // Besides the Plsql class, the statements with these function codes keep their ";" too. From
    // the others one is taken: "select 1 from dual;" becomes "select 1 from dual", while ";;"
    // leaves one behind.
    if (info.cls != StmtClass::Plsql && info.fn_code != 24 && info.fn_code != 91 &&
        info.fn_code != 94 && info.fn_code != 97 && info.fn_code != 59 && !sql.empty() &&
        sql.back() == ';')
        sql.pop_back();
    return sql;
}

// Cuts a script at lines holding just "/"; a ";" doesn't separate statements. So "create table
// ...", "/", "create index ..." on three lines give two statements, but two lines ending in ";"
// with no "/" between them stay one.
std::vector<std::string> split_script(const std::string& script)
{
    std::vector<std::string> out;
    std::string current, line;
    size_t pos = 0;
    // The last line may lack a newline: pos is then set to size + 1, which ends the loop. A script
    // that ends with a newline, or an empty one, gives one more empty line, which the blank tests
    // below drop.
    while (pos <= script.size()) {
        size_t nl = script.find('\n', pos);
        line = script.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? script.size() + 1 : nl + 1;
        // Only the end is trimmed, so "/" followed by spaces or a carriage return still separates,
        // while an indented "/" is part of the statement.
        std::string trimmed = line;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
            trimmed.pop_back();
        if (trimmed == "/") {
            // Nothing but white space before the "/" adds no statement, so a script may start with
            // "/" or repeat it.
            if (current.find_first_not_of(" \t\r\n") != std::string::npos)
                out.push_back(without_semicolon(current));
            current.clear();
        } else {
            // The line goes in untrimmed and with its newline back, so string literals that span
            // lines keep their exact text.
            current += line + "\n";
        }
    }
    // The last statement needs no "/" after it.
    if (current.find_first_not_of(" \t\r\n") != std::string::npos)
        out.push_back(without_semicolon(current));
    return out;
}

// Every user's PLAN_TABLE, as a server has it: a public synonym for SYS's global temporary
// table, so that each session sees only the plans it explained.
std::vector<std::string> plan_table_statements()
{
    // The order counts: the grant and the synonym name the table made first. The list must run in
    // the SYS schema, since the synonym points to SYS.PLAN_TABLE$. The grant is needed because a
    // synonym gives other users the name but no rights. PRESERVE ROWS keeps a session's plans past
    // its commits.
    return {"CREATE GLOBAL TEMPORARY TABLE PLAN_TABLE$ (STATEMENT_ID VARCHAR2(30), PLAN_ID "
            "NUMBER, TIMESTAMP DATE, REMARKS VARCHAR2(4000), OPERATION VARCHAR2(30), OPTIONS "
            "VARCHAR2(255), OBJECT_NODE VARCHAR2(128), OBJECT_OWNER VARCHAR2(128), OBJECT_NAME "
            "VARCHAR2(128), OBJECT_ALIAS VARCHAR2(261), OBJECT_INSTANCE NUMBER(38), OBJECT_TYPE "
            "VARCHAR2(30), OPTIMIZER VARCHAR2(255), SEARCH_COLUMNS NUMBER, ID NUMBER(38), "
            "PARENT_ID NUMBER(38), DEPTH NUMBER(38), POSITION NUMBER(38), COST NUMBER(38), "
            "CARDINALITY NUMBER(38), BYTES NUMBER(38), OTHER_TAG VARCHAR2(255), PARTITION_START "
            "VARCHAR2(255), PARTITION_STOP VARCHAR2(255), PARTITION_ID NUMBER(38), DISTRIBUTION "
            "VARCHAR2(30), CPU_COST NUMBER(38), IO_COST NUMBER(38), TEMP_SPACE NUMBER(38), "
            "ACCESS_PREDICATES VARCHAR2(4000), FILTER_PREDICATES VARCHAR2(4000), PROJECTION "
            "VARCHAR2(4000), TIME NUMBER(38), QBLOCK_NAME VARCHAR2(128)) "
            "ON COMMIT PRESERVE ROWS",
            "GRANT SELECT, INSERT, UPDATE, DELETE ON PLAN_TABLE$ TO PUBLIC",
            "CREATE PUBLIC SYNONYM PLAN_TABLE FOR SYS.PLAN_TABLE$"};
}

// A server names its supplied packages for every user through public synonyms (STANDARD, read
// without a qualifier anyway, has none): what finds DBMS_OUTPUT's members and parameters. The
// rows go in as the server's catalog holds them, without DDL that would use object numbers.
std::string builtin_package_synonyms()
{
    // All inserts are gathered in one string, each ended by ";", for a single seed_dictionary
    // call.
    std::string sql;
    for (int i = 0; i < plsql::kBuiltinPackageCount; ++i) {
        std::string source = plsql::kBuiltinPackageSources[i];
        // "PACKAGE " is 8 characters long. In "PACKAGE DBMS_OUTPUT AS" the " AS" stands at 19, so
        // 19 - 8 = 11 characters give DBMS_OUTPUT. A source that starts in any other way, even
        // with a second space, would get a wrong synonym.
        std::string name = source.substr(8, source.find(" AS") - 8); // "PACKAGE name AS"
        if (name != "STANDARD")
            sql += "INSERT INTO dict_synonyms VALUES ('PUBLIC', '" + name + "', 'SYS', '" + name +
                   "', NULL);";
    }
    return sql;
}

} // namespace

extern "C" {

// Works in steps that build on each other: the database, the accounts SYS and PUBLIC, the plan
// table made in a SYS session, then the package synonyms. The first failure skips the rest, and
// its reason is the one reported.
int ocilite_admin_create_database(const char* tns, char* msg, size_t msglen)
try {
    std::string why;
    bool ok = tns && Database::create(tns, why);
    if (ok) {
        // SYS holds what SYSDBA sessions create; PUBLIC what SYSOPER sessions do.
        Database db(tns);
        for (const char* name : {"SYS", "PUBLIC"}) {
            // An account that is already there is left as it is.
            if (db.account(name))
                continue;
            Account a;
            a.name = name;
            // Testing ok first keeps a later account from being written after a failure, which
            // could replace the reason in why.
            ok = ok && db.put_account(a, why);
        }
        ok = ok && run_statements(tns, "SYS", plan_table_statements(), why) &&
             db.seed_dictionary(builtin_package_synonyms(), why);
    }
    return result(ok, tns ? why : "no name", msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

// Also rewrites an account that exists: password and flags are replaced by what this call gives,
// and only the warning is carried over.
int ocilite_admin_create_account(const char* tns, const char* user, const char* password,
                                 unsigned flags, char* msg, size_t msglen)
try {
    std::string why;
    if (!database_ready(tns, why) || !user || !*user)
        return result(false, why.empty() ? "no user" : why, msg, msglen);
    Account a;
    // Names are kept in upper case, and the other calls fold theirs the same way, so "scott" and
    // "SCOTT" are one account.
    a.name = ascii_upper(user);
    for (char c : a.name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'))
            return result(false, "an account name is letters, digits, _ $ #", msg, msglen);
    // With a null or empty password the account's password field stays at its default. Otherwise
    // the result of password_hash_new is stored, not the text given.
    if (password && *password)
        a.password = password_hash_new(password);
    a.external = flags & OCILITE_ACCOUNT_EXTERNAL;
    a.sysdba = flags & OCILITE_ACCOUNT_SYSDBA;
    a.sysoper = flags & OCILITE_ACCOUNT_SYSOPER;
    Database db(tns);
    // The warning is set by a call of its own, so without this a change of password would silently
    // clear it.
    if (auto old = db.account(a.name))
        a.warning = old->warning;
    return result(db.put_account(a, why), why, msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

int ocilite_admin_drop_account(const char* tns, const char* user, char* msg, size_t msglen)
try {
    std::string why;
    if (!database_ready(tns, why) || !user)
        return result(false, why, msg, msglen);
    Database db(tns);
    return result(db.drop_account(ascii_upper(user), why), why, msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

int ocilite_admin_set_account_warning(const char* tns, const char* user, int ora, char* msg,
                                      size_t msglen)
try {
    std::string why;
    if (!database_ready(tns, why) || !user)
        return result(false, why, msg, msglen);
    // Checked before the account is read, so a refused value changes nothing.
    if (ora != 0 && ora != 28002 && ora != 28011)
        return result(false, "warning is 0, 28002 or 28011", msg, msglen);
    Database db(tns);
    auto a = db.account(ascii_upper(user));
    if (!a)
        return result(false, "no such account", msg, msglen);
    // The account is read, changed in this one field and written back whole, which keeps its
    // password and flags.
    a->warning = ora;
    return result(db.put_account(*a, why), why, msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

// An empty value is accepted and stored; only a null key or value is refused.
int ocilite_admin_set_setting(const char* tns, const char* key, const char* value, char* msg,
                              size_t msglen)
try {
    std::string why;
    if (!database_ready(tns, why) || !key || !value)
        return result(false, why, msg, msglen);
    Database db(tns);
    return result(db.put_setting(key, value, why), why, msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

int ocilite_admin_create_directory(const char* tns, const char* alias, const char* path, char* msg,
                                   size_t msglen)
try {
    std::string why;
    // The null tests come before path[0] is read. An empty path fails too, as its first character
    // is the NUL.
    if (!database_ready(tns, why) || !alias || !path || path[0] != '/')
        return result(false, why.empty() ? "the path must be absolute" : why, msg, msglen);
    Database db(tns);
    return result(db.put_directory(alias, path, why), why, msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

// With a schema named, that account must exist already. With null or "", the demo goes to the
// schema of the operating system's user, whose account is made here when missing.
int ocilite_admin_load_demo(const char* tns, const char* schema, char* msg, size_t msglen)
try {
    std::string why;
    if (!database_ready(tns, why))
        return result(false, why, msg, msglen);
    Database db(tns);
    std::string owner = schema && *schema ? ascii_upper(schema) : os_user_schema();
    if (!db.account(owner)) {
        // A name the caller gave may be a typing error, so it is reported rather than turned into
        // a new account.
        if (schema && *schema)
            return result(false, "no such account", msg, msglen);
        Account a;
        a.name = owner;
        // Marked external, since nobody has given a password for it.
        a.external = true;
        if (!db.put_account(a, why))
            return result(false, why, msg, msglen);
    }
    return result(run_statements(tns, owner, demo_schema_statements(), why), why, msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

int ocilite_admin_run_script(const char* tns, const char* schema, const char* script, char* msg,
                             size_t msglen)
try {
    std::string why;
    if (!database_ready(tns, why) || !schema || !script)
        return result(false, why, msg, msglen);
    Database db(tns);
    if (!db.account(ascii_upper(schema)))
        return result(false, "no such account", msg, msglen);
    // The last argument, false, withholds the engine functions that the library's own statements
    // may use. On failure the message holds the error and the statement that caused it.
    return result(run_statements(tns, ascii_upper(schema), split_script(script), why, false), why,
                  msg, msglen);
} catch (...) {
    return admin_fault(msg, msglen);
}

// The SQL goes to seed_dictionary as one string, without the splitting at "/" and the session that
// ocilite_admin_run_script uses.
int ocilite_admin_seed_dictionary(const char* tns, const char* sql, char* msg, size_t msglen)
{
    std::string why;
    if (!database_ready(tns, why) || !sql)
        return result(false, why, msg, msglen);
    return result(Database(tns).seed_dictionary(sql, why), why, msg, msglen);
}

// A null value sets the knob to the empty string; a null name is ignored.
void ocilite_set_knob(const char* name, const char* value)
{
    if (name)
        knob_set(name, value ? value : "");
}

void ocilite_get_knob(const char* name, char* value, size_t len)
{
    if (!value || len == 0)
        return;
    // A null name reads as an empty value, so the caller's buffer is filled in either case.
    const std::string v = name ? knob(name) : std::string();
    // Cuts the value to len - 1 bytes and ends it with a NUL. Passing it through "%s" keeps a
    // percent sign in the value from being read as a format.
    std::snprintf(value, len, "%s", v.c_str());
}

} // extern "C"
