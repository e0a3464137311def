// ALTER TABLE ... ENABLE | DISABLE [VALIDATE | NOVALIDATE] CONSTRAINT c | PRIMARY KEY | UNIQUE
// (cols) [CASCADE], and MODIFY CONSTRAINT ... with those states. A disabled constraint is not
// enforced: it leaves the engine's definition of the table and waits in a state comment (see
// table_constraints.h). ENABLE checks the rows already there unless NOVALIDATE says not to (a
// key checks them always, as its unique index must hold), with the server's errors naming the
// constraint. DISABLE VALIDATE (a table without DML) and EXCEPTIONS INTO are refused at their word.
#include <array>
#include <optional>

#include "dictionary_sync.h"
#include "dictionary_views.h"
#include "object_ids.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sqlite_query.h"
#include "statement.h"
#include "table_constraints.h"

namespace ocilite {
namespace {

// One ENABLE, DISABLE or MODIFY clause as read from the statement. An unset enable or validate
// means the clause did not say: StateSwitch::apply then keeps the constraint's present enabled
// state, and lets validate follow the resulting enable. The target is held either by name, with
// kind empty, or by kind, with name empty.
struct StateChange {
    std::optional<bool> enable, validate;
    bool cascade = false;
    size_t target = 0; // index of CONSTRAINT | PRIMARY | UNIQUE among the significant tokens
    // Where VALIDATE or NOVALIDATE stood, so that a refusal can point at it. It stays 0 when
    // neither was written, and apply reads it just in cases that need an explicit validate.
    size_t validate_word = 0;
    std::string name;
    std::string kind; // P or U when the target is named by its key
    std::vector<std::string> columns;
};

// A table's stored definition as it was when loaded. The cut_from and cut_to offsets of its
// constraints index into this sql, so they fit no edited copy of it.
struct StatedTable {
    std::string owner, database, name, sql;
    long long id = 0;
};

// Fills t from the schema file that holds the table; false when the schema cannot be reached or
// has no such table. The session's own schema goes under the name main, and the stored name is
// looked up in its engine form while t.name keeps the name as given.
bool load_table(Conn& c, const std::string& owner, const std::string& name, StatedTable& t)
{
    InternalScope internal(c);
    t.owner = owner;
    t.name = name;
    t.database = owner == c.schema ? "main" : owner;
    if (t.database != "main" && !c.reach_schema(owner))
        return false;
    SqliteQuery q(c.db, "SELECT sql FROM " + quoted(t.database) +
                            ".sqlite_schema WHERE type = 'table' AND name = ?1");
    q.bind(1, engine_object_name(name));
    if (!q.row())
        return false;
    t.sql = q.text(0);
    t.id = table_object_id(c, owner, name);
    return true;
}

// Wraps the query as a subquery and counts its rows; the callers below use the count as a yes or
// no.
long long rows_where(Conn& c, const std::string& sql)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, "SELECT count(*) FROM (" + sql + ")");
    return q.row() ? q.num(0) : 0;
}

// The separator stands between names and not after the last one. That lets a caller use it as a
// suffix and add the final one itself: columns A and B with " IS NULL OR ", then " IS NULL", give
// "A" IS NULL OR "B" IS NULL.
std::string joined(const std::vector<std::string>& names, const std::string& prefix,
                   const std::string& separator)
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : separator) + prefix + quoted(n);
    return out;
}

// The server's error when the rows already in the table break the constraint; empty when none.
ErrorRecord broken_by_rows(Conn& c, const StatedTable& t, const Constraint& con)
{
    std::string table = quoted(t.database) + "." + quoted_object(t.name);
    std::string label = t.owner + "." + con.name;
    if (con.type == "P" || con.type == "U") {
        std::string any_null = joined(con.columns, "", " IS NULL OR ") + " IS NULL";
        if (con.type == "P" && rows_where(c, "SELECT 1 FROM " + table + " WHERE " + any_null))
            return ora_error(2437, label);
        // Rows with a NULL in any key column are left out before grouping, because SQLite's unique
        // index treats NULLs as distinct. For columns (A, B), two rows (1, NULL) pass, while two
        // rows (1, 2) form a group of 2 and break the key.
        if (rows_where(c, "SELECT 1 FROM " + table + " WHERE NOT (" + any_null + ") GROUP BY " +
                              joined(con.columns, "", ", ") + " HAVING count(*) > 1"))
            return ora_error(con.type == "P" ? 2437 : 2299, label);
        return {};
    }
    if (con.type == "C") {
        // A condition that comes out NULL is no violation: NOT (NULL) is NULL as well, so WHERE
        // drops the row, just as a CHECK accepts it.
        if (rows_where(c, "SELECT 1 FROM " + table + " WHERE NOT (" + con.check + ")"))
            return ora_error(con.not_null ? 2296 : 2293, label);
        return {};
    }
    // A foreign key that names no parent columns refers to the parent's primary key, so its
    // columns are looked up in the parent's own definition.
    std::string parent_db = owner_database(c, con.ref_owner);
    std::vector<std::string> parent_columns = con.ref_columns;
    if (parent_columns.empty()) {
        StatedTable parent;
        if (load_table(c, con.ref_owner.empty() ? t.owner : con.ref_owner, con.ref_table, parent))
            for (const Constraint& key : named_constraints(parent.sql, parent.id))
                if (key.type == "P")
                    parent_columns = key.columns;
    }
    // This also catches a parent whose primary key was not found, since parent_columns is then
    // still empty. The loop below indexes both lists with the same i and needs them equally long.
    if (parent_columns.size() != con.columns.size())
        return ora_error(2270);
    // For (A, B) referencing (X, Y), match becomes P."X" = C."A" AND P."Y" = C."B", and present
    // asks that both child columns be filled. A child row with a NULL in any of them is thus
    // exempt, and the remaining rows need a parent row that agrees in all columns.
    std::string match, present;
    for (size_t i = 0; i < con.columns.size(); ++i) {
        match += (match.empty() ? "" : " AND ") + std::string("P.") + quoted(parent_columns[i]) +
                 " = C." + quoted(con.columns[i]);
        present += (present.empty() ? "" : " AND ") + std::string("C.") + quoted(con.columns[i]) +
                   " IS NOT NULL";
    }
    if (rows_where(c, "SELECT 1 FROM " + table + " C WHERE " + present +
                          " AND NOT EXISTS (SELECT 1 FROM " + quoted(parent_db) + "." +
                          quoted_object(con.ref_table) + " P WHERE " + match + ")"))
        return ora_error(2298, label);
    return {};
}

// A foreign key finds an enabled key among its parent's constraints over the columns it names:
// else ORA-02268 when it names none and the parent has no primary key, ORA-02270 otherwise.
ErrorRecord missing_key(const std::vector<Constraint>& parent, const Constraint& con)
{
    // Column lists are compared in order, so a reference to (A, B) does not find a key over (B,
    // A). A disabled key is passed over even when its columns fit. An empty record means a key was
    // found.
    for (const Constraint& key : parent)
        if (key.enabled && (key.type == "P" || key.type == "U") &&
            (con.ref_columns.empty() ? key.type == "P" : key.columns == con.ref_columns))
            return {};
    return ora_error(con.ref_columns.empty() ? 2268 : 2270);
}

// Reads the parent's definition as it now stands and drops the exact error: a parent that cannot
// be loaded and one without a fitting enabled key both give false, and enable reports either as
// ORA-02270.
bool parent_key_enabled(Conn& c, const StatedTable& t, const Constraint& con)
{
    StatedTable parent;
    return load_table(c, con.ref_owner.empty() ? t.owner : con.ref_owner, con.ref_table, parent) &&
           missing_key(named_constraints(parent.sql, parent.id), con).empty();
}

// The checks that keep a primary key's columns free of NULLs go and come with the key.
std::string without_key_checks(std::string sql, const Constraint& key)
{
    for (const auto& column : key.columns) {
        // This text must match what key_checks writes, character for character, as it is found by
        // plain search. Change the two together, or disabling a primary key would leave its NULL
        // checks in force.
        std::string check = "CONSTRAINT " + quoted("OCILITE_01400_" + column) + " CHECK (" +
                            quoted(column) + " IS NOT NULL)";
        size_t at = sql.find(check);
        if (at == std::string::npos)
            continue;
        // The separator goes with the item, or the list would keep an empty place. In "a INT,
        // CONSTRAINT ..." the check starts at 7; from steps back over the space to 6 and the comma
        // to 5, and the erase runs from 5 to the end of the check.
        size_t from = at;
        while (from > 0 && sql[from - 1] == ' ')
            --from;
        if (from > 0 && sql[from - 1] == ',')
            --from;
        sql.erase(from, at + check.size() - from);
    }
    return sql;
}

// The leading comma lets the result follow the key's own definition directly, inside the one item
// that enable hands to with_item. A key over (A, B) yields two checks.
std::string key_checks(const Constraint& key)
{
    std::string out;
    for (const auto& column : key.columns)
        out += ", CONSTRAINT " + quoted("OCILITE_01400_" + column) + " CHECK (" + quoted(column) +
               " IS NOT NULL)";
    return out;
}

// Puts the item before the last ')' of the text, which must be the one closing the table's item
// list. "CREATE TABLE t (a INT)" with "CHECK (a > 0)" becomes "CREATE TABLE t (a INT, CHECK (a >
// 0))".
std::string with_item(const std::string& sql, const std::string& item)
{
    size_t close = sql.rfind(')');
    return sql.substr(0, close) + ", " + item + sql.substr(close);
}

// A NOT NULL goes back to the end of its column's item.
std::string with_not_null(const std::string& sql, const Constraint& con)
{
    // Items that open with the bare word CONSTRAINT are skipped as table-level ones; a quoted
    // "CONSTRAINT" is still taken as a column name. When no item carries the column's name, the
    // text comes back unchanged.
    auto tokens = tokenize(sql);
    auto sig = significant_tokens(tokens);
    for (const ListItem& item : list_items(sql, sig))
        if (sig[item.first]->kind != Token::Word || word_at(sql, sig, item.first) != "CONSTRAINT")
            if (token_name(sql, *sig[item.first]) == con.column) {
                // item.end is one past the item's last token, so the insertion point is the end of
                // token end - 1, ahead of the comma or ')' that follows.
                const size_t end = sig[item.end - 1]->pos + sig[item.end - 1]->len;
                return sql.substr(0, end) + " CONSTRAINT " + quoted(con.name) + " NOT NULL" +
                       sql.substr(end);
            }
    return sql;
}

// Carries out state changes by rewriting a table's stored text and rebuilding the table from it.
// apply finds the constraint, settles the wanted state and calls enable or disable; disabling a
// key goes through disable_children, which calls apply again for the foreign keys on it. The
// methods return 0, or a nonzero result with err_ filled. The statement, tokens and error record
// are held by reference and must outlive the object.
class StateSwitch {
public:
    StateSwitch(OCIStmt& s, const SignificantTokens& w, ErrorRecord& err) : s_(s), w_(w), err_(err)
    {
    }
    int apply(const std::string& owner, const std::string& table, const StateChange& change);
    // May hold a schema more than once, one entry for each foreign key switched off there; the
    // session's own schema is not entered. alter_constraint_states brings the dictionary up to
    // date from it.
    std::vector<std::string> other_schemas; // whose tables a CASCADE changed

private:
    int fail(ErrorRecord e)
    {
        err_ = std::move(e);
        return -1;
    }
    int disable(const StatedTable& t, const Constraint& con, bool cascade);
    int disable_children(const StatedTable& t, const Constraint& key, bool cascade);
    int enable(const StatedTable& t, const Constraint& con, bool validate);
    int rebuild(const StatedTable& t, const std::string& sql)
    {
        return rebuild_table(*s_.conn, t.database, t.name, sql, err_) ? 0 : -1;
    }

    OCIStmt& s_;
    const SignificantTokens& w_;
    ErrorRecord& err_;
};

// Loads the definition anew on each call, so a later clause of the same statement works on what an
// earlier one left. UNIQUE (a, b) must list the columns in the key's own order to find it; PRIMARY
// KEY needs no columns.
int StateSwitch::apply(const std::string& owner, const std::string& table,
                       const StateChange& change)
{
    StatedTable t;
    if (!load_table(*s_.conn, owner, table, t))
        return fail(ora_error(942));
    const std::vector<Constraint> all = named_constraints(t.sql, t.id);
    const Constraint* con = nullptr;
    for (const Constraint& k : all)
        if (change.kind.empty()
                ? k.name == change.name
                : k.type == change.kind && (change.kind == "P" || k.columns == change.columns))
            con = &k;
    // With no constraint found and no state given, enable counts as true, which merely picks the
    // error number below.
    bool enable = change.enable.value_or(con ? con->enabled : true);
    if (!con) {
        if (change.kind == "P")
            return fail(ora_error(enable ? 2432 : 2433));
        return fail(ora_error(enable ? 2430 : 2431, change.kind.empty() ? change.name : "UNIQUE"));
    }
    // A plain ENABLE therefore validates and a plain DISABLE does not. MODIFY CONSTRAINT c
    // VALIDATE on a disabled constraint resolves to enable false and validate true, which is
    // DISABLE VALIDATE and is refused.
    bool validate = change.validate.value_or(enable);
    if (!enable && validate)
        return refuse_unimplemented_at(s_, w_.token(change.validate_word), err_);
    // The engine's NOT NULL holds for every row, those already there too.
    if (con->not_null && !con->checked_by_call && enable && !validate && !con->enabled &&
        !broken_by_rows(*s_.conn, t, *con).empty())
        return refuse_unimplemented_at(s_, w_.token(change.validate_word), err_);
    // The local enable hides the method of that name, hence this->.
    return enable ? this->enable(t, *con, validate) : disable(t, *con, change.cascade);
}

// The enabled foreign keys on a key go first with CASCADE; without it they keep the key on.
int StateSwitch::disable_children(const StatedTable& t, const Constraint& key, bool cascade)
{
    Conn& c = *s_.conn;
    // The foreign keys are gathered and the query is closed before the first of them is switched,
    // so the loop that rebuilds tables does not run while the dictionary is still being read.
    std::vector<std::array<std::string, 3>> children;
    {
        InternalScope internal(c);
        SqliteQuery q(c.db, std::string("SELECT owner, table_name, constraint_name FROM ") +
                                kDictionaryAlias +
                                ".dict_constraints WHERE r_owner = ?1 AND r_constraint_name = ?2 "
                                "AND constraint_type = 'R' AND status = 'ENABLED'");
        q.bind(1, t.owner).bind(2, key.name);
        while (q.row())
            children.push_back({q.text(0), q.text(1), q.text(2)});
    }
    // Raised before anything has been changed.
    if (!children.empty() && !cascade)
        return fail(ora_error(2297, t.owner + "." + key.name));
    for (const auto& [owner, table, name] : children) {
        // validate stays unset and so follows enable to false. The target is a foreign key, for
        // which disable looks for no children, so the recursion ends one level down.
        StateChange off;
        off.enable = false;
        off.name = name;
        if (apply(owner, table, off) != 0)
            return -1;
        if (owner != c.schema)
            other_schemas.push_back(owner);
    }
    return 0;
}

int StateSwitch::disable(const StatedTable& t, const Constraint& con, bool cascade)
{
    // A constraint already disabled has no text in the table to cut. At most its state comment is
    // rewritten, when it still says validated; otherwise there is nothing to do.
    if (!con.enabled)
        return con.validated ? rebuild(t, with_state_comment(t.sql, con.name,
                                                             state_comment(con.name, false, false,
                                                                           con.definition)))
                             : 0;
    if ((con.type == "P" || con.type == "U") && disable_children(t, con, cascade) != 0)
        return -1;
    // Taken in table-level form because enable later puts this text back as an item of its own at
    // the end of the list, wherever the constraint was first written.
    std::string definition = table_level_text(t.sql, con);
    // The comment that keeps it cannot hold its own end.
    if (definition.find("*/") != std::string::npos)
        return fail(ora_error(3001, "ENABLE of a constraint whose text holds */"));
    // This cut must come first: cut_from and cut_to are offsets into the unedited t.sql. The edits
    // after it find their place by searching the text.
    std::string sql = t.sql.substr(0, con.cut_from) + t.sql.substr(con.cut_to);
    if (con.type == "P")
        sql = without_key_checks(sql, con);
    sql = with_state_comment(sql, con.name, state_comment(con.name, false, false, definition));
    return rebuild(t, sql);
}

// Four starting points meet here. Enabled and already as asked: nothing to do. Enabled and
// validated, with NOVALIDATE asked: just the state comment changes. Enabled but not validated,
// with VALIDATE asked: the rows are checked and the comment goes. Disabled: the rows are checked
// if need be and the definition returns to the table.
int StateSwitch::enable(const StatedTable& t, const Constraint& con, bool validate)
{
    Conn& c = *s_.conn;
    bool key = con.type == "P" || con.type == "U";
    if (con.enabled && (con.validated || !validate)) {
        if (con.validated == validate)
            return 0;
        return rebuild(
            t, with_state_comment(t.sql, con.name, state_comment(con.name, true, false, "")));
    }
    // Tested before the rows, because broken_by_rows compares columns and does not ask whether the
    // parent's key is enabled.
    if (con.type == "R" && !con.enabled && !parent_key_enabled(c, t, con))
        return fail(ora_error(2270));
    // Nothing has been rewritten yet, so rows that break the constraint leave the table's
    // definition as it was.
    if (validate || key)
        if (ErrorRecord e = broken_by_rows(c, t, con); !e.empty())
            return fail(std::move(e));
    // A constraint both enabled and validated needs no state comment, so an empty one replaces
    // what was there; NOVALIDATE leaves a comment saying enabled but not validated.
    std::string sql = with_state_comment(
        t.sql, con.name, validate ? std::string() : state_comment(con.name, true, false, ""));
    // An enabled constraint still has its text in the definition, and adding it again would double
    // it. A NOT NULL goes back to its column unless it is checked by call; the others become table
    // items, a primary key together with its NULL checks.
    if (!con.enabled)
        sql = con.not_null && !con.checked_by_call
                  ? with_not_null(sql, con)
                  : with_item(sql, con.definition + (con.type == "P" ? key_checks(con) : ""));
    return rebuild(t, sql);
}

// The clause that names the constraint at w[k]: CONSTRAINT c, PRIMARY KEY or UNIQUE (cols);
// the index after it, or k when none is there.
size_t read_target(const SignificantTokens& w, size_t k, StateChange& change)
{
    // Recorded even when no target follows; the caller tells that case by the returned index being
    // equal to k.
    change.target = k;
    if (w.word(k) == "CONSTRAINT" && w.is_name(k + 1)) {
        change.name = w.name(k + 1);
        return k + 2;
    }
    if (w.word(k) == "PRIMARY" && w.word(k + 1) == "KEY") {
        change.kind = "P";
        return k + 2;
    }
    if (w.word(k) == "UNIQUE" && w.op(k + 1, '(')) {
        change.kind = "U";
        size_t close = w.match(k + 1);
        // The names between the parentheses are kept in written order, which matters when apply
        // compares them with the key's columns; commas are passed over.
        for (size_t j = k + 2; j < close; ++j)
            if (w.is_name(j))
                change.columns.push_back(w.name(j));
        return close + 1;
    }
    return k;
}

// The words after a target that this engine has no use for or cannot give; the index after them,
// or 0 when a refusal was raised.
size_t read_options(OCIStmt& s, const SignificantTokens& w, size_t k, StateChange& change,
                    bool modify, ErrorRecord& err)
{
    while (k < w.sig.size()) {
        std::string word = w.word(k);
        if (word == "EXCEPTIONS") {
            refuse_unimplemented_at(s, w.token(k), err);
            return 0;
        }
        if (word == "CASCADE") {
            change.cascade = true;
            ++k;
        } else if ((word == "KEEP" || word == "DROP") && w.word(k + 1) == "INDEX") {
            k += 2;
        } else if (word == "USING" && w.word(k + 1) == "INDEX") {
            k += 2;
            // A parenthesised index definition is jumped over whole, so that words inside it are
            // not taken for options.
            if (w.op(k, '('))
                k = w.match(k) + 1;
            // The index attributes are skipped up to a word that can start something else. In
            // USING INDEX TABLESPACE ts ENABLE the skipping stops at ENABLE, which is a state
            // under MODIFY and otherwise the start of the next clause.
            while (k < w.sig.size() && w.word(k) != "ENABLE" && w.word(k) != "DISABLE" &&
                   w.word(k) != "EXCEPTIONS" && w.word(k) != "CASCADE" && w.word(k) != "KEEP" &&
                   w.word(k) != "DROP")
                ++k;
        } else if (modify && (word == "ENABLE" || word == "DISABLE")) {
            // Under MODIFY the states follow the target, so they are read here; in the ENABLE and
            // DISABLE forms the caller has read them before it. When a state is repeated, the last
            // one counts.
            change.enable = word == "ENABLE";
            ++k;
        } else if (modify && (word == "VALIDATE" || word == "NOVALIDATE")) {
            change.validate = word == "VALIDATE";
            change.validate_word = k++;
        } else if (modify && (word == "RELY" || word == "NORELY")) {
            ++k;
        } else if (modify && (word == "DEFERRABLE" || word == "INITIALLY" ||
                              (word == "NOT" && w.word(k + 1) == "DEFERRABLE"))) {
            // The engine keeps the mode a constraint was made with.
            refuse_unimplemented_at(s, w.token(k), err);
            return 0;
        } else {
            // An unknown word is no error yet: the caller either starts a new clause with it or
            // reports ORA-00933 there.
            break;
        }
    }
    return k;
}

} // namespace

// Checks a foreign key against a parent that already exists; an empty record means it may refer to
// it. The named columns are looked up before the keys, so a misspelled column gives ORA-00904 and
// not the less telling ORA-02270. With no columns named, that loop does nothing and missing_key
// looks for a primary key.
ErrorRecord missing_parent_key(Conn& c, const std::string& owner, const Constraint& con)
{
    StatedTable parent;
    if (!load_table(c, con.ref_owner.empty() ? owner : con.ref_owner, con.ref_table, parent))
        return ora_error(942);
    {
        InternalScope internal(c);
        for (const std::string& column : con.ref_columns) {
            SqliteQuery q(c.db, "SELECT 1 FROM pragma_table_info(?1, ?2) WHERE name = ?3");
            q.bind(1, engine_object_name(parent.name)).bind(2, parent.database).bind(3, column);
            if (!q.row())
                return ora_error(904, quoted(column));
        }
    }
    return missing_key(named_constraints(parent.sql, parent.id), con);
}

// Goes through the foreign keys of a CREATE TABLE and stops at the first without an enabled key to
// refer to. Returns 0 for other statements and when all is well, and -1 with err and the error
// offset set.
int check_created_parents(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    // TABLE may stand at index 1 to 4, which leaves room for words between: in CREATE GLOBAL
    // TEMPORARY TABLE it is at 3.
    size_t k = 1;
    while (k < 4 && w.word(k) != "TABLE")
        ++k;
    if (w.word(0) != "CREATE" || w.word(k) != "TABLE")
        return 0;
    size_t next = 0;
    auto [owner, table] = w.object_name(k + 1, s.conn->schema, next);
    // Without a list right after the name, as in CREATE TABLE t AS SELECT, there are no written
    // constraints to check.
    if (!w.op(next, '('))
        return 0;
    const std::vector<Constraint> created = table_constraints(s.text);
    for (const Constraint& con : created) {
        if (con.type != "R")
            continue;
        // A key on the table itself is among the keys it is made with.
        bool own = con.ref_table == table && (con.ref_owner.empty() || con.ref_owner == owner);
        if (ErrorRecord e =
                own ? missing_key(created, con) : missing_parent_key(*s.conn, owner, con);
            !e.empty()) {
            // The server points at the parent's name.
            size_t at = w.sig.size();
            // Finds the first REFERENCES at or after the constraint's start. In REFERENCES
            // hr.dept, with REFERENCES at j, the dot is at j + 2 and the table at j + 3; without
            // an owner the table is at j + 1.
            for (size_t j = 0; j + 1 < w.sig.size() && at == w.sig.size(); ++j)
                if (w.pos(j) >= con.from && w.word(j) == "REFERENCES")
                    at = w.op(j + 2, '.') ? j + 3 : j + 1;
            s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(at)));
            err = std::move(e);
            return -1;
        }
    }
    return 0;
}

// Returns 1 when the statement has no constraint state clause at its start, 0 when done and -1 on
// an error. All clauses are read before the first is applied, so a syntax error in the last one
// changes no table.
int alter_constraint_states(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    if (w.sig.size() < 5 || w.word(0) != "ALTER" || w.word(1) != "TABLE")
        return 1;
    Conn& c = *s.conn;
    size_t k = 0;
    auto [owner, table] = w.object_name(2, c.schema, k);
    std::vector<StateChange> changes;
    size_t start = k;
    while (k < w.sig.size()) {
        StateChange change;
        std::string first = w.word(k);
        bool modify = first == "MODIFY";
        if (!modify && first != "ENABLE" && first != "DISABLE")
            break;
        size_t at = k + 1;
        if (!modify) {
            change.enable = first == "ENABLE";
            if (w.word(at) == "VALIDATE" || w.word(at) == "NOVALIDATE") {
                change.validate = w.word(at) == "VALIDATE";
                change.validate_word = at++;
            }
        }
        size_t next = read_target(w, at, change);
        // No target here means the clause is of another kind. If it is the first, as with ENABLE
        // ROW MOVEMENT, k still equals start and the function returns 1; after a good clause it
        // ends in ORA-00933.
        if (next == at)
            break;
        next = read_options(s, w, next, change, modify, err);
        if (next == 0)
            return -1;
        // MODIFY without a state changes nothing the engine keeps.
        if (change.enable || change.validate)
            changes.push_back(std::move(change));
        k = next;
    }
    if (k == start)
        return 1;
    // In ALTER TABLE t ENABLE CONSTRAINT c FOO, start is 3 and the clause ends at 6, so the error
    // offset points at FOO.
    if (k < w.sig.size()) {
        s.parse_error_offset = static_cast<ub2>(stmt_client_offset(s, w.pos(k)));
        err = ora_error(933);
        return -1;
    }
    // Comes after the whole statement has been read, so the errors raised while reading it return
    // before this commit.
    if (!c.commit(err))
        return -1;
    StateSwitch states(s, w, err);
    for (const StateChange& change : changes)
        if (states.apply(owner, table, change) != 0)
            return -1;
    // A CASCADE may have disabled foreign keys of tables in other schemas, and their dictionary
    // rows must follow.
    for (const std::string& schema : states.other_schemas)
        if (!sync_dictionary(c, schema, err))
            return -1;
    return 0;
}

} // namespace ocilite
