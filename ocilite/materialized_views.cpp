// Materialized views and their logs. A materialized view is a table filled by its query (now,
// or empty with BUILD DEFERRED) and filled again by a complete refresh on demand; its query and
// refresh settings go to the snapshot catalog for the dictionary. A fast refresh gives the same
// rows as a complete one, so it is done as one; ON COMMIT is refused, since nothing here would
// refresh the view at commit. Logs are accepted and recorded; nothing reads them.
#include "materialized_views.h"

#include "dictionary_views.h"
#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "significant_tokens.h"

namespace ocilite {
namespace {


// [schema .] name at k; the index after it goes to next.
std::pair<std::string, std::string> object_name(const SignificantTokens& r, const Conn& c, size_t k,
                                                size_t& next)
{
    // A dot after the first name makes it the schema, and next then skips three tokens instead of
    // one. Callers go on reading clauses from next.
    if (r.op(k + 1, '.')) {
        next = k + 3;
        return {r.name(k), r.name(k + 2)};
    }
    next = k + 1;
    return {c.schema, r.name(k)};
}

// A statement of our own over the catalog tables, which the session's own SQL may not touch.
struct Sql {
    // Stays null when the prepare fails; done() and row() then return false, so callers need no
    // separate check after construction.
    sqlite3_stmt* st = nullptr;
    Sql(Conn& c, const std::string& text)
    {
        // The scope covers the prepare alone and has ended by the time the statement is bound and
        // stepped.
        InternalScope internal(c);
        sqlite3_prepare_v2(c.db, text.c_str(), -1, &st, nullptr);
    }
    ~Sql() { sqlite3_finalize(st); }
    Sql& text(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may bind temporaries
        // such as the result of yes(rowid).
        sqlite3_bind_text(st, i, v.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    // For statements that give no rows. A DELETE or UPDATE that matches nothing also ends in
    // SQLITE_DONE and counts as success.
    bool done() { return st && sqlite3_step(st) == SQLITE_DONE; }
    bool row() { return st && sqlite3_step(st) == SQLITE_ROW; }
    std::string column(int i)
    {
        // SQL NULL comes back as a null pointer and is returned as an empty string.
        auto* p = sqlite3_column_text(st, i);
        return p ? reinterpret_cast<const char*>(p) : "";
    }
};

// While it lives the session may write the rows of materialized views (their refresh).
struct Refreshing {
    // The destructor clears the flag instead of restoring its earlier value, so two of these must
    // not nest on one connection: the inner one would end the outer one's permission. Copying is
    // deleted for the same reason.
    Conn& c;
    explicit Refreshing(Conn& conn) : c(conn) { c.refreshing_view = true; }
    ~Refreshing() { c.refreshing_view = false; }
    Refreshing(const Refreshing&) = delete;
    Refreshing& operator=(const Refreshing&) = delete;
};

// Runs Oracle SQL text as a statement of this session (privileges, translation, dictionary).
bool run_oracle(Conn& c, const std::string& text, ErrorRecord& err)
{
    OCIStmt sub(nullptr);
    sub.text = sub.client_text = text;
    sub.tokens = tokenize(sub.text);
    sub.info = classify(sub.text, sub.tokens);
    // Built from an empty shared_ptr, this one points at c without owning it, so the end of sub
    // does not destroy the session's connection.
    sub.conn = std::shared_ptr<Conn>(std::shared_ptr<Conn>(), &c);
    sub.prepared = true;
    return stmt_execute(sub, 1, 0, OCI_DEFAULT, err) == OCI_SUCCESS;
}

// The name as the session writes it: its own objects unqualified.
std::string qualified(const Conn& c, const std::string& owner, const std::string& name)
{
    // With HR as the current schema, HR's view V becomes "V"; for another session it is "HR"."V".
    // The quotes keep the name's case as stored.
    return (owner == c.schema ? "" : "\"" + owner + "\".") + "\"" + name + "\"";
}

// On refusal err already holds ORA-01031, so callers only have to return their own failure value.
bool may_change(const Conn& c, const std::string& owner, ErrorRecord& err)
{
    if (owner == c.schema || c.dba)
        return true;
    err = ora_error(1031);
    return false;
}

// A caller that passes query also gets the view's stored text, which a refresh runs again. It is
// left untouched when there is no such view.
bool is_materialized_view(Conn& c, const std::string& owner, const std::string& name,
                          std::string* query = nullptr)
{
    Sql q(c, "SELECT query FROM " + kDict + ".dict_snapshots WHERE owner = ?1 AND name = ?2");
    q.text(1, owner).text(2, name);
    if (!q.row())
        return false;
    if (query)
        *query = q.column(0);
    return true;
}

// Works in a fixed order: read the clauses, create and fill the table, record the view in three
// catalog tables, commit. Returns 0 on success and -1 with err set on failure.
int create_view(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    auto fail = [&](int code, size_t k, const std::string& detail = {}) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k)));
        err = ora_error(code, detail);
        return -1;
    };
    // Tokens 0 to 2 are CREATE MATERIALIZED VIEW, so the name starts at 3 and k ends up at the
    // first clause.
    size_t k;
    auto [owner, name] = object_name(r, c, 3, k);
    if (name.empty())
        return fail(903, 3);
    // These values stand when a clause is absent. No clause changes mode, because ON COMMIT is
    // refused below and ON DEMAND is already the default.
    std::string build = "IMMEDIATE", method = "FORCE", mode = "DEMAND", rewrite = "N";
    // The first AS outside brackets ends the clauses, since a bracketed group is jumped over whole
    // by match(). Clauses not named here are passed over without an error.
    for (; k < r.sig.size() && r.word(k) != "AS"; ++k) {
        std::string w = r.word(k);
        // A keyword counts only with a fitting word after it, and ++k then steps onto that word.
        // REFRESH ON DEMAND therefore leaves method at FORCE, and in NEVER REFRESH the second word
        // does not overwrite NEVER.
        if (w == "BUILD" && (r.word(k + 1) == "IMMEDIATE" || r.word(k + 1) == "DEFERRED"))
            build = r.word(++k);
        else if (w == "REFRESH" && (r.word(k + 1) == "FAST" || r.word(k + 1) == "COMPLETE" ||
                                    r.word(k + 1) == "FORCE"))
            method = r.word(++k);
        else if (w == "NEVER" && r.word(k + 1) == "REFRESH")
            method = "NEVER";
        else if (w == "ON" && r.word(k + 1) == "COMMIT")
            return fail(3001, k);
        else if (w == "ON" && r.word(k + 1) == "PREBUILT")
            return fail(3001, k);
        else if (w == "ENABLE" && r.word(k + 1) == "QUERY")
            rewrite = "Y";
        else if (r.op(k, '('))
            k = r.match(k);
    }
    // Covers both a statement without AS, where k reached the end, and one where nothing follows
    // AS.
    if (k + 1 >= r.sig.size())
        return fail(905, k);
    if (is_materialized_view(c, owner, name))
        return fail(955, 3);
    // The query is cut from the statement's text, not rebuilt from tokens, so its spacing and
    // literals are stored as they stand there. Trailing blanks, line feeds and tabs are dropped.
    std::string query = s.text.substr(r.pos(k + 1));
    while (!query.empty() && (query.back() == ' ' || query.back() == '\n' || query.back() == '\t'))
        query.pop_back();
    // The false condition gives the table the query's columns but no rows. Only this statement is
    // changed: the catalog gets the plain query, so a later refresh fills the table.
    std::string fill = build == "DEFERRED" ? "SELECT * FROM (" + query + ") WHERE 1 = 0" : query;
    // Runs as the session's own statement, so the session's rights on the queried tables apply.
    if (!run_oracle(c, "CREATE TABLE " + qualified(c, owner, name) + " AS " + fill, err)) {
        // An error position that is already set is kept; otherwise the error points at the start
        // of the query.
        if (s.parse_error_offset == 0)
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k + 1)));
        return -1;
    }
    bool built = build == "IMMEDIATE";
    // Numbered parameters are used more than once: ?1 is owner and master owner, ?2 is view and
    // table name, ?3 is refresh method and type. The CASE has no ELSE, so last_refresh stays NULL
    // for a deferred build.
    Sql put(c, "INSERT INTO " + kDict +
                   ".dict_snapshots(owner, name, table_name, master_owner, can_use_log, "
                   "updatable, refresh_method, last_refresh, type, query, status, "
                   "refresh_mode) VALUES (?1, ?2, ?2, ?1, 'NO', 'NO', ?3, CASE WHEN ?4 = "
                   "'IMMEDIATE' THEN OCILITE_SYSDATE() END, ?3, ?5, 'VALID', ?6)");
    put.text(1, owner).text(2, name).text(3, method).text(4, build).text(5, query).text(6, mode);
    // There is no column list, so the five values must follow the column order of dict_mviews. The
    // fifth tells whether the table has been filled: COMPLETE after an immediate build, NA after a
    // deferred one.
    Sql mview(c, "INSERT OR REPLACE INTO " + kDict + ".dict_mviews VALUES (?1, ?2, ?3, ?4, ?5)");
    mview.text(1, owner).text(2, name).text(3, build).text(4, rewrite);
    if (built)
        mview.text(5, "COMPLETE");
    else
        mview.text(5, "NA");
    Sql object(c, "INSERT INTO " + kDict +
                      ".dict_objects(owner, object_name, object_type, created, last_ddl_time) "
                      "VALUES (?1, ?2, 'MATERIALIZED VIEW', OCILITE_SYSDATE(), "
                      "OCILITE_SYSDATE())");
    object.text(1, owner).text(2, name);
    // The inserts run here, not where they are declared, and || stops at the first one that fails.
    if (!put.done() || !mview.done() || !object.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return -1;
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

// Existence is checked before rights, so an unknown name gives ORA-12003 to every session. The
// table goes first and the catalog rows after it, then all is committed.
int drop_view(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t k;
    auto [owner, name] = object_name(r, c, 3, k);
    if (!is_materialized_view(c, owner, name)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(3)));
        // The detail carries only the inner quotes and the dot: HR and V give HR"."V.
        err = ora_error(12003, owner + "\".\"" + name);
        return -1;
    }
    if (!may_change(c, owner, err))
        return -1;
    // PRESERVE TABLE leaves the table and its rows in place and removes only the records that make
    // it a materialized view.
    bool preserve = r.word(k) == "PRESERVE" && r.word(k + 1) == "TABLE";
    if (!preserve) {
        // Permission to write the view's table lasts for this block only; the catalog deletes
        // below run without it.
        Refreshing refreshing(c);
        if (!run_oracle(c, "DROP TABLE " + qualified(c, owner, name), err))
            return -1;
    }
    for (const char* table : {"dict_snapshots", "dict_mviews", "dict_objects"}) {
        // The three tables name the view's column differently, so the column is chosen for each
        // table.
        std::string where = std::string(table) == "dict_snapshots" ? "name"
                            : std::string(table) == "dict_mviews"  ? "mview_name"
                                                                   : "object_name";
        // dict_objects can hold several objects under one name. The type condition keeps the
        // others, such as the table that PRESERVE TABLE leaves behind.
        std::string extra =
            std::string(table) == "dict_objects" ? " AND object_type = 'MATERIALIZED VIEW'" : "";
        Sql del(c, "DELETE FROM " + kDict + "." + table + " WHERE owner = ?1 AND " + where +
                       " = ?2" + extra);
        del.text(1, owner).text(2, name);
        if (!del.done()) {
            err = sqlite_error(c.db, sqlite3_errcode(c.db));
            return -1;
        }
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

bool table_exists(Conn& c, const std::string& owner, const std::string& table)
{
    Sql q(c, "SELECT 1 FROM " + kDict + ".dict_tables WHERE owner = ?1 AND table_name = ?2");
    q.text(1, owner).text(2, table);
    return q.row();
}

bool has_log(Conn& c, const std::string& owner, const std::string& master)
{
    Sql q(c, "SELECT 1 FROM " + kDict + ".dict_snapshot_logs WHERE log_owner = ?1 AND master = ?2");
    q.text(1, owner).text(2, master);
    return q.row();
}

// In CREATE MATERIALIZED VIEW LOG ON name, ON is token 4 and the name starts at 5. The checks go
// from missing table to missing rights to an existing log, and the first that fails decides the
// error.
int create_log(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t k;
    if (r.word(4) != "ON") {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(4)));
        err = ora_error(905);
        return -1;
    }
    auto [owner, master] = object_name(r, c, 5, k);
    if (!table_exists(c, owner, master)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(5)));
        err = ora_error(942);
        return -1;
    }
    if (!may_change(c, owner, err))
        return -1;
    if (has_log(c, owner, master)) {
        err = ora_error(12000, master);
        return -1;
    }
    bool rowid = false, key = false, sequence = false, columns = false, new_values = false;
    // Each flag stays set once its words are seen, so the clauses may come in any order. Unlike
    // create_view, this scan also looks inside brackets.
    for (; k < r.sig.size(); ++k) {
        std::string w = r.word(k);
        rowid = rowid || w == "ROWID";
        key = key || (w == "PRIMARY" && r.word(k + 1) == "KEY");
        sequence = sequence || w == "SEQUENCE";
        // An opening bracket counts as a column list unless STORAGE stands before it. k is at
        // least 6 here, so k - 1 is in range.
        columns = columns || (r.op(k, '(') && r.word(k - 1) != "STORAGE");
        new_values = new_values || (w == "INCLUDING" && r.word(k + 1) == "NEW");
    }
    // A log that names neither kind is recorded by primary key: WITH SEQUENCE alone gives primary
    // key YES, rowids NO and sequence YES.
    if (!rowid && !key)
        key = true;
    auto yes = [](bool b) { return std::string(b ? "YES" : "NO"); };
    Sql put(c, "INSERT INTO " + kDict +
                   ".dict_snapshot_logs(log_owner, master, log_table, rowids, primary_key, "
                   "object_id, filter_columns, sequence, include_new_values) VALUES (?1, ?2, "
                   "?3, ?4, ?5, 'NO', ?6, ?7, ?8)");
    // The recorded log name keeps the first 20 characters of the master's name, so it is at most
    // 26 characters long.
    put.text(1, owner).text(2, master).text(3, "MLOG$_" + master.substr(0, 20));
    put.text(4, yes(rowid)).text(5, yes(key)).text(6, yes(columns)).text(7, yes(sequence));
    put.text(8, yes(new_values));
    if (!put.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return -1;
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

int drop_log(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t k;
    auto [owner, master] = object_name(r, c, 5, k);
    // A missing ON and a missing log give the same ORA-12002, placed at the name.
    if (r.word(4) != "ON" || !has_log(c, owner, master)) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(5)));
        err = ora_error(12002, owner + "\".\"" + master);
        return -1;
    }
    if (!may_change(c, owner, err))
        return -1;
    Sql del(c, "DELETE FROM " + kDict + ".dict_snapshot_logs WHERE log_owner = ?1 AND master = ?2");
    del.text(1, owner).text(2, master);
    if (!del.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return -1;
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

} // namespace

// Returns 1, with s and err untouched, when the statement is not about materialized views, so the
// caller can try other handlers. Otherwise the result is the handler's: 0 for done, -1 for an
// error in err.
int run_materialized_view_ddl(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens r(s);
    std::string head = r.word(0);
    if ((head != "CREATE" && head != "DROP") || r.word(1) != "MATERIALIZED" || r.word(2) != "VIEW")
        return 1;
    bool log = r.word(3) == "LOG";
    if (head == "CREATE")
        return log ? create_log(s, r, err) : create_view(s, r, err);
    return log ? drop_log(s, r, err) : drop_view(s, r, err);
}

bool refresh_materialized_view(Conn& c, const std::string& name_in, ErrorRecord& err)
{
    std::string owner = c.schema, name;
    std::string upper;
    // The name is cleaned before the lookup: blanks and quotes are dropped and a to z become
    // capitals, so ' hr."v" ' finds V of HR. Quotes therefore do not keep lower case here.
    for (char ch : name_in)
        if (ch != ' ' && ch != '"')
            upper += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
    // Without a dot the owner stays the session's schema.
    auto dot = upper.find('.');
    if (dot != std::string::npos) {
        owner = upper.substr(0, dot);
        name = upper.substr(dot + 1);
    } else {
        name = upper;
    }
    std::string query;
    if (!is_materialized_view(c, owner, name, &query)) {
        err = ora_error(12003, owner + "\".\"" + name);
        return false;
    }
    if (!may_change(c, owner, err))
        return false;
    // A complete refresh replaces every row in one transaction, then commits as the server does.
    if (!c.begin_if_needed(err))
        return false;
    try {
        // Declared inside the try block, so the permission has already ended when the catch block
        // rolls back.
        Refreshing refreshing(c);
        // The order matters: the old rows must go before the query's rows come in, or the view
        // would hold both. The column order of the stored query must still match the table.
        for (const std::string& text :
             {"DELETE FROM " + qualified(c, owner, name),
              "INSERT INTO " + qualified(c, owner, name) + " SELECT * FROM (" + query + ")"}) {
            plsql::Finalizer own{plsql::compile_sql(c, text)};
            plsql::run_to_end(c, own.st);
        }
    } catch (const plsql::RuntimeError& e) {
        err = ErrorRecord{e.code, e.full()};
        // A failure of the rollback goes to a separate record, so err keeps the error that stopped
        // the refresh.
        ErrorRecord ignored;
        c.rollback(ignored);
        return false;
    }
    // Both updates come before the commit, so the new rows and their refresh time become visible
    // together. A view built deferred moves from NA to COMPLETE here.
    Sql stamp(c, "UPDATE " + kDict +
                     ".dict_snapshots SET last_refresh = OCILITE_SYSDATE() WHERE owner = ?1 "
                     "AND name = ?2");
    stamp.text(1, owner).text(2, name);
    Sql kind(c, "UPDATE " + kDict +
                    ".dict_mviews SET last_refresh_type = 'COMPLETE' WHERE owner = ?1 AND "
                    "mview_name = ?2");
    kind.text(1, owner).text(2, name);
    if (!stamp.done() || !kind.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return false;
    }
    return c.commit(err);
}

} // namespace ocilite
