// Materialized views and their logs. A materialized view is a table filled by its query (now,
// or empty with BUILD DEFERRED) and filled again by a complete refresh on demand; its query and
// refresh settings go to the snapshot catalog for the dictionary. A fast refresh gives the same
// rows as a complete one, so it is done as one; ON COMMIT is refused, since nothing here would
// refresh the view at commit, and so is ALTER's refresh on a schedule. Logs are accepted and
// recorded; nothing reads them.
#include "materialized_views.h"

#include "dictionary_views.h"
#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "registered_calls.h"
#include "significant_tokens.h"
#include "sqlite_query.h"

namespace ocilite {
namespace {

// Reports error `code` at significant token k of the statement; returns -1.
struct SyntaxFailure {
    // All three members are references to the handler's own arguments, so the const call operator
    // can still write the error offset into s and the error into err. The object must not outlive
    // the call that made it.
    OCIStmt& s;
    const SignificantTokens& r;
    ErrorRecord& err;
    int operator()(int code, size_t k, const std::string& detail = {}) const
    {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k)));
        err = ora_error(code, detail);
        name_unbuilt_feature(err, s.text, r.pos(k));
        return -1;
    }
};

// A statement of our own over the catalog tables, which the session's own SQL may not touch:
// prepared while the session counts as internal.
struct Sql : SqliteQuery {
    // The comma expression keeps the InternalScope temporary alive until the base class is
    // constructed, which covers the preparation of the text. It is gone before the caller binds or
    // steps the statement.
    Sql(Conn& c, const std::string& text) : SqliteQuery((InternalScope(c), c.db), text) {}
};

// While it lives the session may write the rows of materialized views (their refresh).
struct Refreshing {
    Conn& c;
    // The flag is a plain bool, not a count: two of these on one connection must not overlap,
    // because the first to end would clear the flag for the other.
    explicit Refreshing(Conn& conn) : c(conn) { c.refreshing_view = true; }
    ~Refreshing() { c.refreshing_view = false; }
    // A copy would clear the flag when it died, while the original was still in its scope.
    Refreshing(const Refreshing&) = delete;
    Refreshing& operator=(const Refreshing&) = delete;
};

// Runs Oracle SQL text as a statement of this session (privileges, translation, dictionary).
bool run_oracle(Conn& c, const std::string& text, ErrorRecord& err)
{
    // The statement is assembled by hand. The text has to be set first, since the tokens are made
    // from it and the classification from both.
    OCIStmt sub(nullptr);
    sub.text = sub.client_text = text;
    sub.tokens = tokenize(sub.text);
    sub.info = classify(sub.text, sub.tokens);
    // This shared_ptr shares ownership with an empty one, so it points at c without owning it: the
    // end of sub does not free the connection. The caller must keep c alive for the whole call.
    sub.conn = std::shared_ptr<Conn>(std::shared_ptr<Conn>(), &c);
    sub.prepared = true;
    // One iteration from row 0. A result other than OCI_SUCCESS counts as failure here, success
    // with info included.
    return stmt_execute(sub, 1, 0, OCI_DEFAULT, err) == OCI_SUCCESS;
}

// The name as the session writes it: its own objects unqualified.
std::string qualified(const Conn& c, const std::string& owner, const std::string& name)
{
    // For owner HR and name SALES_MV this gives "SALES_MV" when the session's schema is HR, and
    // "HR"."SALES_MV" from another schema.
    return (owner == c.schema ? "" : "\"" + owner + "\".") + "\"" + name + "\"";
}

// The owner and a DBA session pass. On false err already holds ORA-01031, so callers return at
// once without setting an error of their own.
bool may_change(const Conn& c, const std::string& owner, ErrorRecord& err)
{
    if (owner == c.schema || c.dba)
        return true;
    err = ora_error(1031);
    return false;
}

// A row in dict_snapshots is what makes a name a materialized view here; the table that holds its
// rows is not looked at. The query is written only when the row is found, and a null pointer asks
// for existence alone.
bool is_materialized_view(Conn& c, const std::string& owner, const std::string& name,
                          std::string* query = nullptr)
{
    Sql q(c, "SELECT query FROM " + kDict + ".dict_snapshots WHERE owner = ?1 AND name = ?2");
    q.bind(1, owner).bind(2, name);
    if (!q.row())
        return false;
    if (query)
        *query = q.text(0);
    return true;
}

// Works in three stages: read the clauses, create and fill the table through run_oracle, then add
// rows to three catalog tables and commit. Clause errors are returned before anything has been
// created.
int create_view(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SyntaxFailure fail{s, r, err};
    size_t k;
    // The name stands at index 3, after CREATE MATERIALIZED VIEW. The one-word SNAPSHOT form has
    // been widened to the same positions by run_materialized_view_ddl. k comes back as the index
    // after the name.
    auto [owner, name] = r.object_name(3, c.schema, k);
    if (name.empty())
        return fail(903, 3);
    // These values stand for clauses that are not written. The mode has no other value in this
    // function, because ON COMMIT is refused below.
    std::string build = "IMMEDIATE", method = "FORCE", mode = "DEMAND", rewrite = "N";
    // The loop ends at the first AS outside parentheses, since a parenthesised group is jumped
    // over as a whole. Words that match no branch are passed over without an error. A branch that
    // takes a second word moves k onto it, and the loop's own step then leaves it.
    for (; k < r.sig.size() && r.word(k) != "AS"; ++k) {
        std::string w = r.word(k);
        if (w == "BUILD" && (r.word(k + 1) == "IMMEDIATE" || r.word(k + 1) == "DEFERRED"))
            build = r.word(++k);
        else if (w == "REFRESH" && (r.word(k + 1) == "FAST" || r.word(k + 1) == "COMPLETE" ||
                                    r.word(k + 1) == "FORCE"))
            method = r.word(++k);
        else if (w == "NEVER" && r.word(k + 1) == "REFRESH")
            method = "NEVER";
        else if (w == "ON" && r.word(k + 1) == "COMMIT")
            return fail(3001, k, "REFRESH ON COMMIT");
        else if (w == "ON" && r.word(k + 1) == "PREBUILT")
            return fail(3001, k, "ON PREBUILT TABLE");
        else if (w == "ENABLE" && r.word(k + 1) == "QUERY")
            rewrite = "Y";
        else if (r.op(k, '('))
            k = r.match(k);
    }
    // Covers both a missing AS, where k is the token count, and an AS with nothing after it, where
    // k + 1 is.
    if (k + 1 >= r.sig.size())
        return fail(905, k);
    if (is_materialized_view(c, owner, name))
        return fail(955, 3);
    // The query is kept as the user's own text from the token after AS, because refresh and
    // COMPILE later put it in parentheses and compile it again.
    std::string query = s.text.substr(r.pos(k + 1));
    while (!query.empty() && (query.back() == ' ' || query.back() == '\n' || query.back() == '\t'))
        query.pop_back();
    // A deferred build still needs the query's columns, so the query is wrapped in a condition
    // that is false for each row: the table gets its shape and stays empty.
    std::string fill = build == "DEFERRED" ? "SELECT * FROM (" + query + ") WHERE 1 = 0" : query;
    if (!run_oracle(c, "CREATE TABLE " + qualified(c, owner, name) + " AS " + fill, err)) {
        // The inner statement has its own offset field, so this one may still be 0 after a
        // failure. The error is then placed at the start of the query, the part of the text that
        // the inner statement came from.
        if (s.parse_error_offset == 0)
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, r.pos(k + 1)));
        return -1;
    }
    bool built = build == "IMMEDIATE";
    // Several parameters serve twice: ?1 is owner and master owner, ?2 is view and table name, ?3
    // is refresh method and type. ?4 is not stored and only decides the date: the CASE has no
    // ELSE, so a deferred view gets a null last_refresh.
    Sql put(c, "INSERT INTO " + kDict +
                   ".dict_snapshots(owner, name, table_name, master_owner, can_use_log, "
                   "updatable, refresh_method, last_refresh, type, query, status, "
                   "refresh_mode) VALUES (?1, ?2, ?2, ?1, 'NO', 'NO', ?3, CASE WHEN ?4 = "
                   "'IMMEDIATE' THEN OCILITE_SYSDATE() END, ?3, ?5, 'VALID', ?6)");
    put.bind(1, owner).bind(2, name).bind(3, method).bind(4, build).bind(5, query).bind(6, mode);
    Sql mview(c, "INSERT OR REPLACE INTO " + kDict + ".dict_mviews VALUES (?1, ?2, ?3, ?4, ?5)");
    mview.bind(1, owner).bind(2, name).bind(3, build).bind(4, rewrite);
    // The fifth value is the type of the last refresh. An immediate build counts as a complete
    // one; a deferred view has NA until refresh_materialized_view writes COMPLETE.
    if (built)
        mview.bind(5, "COMPLETE");
    else
        mview.bind(5, "NA");
    Sql object(c, "INSERT INTO " + kDict +
                      ".dict_objects(owner, object_name, object_type, created, last_ddl_time) "
                      "VALUES (?1, ?2, 'MATERIALIZED VIEW', OCILITE_SYSDATE(), "
                      "OCILITE_SYSDATE())");
    object.bind(1, owner).bind(2, name);
    // The first statement to fail stops the rest, so the connection's error code read next still
    // belongs to it. Another SQLite call in between could replace that code.
    if (!put.done() || !mview.done() || !object.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return -1;
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

// The table goes first and the catalog rows after it, so when DROP TABLE is refused the view is
// still known as one and the statement can be repeated.
int drop_view(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t k;
    auto [owner, name] = r.object_name(3, c.schema, k);
    if (!is_materialized_view(c, owner, name))
        return SyntaxFailure{s, r, err}(12003, 3, owner + "\".\"" + name);
    if (!may_change(c, owner, err))
        return -1;
    // With PRESERVE TABLE the table and its rows stay and only the view's catalog rows go, which
    // leaves an ordinary table.
    bool preserve = r.word(k) == "PRESERVE" && r.word(k + 1) == "TABLE";
    if (!preserve) {
        // The permission to write the view's rows lasts for this block only and has ended before
        // the catalog rows are deleted.
        Refreshing refreshing(c);
        if (!run_oracle(c, "DROP TABLE " + qualified(c, owner, name), err))
            return -1;
    }
    for (const char* table : {"dict_snapshots", "dict_mviews", "dict_objects"}) {
        // The three catalog tables each call the view's name column differently, so the column is
        // chosen by table.
        std::string where = std::string(table) == "dict_snapshots" ? "name"
                            : std::string(table) == "dict_mviews"  ? "mview_name"
                                                                   : "object_name";
        // dict_objects can hold other kinds of object under the same owner and name, so the delete
        // is narrowed to the view's own row.
        std::string extra =
            std::string(table) == "dict_objects" ? " AND object_type = 'MATERIALIZED VIEW'" : "";
        Sql del(c, "DELETE FROM " + kDict + "." + table + " WHERE owner = ?1 AND " + where +
                       " = ?2" + extra);
        del.bind(1, owner).bind(2, name);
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
    q.bind(1, owner).bind(2, table);
    return q.row();
}

// There is at most one log per master table, since create_log refuses a second. Owner and master
// are therefore enough to identify it.
bool has_log(Conn& c, const std::string& owner, const std::string& master)
{
    Sql q(c, "SELECT 1 FROM " + kDict + ".dict_snapshot_logs WHERE log_owner = ?1 AND master = ?2");
    q.bind(1, owner).bind(2, master);
    return q.row();
}

// A log is one row in dict_snapshot_logs and no table is created for it. The checks run in a fixed
// order that decides which error is seen: missing table (942), missing right (1031), log already
// there (12000).
int create_log(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t k;
    SyntaxFailure fail{s, r, err};
    if (r.word(4) != "ON")
        return fail(905, 4);
    auto [owner, master] = r.object_name(5, c.schema, k);
    if (!table_exists(c, owner, master))
        return fail(942, 5);
    if (!may_change(c, owner, err))
        return -1;
    if (has_log(c, owner, master)) {
        err = ora_error(12000, master);
        return -1;
    }
    // The rest of the statement is scanned for words that set these flags, in whatever order they
    // come. Words that set none are ignored rather than refused, unlike in alter_log.
    bool rowid = false, key = false, sequence = false, columns = false, new_values = false;
    for (; k < r.sig.size(); ++k) {
        std::string w = r.word(k);
        rowid = rowid || w == "ROWID";
        key = key || (w == "PRIMARY" && r.word(k + 1) == "KEY");
        sequence = sequence || w == "SEQUENCE";
        // An opening parenthesis counts as a column list unless STORAGE stands before it: WITH
        // ROWID (A, B) sets the flag, STORAGE (INITIAL 10) does not. Looking at k - 1 is in range
        // because k is already past the table's name.
        columns = columns || (r.op(k, '(') && r.word(k - 1) != "STORAGE");
        new_values = new_values || (w == "INCLUDING" && r.word(k + 1) == "NEW");
    }
    // A log has to identify rows somehow, so the primary key is assumed when neither way is
    // written. WITH SEQUENCE (A) is stored as rowids NO, primary_key YES, filter_columns YES and
    // sequence YES.
    if (!rowid && !key)
        key = true;
    auto yes = [](bool b) { return std::string(b ? "YES" : "NO"); };
    // object_id is a fixed NO in the middle of the list, so the parameters after it run one behind
    // their columns: ?6 is filter_columns, ?7 sequence and ?8 include_new_values.
    Sql put(c, "INSERT INTO " + kDict +
                   ".dict_snapshot_logs(log_owner, master, log_table, rowids, primary_key, "
                   "object_id, filter_columns, sequence, include_new_values) VALUES (?1, ?2, "
                   "?3, ?4, ?5, 'NO', ?6, ?7, ?8)");
    // At most 20 bytes of the master's name are used, so the log's name has no more than 6 + 20 =
    // 26.
    put.bind(1, owner).bind(2, master).bind(3, "MLOG$_" + master.substr(0, 20));
    put.bind(4, yes(rowid)).bind(5, yes(key)).bind(6, yes(columns)).bind(7, yes(sequence));
    put.bind(8, yes(new_values));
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
    auto [owner, master] = r.object_name(5, c.schema, k);
    // A missing ON and a missing log give the same error, 12002, placed at the table's name.
    if (r.word(4) != "ON" || !has_log(c, owner, master))
        return SyntaxFailure{s, r, err}(12002, 5, owner + "\".\"" + master);
    if (!may_change(c, owner, err))
        return -1;
    // Deleting the row is the whole drop, as create_log made nothing else.
    Sql del(c, "DELETE FROM " + kDict + ".dict_snapshot_logs WHERE log_owner = ?1 AND master = ?2");
    del.bind(1, owner).bind(2, master);
    if (!del.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return -1;
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

bool mview_number_at(const SignificantTokens& r, size_t k)
{
    // The range test must come first: r.sig is indexed directly and holds positions in the
    // statement's token list. An index past the end simply answers false.
    return k < r.sig.size() && r.s.tokens[r.sig[k]].kind == Token::Number;
}

// Physical attributes at k, which change nothing here: the index after them, or k when there
// are none.
size_t past_physical_attributes(const SignificantTokens& r, size_t k)
{
    // An unchanged k tells the caller that no attribute was read. PCTFREE 10 returns k + 2, while
    // PCTFREE without a number returns k, and both ALTER functions then refuse it as an unknown
    // clause.
    std::string w = r.word(k);
    if (w == "PCTFREE" || w == "PCTUSED" || w == "INITRANS" || w == "MAXTRANS")
        return mview_number_at(r, k + 1) ? k + 2 : k;
    if (w == "STORAGE" && r.op(k + 1, '('))
        return r.match(k + 1) + 1;
    // The degree is optional here: PARALLEL 4 takes two tokens and PARALLEL alone takes one.
    if (w == "PARALLEL")
        return mview_number_at(r, k + 1) ? k + 2 : k + 1;
    if (w == "LOGGING" || w == "NOLOGGING" || w == "CACHE" || w == "NOCACHE" || w == "NOPARALLEL" ||
        w == "COMPRESS" || w == "NOCOMPRESS")
        return k + 1;
    return k;
}

// What an ALTER MATERIALIZED VIEW keeps: the refresh method and mode, query rewrite, COMPILE.
struct ViewChanges {
    // An empty string means that the clause was not written, and alter_view then leaves that
    // column as it is.
    std::string method, mode, rewrite;
    bool compile = false;
};

// REFRESH's options from k: the index after them, or a refusal with its word's index in refused.
size_t read_refresh(const SignificantTokens& r, size_t k, ViewChanges& changes, size_t& refused)
{
    // Options may come in any order and a later one replaces an earlier one. For FAST ON DEMAND
    // the method is set at k, the mode at k + 1, and k + 3 is returned. ON DEMAND and WITH PRIMARY
    // KEY must be tested before the branch that refuses other uses of ON and WITH.
    for (;;) {
        std::string w = r.word(k);
        if (w == "FAST" || w == "COMPLETE" || w == "FORCE") {
            changes.method = w;
            ++k;
        } else if (w == "ON" && r.word(k + 1) == "DEMAND") {
            changes.mode = "DEMAND";
            k += 2;
        } else if (w == "WITH" && r.word(k + 1) == "PRIMARY" && r.word(k + 2) == "KEY") {
            k += 3;
        } else if (w == "ON" || w == "START" || w == "NEXT" || w == "WITH" || w == "USING") {
            // At commit, on a schedule, by rowid or by rollback segment: nothing here would
            // keep such a refresh.
            refused = k;
            return k;
        } else {
            // Another word ends the options without an error; the caller decides whether it begins
            // a clause of its own.
            return k;
        }
    }
}

// The query compiles as the view's owner sees it now.
bool view_query_compiles(Conn& c, const std::string& query)
{
    try {
        // The statement is compiled and not stepped, so no row is read. A failure to compile
        // becomes a plain false, which alter_view records as a status instead of failing the
        // ALTER.
        plsql::Finalizer own{plsql::compile_sql(c, "SELECT * FROM (" + query + ") WHERE 1 = 0")};
        return true;
    } catch (const plsql::RuntimeError&) {
        return false;
    }
}

// Reads the whole statement into a ViewChanges before it writes anything, so a refused clause at
// the end leaves the catalog untouched even when earlier clauses were valid.
int alter_view(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SyntaxFailure fail{s, r, err};
    size_t k;
    auto [owner, name] = r.object_name(3, c.schema, k);
    if (name.empty())
        return fail(903, 3);
    std::string query;
    if (!is_materialized_view(c, owner, name, &query))
        return fail(12003, 3, owner + "\".\"" + name);
    if (k >= r.sig.size())
        return fail(905, k);
    ViewChanges changes;
    while (k < r.sig.size()) {
        std::string w = r.word(k);
        // The token count is no valid index, so it stands for "nothing refused"; read_refresh
        // overwrites it only when it refuses a word.
        size_t refused = r.sig.size();
        if (size_t next = past_physical_attributes(r, k); next != k) {
            k = next;
        } else if (w == "REFRESH") {
            size_t next_k = read_refresh(r, k + 1, changes, refused);
            if (refused < r.sig.size())
                return fail(3001, refused);
            // No progress means that REFRESH had no option after it.
            if (next_k == k + 1)
                return fail(905, k + 1);
            k = next_k;
        } else if ((w == "ENABLE" || w == "DISABLE") && r.word(k + 1) == "QUERY" &&
                   r.word(k + 2) == "REWRITE") {
            changes.rewrite = w == "ENABLE" ? "Y" : "N";
            k += 3;
        } else if (w == "COMPILE") {
            changes.compile = true;
            ++k;
        } else {
            return fail(3001, k);
        }
    }
    // The right is tested after parsing, so a syntax error is reported ahead of ORA-01031.
    if (!may_change(c, owner, err))
        return -1;
    // Structured bindings are captured by name: clang 14, which builds the fuzzers, does not
    // capture them implicitly.
    auto change = [&c, &owner = owner, &name = name](const std::string& text,
                                                     const std::string& value) {
        Sql u(c, "UPDATE " + kDict + "." + text);
        u.bind(1, owner).bind(2, name);
        // The update of last_ddl_time has no third parameter and passes an empty value, so nothing
        // is bound for it.
        if (!value.empty())
            u.bind(3, value);
        return u.done();
    };
    std::string status;
    if (changes.compile)
        status = view_query_compiles(c, query) ? "VALID" : "COMPILATION_ERROR";
    // A change that was not asked for counts as done, and the first update that fails stops the
    // chain. The last one has no condition: an ALTER with nothing but physical attributes still
    // moves last_ddl_time.
    bool ok =
        (changes.method.empty() ||
         change("dict_snapshots SET refresh_method = ?3, type = ?3 WHERE owner = ?1 AND name = ?2",
                changes.method)) &&
        (changes.mode.empty() ||
         change("dict_snapshots SET refresh_mode = ?3 WHERE owner = ?1 AND name = ?2",
                changes.mode)) &&
        (changes.rewrite.empty() ||
         change("dict_mviews SET rewrite_enabled = ?3 WHERE owner = ?1 AND mview_name = ?2",
                changes.rewrite)) &&
        (status.empty() ||
         change("dict_snapshots SET status = ?3 WHERE owner = ?1 AND name = ?2", status)) &&
        change("dict_objects SET last_ddl_time = OCILITE_SYSDATE() WHERE owner = ?1 AND "
               "object_name = ?2 AND object_type = 'MATERIALIZED VIEW'",
               {});
    if (!ok) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return -1;
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

// ALTER MATERIALIZED VIEW LOG ON table: ADD records more of what the log holds.
int alter_log(OCIStmt& s, const SignificantTokens& r, ErrorRecord& err)
{
    Conn& c = *s.conn;
    SyntaxFailure fail{s, r, err};
    // An optional FORCE shifts the rest by one: ON is at index 4 without it and at 5 with it, and
    // the table's name follows.
    size_t at = r.word(4) == "FORCE" ? 5 : 4;
    if (r.word(at) != "ON")
        return fail(905, at);
    size_t k;
    auto [owner, master] = r.object_name(at + 1, c.schema, k);
    if (!has_log(c, owner, master))
        return fail(12002, at + 1, owner + "\".\"" + master);
    std::vector<std::string> columns; // of dict_snapshot_logs, set to YES or NO
    std::vector<std::string> values;
    // Both lists grow together, so one index serves for a column and its value.
    auto set = [&](const char* column, const char* value) {
        columns.emplace_back(column);
        values.emplace_back(value);
    };
    while (k < r.sig.size()) {
        std::string w = r.word(k);
        if (size_t next = past_physical_attributes(r, k); next != k) {
            k = next;
        } else if (w == "ADD" || (r.op(k, ',') && !columns.empty())) {
            // Steps over ADD or over a comma that continues the list. ADD ROWID, SEQUENCE (A)
            // takes two turns of the loop and collects rowids, sequence and filter_columns, each
            // set to YES.
            ++k;
            if (r.word(k) == "ROWID") {
                set("rowids", "YES");
                ++k;
            } else if (r.word(k) == "PRIMARY" && r.word(k + 1) == "KEY") {
                set("primary_key", "YES");
                k += 2;
            } else if (r.word(k) == "SEQUENCE") {
                set("sequence", "YES");
                ++k;
            } else if (!r.op(k, '(')) {
                return fail(3001, k);
            }
            // A column list may follow one of the words above or stand directly after ADD. Its
            // names are skipped, and only the fact that there was a list is kept.
            if (r.op(k, '(')) {
                set("filter_columns", "YES");
                k = r.match(k) + 1;
            }
        } else if ((w == "INCLUDING" || w == "EXCLUDING") && r.word(k + 1) == "NEW" &&
                   r.word(k + 2) == "VALUES") {
            set("include_new_values", w == "INCLUDING" ? "YES" : "NO");
            k += 3;
        } else {
            return fail(3001, k);
        }
    }
    if (!may_change(c, owner, err))
        return -1;
    // The updates run in the order written, so a later clause wins: INCLUDING NEW VALUES and then
    // EXCLUDING NEW VALUES leaves NO. With only physical attributes the list is empty and no row
    // is changed.
    for (size_t i = 0; i < columns.size(); ++i) {
        // A column name cannot be a bound parameter, so it is joined into the text; it comes from
        // the literals passed to set, not from the statement. The value and the names are bound.
        Sql put(c, "UPDATE " + kDict + ".dict_snapshot_logs SET " + columns[i] +
                       " = ?3 WHERE log_owner = ?1 AND master = ?2");
        put.bind(1, owner).bind(2, master).bind(3, values[i]);
        if (!put.done()) {
            err = sqlite_error(c.db, sqlite3_errcode(c.db));
            return -1;
        }
    }
    c.dictionary_dirty = true;
    return c.commit(err) ? 0 : -1;
}

} // namespace

int run_materialized_view_ddl(OCIStmt& s, ErrorRecord& err)
{
    // Changing r.sig below alters only this local view of the tokens, not the statement. DROP
    // SNAPSHOT S becomes DROP SNAPSHOT SNAPSHOT S, which puts the name at index 3, where the
    // handlers look for it.
    SignificantTokens r(s);
    std::string head = r.word(0);
    // SNAPSHOT is the older word for MATERIALIZED VIEW: its one token stands for both words.
    if (r.word(1) == "SNAPSHOT")
        r.sig.insert(r.sig.begin() + 2, r.sig[1]);
    else if (r.word(1) != "MATERIALIZED" || r.word(2) != "VIEW")
        return 1;
    if (head != "CREATE" && head != "DROP" && head != "ALTER")
        return 1;
    // LOG directly after the two words selects the log handlers; otherwise index 3 is where the
    // view's name begins.
    bool log = r.word(3) == "LOG";
    if (head == "ALTER")
        return log ? alter_log(s, r, err) : alter_view(s, r, err);
    if (head == "CREATE")
        return log ? create_log(s, r, err) : create_view(s, r, err);
    return log ? drop_log(s, r, err) : drop_view(s, r, err);
}

// The recorded refresh method is not consulted: each call deletes the rows and runs the stored
// query again.
bool refresh_materialized_view(Conn& c, const std::string& name_in, ErrorRecord& err)
{
    std::string owner = c.schema, name;
    std::string upper;
    // Spaces and double quotes are dropped and ASCII letters raised, independent of the locale:
    // hr.sales_mv becomes HR.SALES_MV, which splits at the first dot. Without a dot the session's
    // schema is the owner.
    for (char ch : name_in)
        if (ch != ' ' && ch != '"')
            upper += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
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
        // The flag covers both statements. If one throws, it is cleared as the block is left,
        // before the handler below rolls back.
        Refreshing refreshing(c);
        for (const std::string& text :
             {"DELETE FROM " + qualified(c, owner, name),
              "INSERT INTO " + qualified(c, owner, name) + " SELECT * FROM (" + query + ")"}) {
            // Each text is compiled just before it runs, so the INSERT is compiled after the
            // DELETE has finished.
            plsql::Finalizer own{plsql::compile_sql(c, text)};
            plsql::run_to_end(c, own.st);
        }
    } catch (const plsql::RuntimeError& e) {
        // The error is saved before the rollback, whose own error goes into a separate record, so
        // the caller sees why the refresh failed.
        err = ErrorRecord{e.code, e.full()};
        ErrorRecord ignored;
        c.rollback(ignored);
        return false;
    }
    // The date and the refresh type are written before the commit, in the same transaction as the
    // new rows, so they are kept or lost together.
    Sql stamp(c, "UPDATE " + kDict +
                     ".dict_snapshots SET last_refresh = OCILITE_SYSDATE() WHERE owner = ?1 "
                     "AND name = ?2");
    stamp.bind(1, owner).bind(2, name);
    Sql kind(c, "UPDATE " + kDict +
                    ".dict_mviews SET last_refresh_type = 'COMPLETE' WHERE owner = ?1 AND "
                    "mview_name = ?2");
    kind.bind(1, owner).bind(2, name);
    if (!stamp.done() || !kind.done()) {
        err = sqlite_error(c.db, sqlite3_errcode(c.db));
        return false;
    }
    return c.commit(err);
}

namespace {

// DBMS_MVIEW.REFRESH of PL/SQL refreshes through this.
[[maybe_unused]] const bool materialized_view_refresh_registered = [] {
    // The lambda runs while static objects are initialised, so the pointer is set without a call
    // from elsewhere. The bool exists only to give that initialisation something to fill.
    g_registered_calls.refresh_materialized_view = &refresh_materialized_view;
    return true;
}();

} // namespace

} // namespace ocilite
