// ALTER TABLE ... ADD | DROP | RENAME | MODIFY CONSTRAINT, which SQLite lacks: the existing rows
// are checked first (ORA-02437, 02299, 02298, 02293 as the server reports them), then the table
// is rebuilt under its own name with the changed definition, keeping rows, row ids, indexes and
// triggers. A constraint added DISABLE (or a check or foreign key ENABLE NOVALIDATE) reads no
// rows and keeps its state as constraint_states.cpp keeps it.
#include <algorithm>
#include <set>

#include "object_ids.h"
#include "quoted_name.h"
#include "statement.h"
#include "table_constraints.h"

namespace ocilite {
namespace {

struct AlteredTable {
    std::string schema = "main", table;
    size_t action = 0; // index of ADD / DROP / RENAME / MODIFY among the significant tokens
};

std::string one_text(sqlite3* db, const std::string& sql, const std::string& bind = {})
{
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        if (!bind.empty())
            sqlite3_bind_text(st, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return out;
}

std::vector<std::string> texts(sqlite3* db, const std::string& sql, const std::string& bind)
{
    sqlite3_stmt* st = nullptr;
    std::vector<std::string> out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, bind.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.push_back(sqlite3_column_text(st, 0)
                              ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0))
                              : "");
    }
    sqlite3_finalize(st);
    return out;
}

std::string quote(const std::string& name)
{
    return "\"" + name + "\"";
}

// The engine's pragma tables answer our own reads only.
std::vector<std::string> pragma_texts(Conn& c, const std::string& sql, const std::string& bind)
{
    InternalScope internal(c);
    return texts(c.db, sql, bind);
}

bool rebuild(Conn& c, const AlteredTable& t, const std::string& definition, ErrorRecord& err)
{
    return rebuild_table(c, t.schema, t.table, definition, err);
}

} // namespace

bool rebuild_table(Conn& c, const std::string& database, const std::string& name,
                   const std::string& definition, ErrorRecord& err)
{
    const std::string stored = engine_object_name(name);
    std::string schema = quote(database), table = quoted(stored);
    std::vector<std::string> columns =
        pragma_texts(c, "SELECT name FROM pragma_table_info(?1, '" + database + "')", stored);
    std::vector<std::string> dependents =
        texts(c.db,
              "SELECT sql FROM " + schema +
                  ".sqlite_master WHERE tbl_name = ?1 AND type IN ('index', 'trigger') AND sql "
                  "IS NOT NULL",
              stored);
    std::string list;
    for (const auto& col : columns)
        list += ", " + quote(col);
    std::string old = schema + ".\"OCILITE_REBUILD\"";
    // Other tables' keys keep naming this table: the old one moves aside without rewriting them.
    if (!c.exec("PRAGMA foreign_keys = OFF", err) || !c.exec("PRAGMA legacy_alter_table = ON", err))
        return false;
    // The rows stay as they are: a check enabled without validation may refuse some of them,
    // and a new constraint has read them before.
    if (!c.exec("PRAGMA ignore_check_constraints = ON", err))
        return false;
    std::string steps = "BEGIN; ALTER TABLE " + schema + "." + table +
                        " RENAME TO \"OCILITE_REBUILD\"; " + definition + "; INSERT INTO " +
                        schema + "." + table + "(rowid" + list + ") SELECT rowid" + list +
                        " FROM " + old + "; DROP TABLE " + old + ";";
    for (std::string d : dependents) {
        // Indexes and triggers name their schema when it is not the session's own.
        for (const char* kind : {"INDEX ", "TRIGGER "})
            if (size_t at = d.find(kind); database != "main" && at != std::string::npos) {
                d.insert(at + std::string(kind).size(), schema + ".");
                break;
            }
        steps += " " + d + ";";
    }
    steps += " COMMIT";
    bool ok = c.exec(steps.c_str(), err);
    if (!ok) {
        ErrorRecord ignored;
        c.exec("ROLLBACK", ignored);
    }
    ErrorRecord ignored;
    c.exec("PRAGMA legacy_alter_table = OFF", ignored);
    c.exec("PRAGMA foreign_keys = ON", ignored);
    c.exec("PRAGMA ignore_check_constraints = OFF", ignored);
    return ok;
}

namespace {

long long count(sqlite3* db, const std::string& sql)
{
    std::string n = one_text(db, sql);
    return std::atoll(n.c_str());
}

// The definition text with `constraint` added before its closing parenthesis.
std::string with_constraint(const std::string& sql, const std::string& constraint)
{
    size_t close = sql.rfind(')');
    return close == std::string::npos
               ? std::string()
               : sql.substr(0, close) + ", " + constraint + sql.substr(close);
}

std::string word(const OCIStmt& s, const std::vector<const Token*>& sig, size_t i)
{
    return i < sig.size() ? token_word(s.text, *sig[i]) : std::string();
}

// The names in the parenthesised list that starts at sig[open], and the index after it.
size_t names(const OCIStmt& s, const std::vector<const Token*>& sig, size_t open,
             std::vector<std::string>& out)
{
    size_t k = open + 1;
    for (; k < sig.size() && !is_op(s.text, *sig[k], ')'); ++k)
        if (!is_op(s.text, *sig[k], ','))
            out.push_back(token_name(s.text, *sig[k]));
    return k + 1;
}

std::string joined(const std::vector<std::string>& names, const std::string& prefix = {})
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + prefix + quote(n);
    return out;
}

// ADD [CONSTRAINT name] clause [states], as the statement gives it.
struct AddedConstraint {
    std::string name, kind;
    size_t first = 0, end = 0; // the clause among the significant tokens
    bool disabled = false, novalidate = false, deferrable = false, deferred = false, rely = false;
    std::vector<std::string> columns;
    std::string body; // the clause as the engine takes it
};

// The clause ends where the constraint states begin.
size_t clause_end(const OCIStmt& s, const std::vector<const Token*>& sig, size_t first)
{
    size_t end = first;
    int depth = 0;
    for (; end < sig.size(); ++end) {
        depth += is_op(s.text, *sig[end], '(') ? 1 : is_op(s.text, *sig[end], ')') ? -1 : 0;
        std::string w = word(s, sig, end);
        if (depth == 0 && (w == "ENABLE" || w == "DISABLE" || w == "VALIDATE" ||
                           w == "NOVALIDATE" || w == "RELY" || w == "NORELY" || w == "DEFERRABLE" ||
                           w == "NOT" || w == "INITIALLY" || w == "USING" || w == "EXCEPTIONS"))
            break;
    }
    return end;
}

// The states after the clause; 0, or the refusal of one that is not kept here.
int read_added_states(OCIStmt& s, const std::vector<const Token*>& sig, AddedConstraint& a,
                      ErrorRecord& err)
{
    size_t deferral = 0;
    for (size_t i = a.end; i < sig.size(); ++i) {
        std::string w = word(s, sig, i);
        a.disabled = a.disabled || w == "DISABLE";
        a.novalidate = a.novalidate || w == "NOVALIDATE";
        a.rely = a.rely || w == "RELY";
        if ((w == "DEFERRABLE" && word(s, sig, i - 1) != "NOT") ||
            (w == "DEFERRED" && word(s, sig, i - 1) == "INITIALLY")) {
            // INITIALLY DEFERRED makes the constraint deferrable.
            a.deferrable = true;
            a.deferred = a.deferred || w == "DEFERRED";
            deferral = i;
        }
        if (w == "EXCEPTIONS" || (w == "VALIDATE" && a.disabled))
            return refuse_unimplemented_at(s, *sig[i], err);
    }
    // A key cannot wait for the commit, and an unnamed constraint's flags have no name to go by.
    if ((a.deferred && (a.kind == "PRIMARY" || a.kind == "UNIQUE")) ||
        (a.deferrable && a.name.empty()))
        return refuse_unimplemented_at(s, *sig[deferral], err);
    return 0;
}

// A deferrable constraint as the engine keeps it: a foreign key defers itself, a check goes
// through the call that lets a breaking row by while deferred (table_constraints.h).
std::string deferrable_text(const AddedConstraint& a, const std::string& owner,
                            std::string constraint)
{
    if (a.kind == "FOREIGN")
        return constraint + " DEFERRABLE INITIALLY " + (a.deferred ? "DEFERRED" : "IMMEDIATE");
    if (a.kind != "CHECK")
        return constraint;
    const size_t open = constraint.find('(', constraint.find(a.body)),
                 close = constraint.rfind(')');
    return constraint.substr(0, open + 1) + kDeferrableCheck + "(" + string_literal(owner) + ", " +
           string_literal(a.name) + ", '" + (a.deferred ? "DEFERRED" : "IMMEDIATE") + "', " +
           constraint.substr(open + 1, close - open - 1) + "))";
}

// The clause in the engine's terms; 0, or the refusal of a parent in another schema, since
// the engine keeps keys within one file and the parent is written bare.
int rewrite_clause(OCIStmt& s, const std::vector<const Token*>& sig, const std::string& owner,
                   AddedConstraint& a, ErrorRecord& err)
{
    const Conn& c = *s.conn;
    auto token_index = [&](size_t i) { return static_cast<size_t>(sig[i] - &s.tokens[0]); };
    const size_t first = token_index(a.first), end = token_index(a.end - 1) + 1;
    a.body = rewrite(s.text, s.tokens, first, end, c.schema).sql;
    size_t references = a.first;
    while (references < a.end && word(s, sig, references) != "REFERENCES")
        ++references;
    if (a.kind == "FOREIGN" && references + 3 < a.end && is_op(s.text, *sig[references + 2], '.')) {
        std::string parent_owner = token_name(s.text, *sig[references + 1]);
        if (parent_owner != owner)
            return refuse_unimplemented_at(s, *sig[references + 1], err);
        a.body = rewrite(s.text, s.tokens, first, token_index(references + 1), c.schema).sql + " " +
                 rewrite(s.text, s.tokens, token_index(references + 3), end, c.schema).sql;
    }
    return 0;
}

// A constraint added disabled, or a check or foreign key enabled without validation, reads
// none of the rows there: it waits in its state as ALTER TABLE ... ENABLE | DISABLE keeps it.
bool add_waiting_constraint(Conn& c, const AlteredTable& t, const std::string& owner,
                            const std::string& sql, AddedConstraint& a, std::string constraint,
                            ErrorRecord& err)
{
    if (a.name.empty()) {
        long long id = table_object_id(c, owner, t.table);
        std::set<std::string> before;
        for (const Constraint& k : named_constraints(sql, id))
            before.insert(k.name);
        for (const Constraint& k : named_constraints(with_constraint(sql, constraint), id))
            if (!before.count(k.name))
                a.name = k.name;
        constraint = "CONSTRAINT " + quote(a.name) + " " + a.body;
    }
    std::string changed =
        a.disabled
            ? with_state_comment(sql, a.name, state_comment(a.name, false, false, constraint))
            : with_constraint(
                  with_state_comment(sql, a.name, state_comment(a.name, true, false, "")),
                  constraint);
    return rebuild(c, t, changed, err);
}

// The rows there hold no duplicate key (nor, for a primary key, a null in it); a primary key
// brings its NOT NULL checks into `constraint`.
bool check_key_rows(Conn& c, const std::string& table, const std::string& sql,
                    const AddedConstraint& a, const std::string& label, std::string& constraint,
                    ErrorRecord& err)
{
    const bool primary = a.kind == "PRIMARY";
    if (primary && sql.find("PRIMARY KEY") != std::string::npos) {
        err = ora_error(2260);
        return false;
    }
    std::string any_null;
    for (const auto& col : a.columns)
        any_null += (any_null.empty() ? "" : " OR ") + quote(col) + " IS NULL";
    if (primary && count(c.db, "SELECT count(*) FROM " + table + " WHERE " + any_null) > 0) {
        err = ora_error(1449);
        return false;
    }
    std::string key = joined(a.columns);
    if (count(c.db, "SELECT count(*) FROM (SELECT 1 FROM " + table + " WHERE NOT (" + any_null +
                        ") GROUP BY " + key + " HAVING count(*) > 1)") > 0) {
        err = ora_error(primary ? 2437 : 2299, label);
        return false;
    }
    if (primary)
        for (const auto& col : a.columns)
            constraint += ", CONSTRAINT " + quote("OCILITE_01400_" + col) + " CHECK (" +
                          quote(col) + " IS NOT NULL)";
    return true;
}

// Each row there with its whole key present finds its parent row.
bool check_foreign_rows(OCIStmt& s, const std::vector<const Token*>& sig, const std::string& table,
                        const AddedConstraint& a, const std::string& label, ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t ref = a.first + 2;
    while (ref < a.end && word(s, sig, ref) != "REFERENCES")
        ++ref;
    size_t at = ref + 1;
    std::string parent_schema = "main",
                parent = token_name(s.text, *sig[std::min(at, sig.size() - 1)]);
    if (at + 2 < sig.size() && is_op(s.text, *sig[at + 1], '.')) {
        parent_schema = parent == c.schema ? "main" : parent;
        parent = token_name(s.text, *sig[at + 2]);
        at += 2;
    }
    std::vector<std::string> parent_cols;
    if (at + 1 < sig.size() && is_op(s.text, *sig[at + 1], '('))
        names(s, sig, at + 1, parent_cols);
    else
        parent_cols = pragma_texts(c,
                                   "SELECT name FROM pragma_table_info(?1, '" + parent_schema +
                                       "') WHERE pk > 0 ORDER BY pk",
                                   engine_object_name(parent));
    const std::vector<std::string>& cols = a.columns;
    if (parent_cols.size() != cols.size()) {
        err = ora_error(2270);
        return false;
    }
    std::string match, present;
    for (size_t i = 0; i < cols.size(); ++i) {
        match += (match.empty() ? "" : " AND ") + std::string("P.") + quote(parent_cols[i]) +
                 " = C." + quote(cols[i]);
        present +=
            (present.empty() ? "" : " AND ") + std::string("C.") + quote(cols[i]) + " IS NOT NULL";
    }
    if (count(c.db, "SELECT count(*) FROM " + table + " C WHERE " + present +
                        " AND NOT EXISTS (SELECT 1 FROM " + quote(parent_schema) + "." +
                        quoted_object(parent) + " P WHERE " + match + ")") > 0) {
        err = ora_error(2298, label);
        return false;
    }
    return true;
}

bool check_condition_rows(Conn& c, const std::string& table, const AddedConstraint& a,
                          const std::string& label, ErrorRecord& err)
{
    std::string cond = a.body.substr(a.body.find('('));
    if (count(c.db, "SELECT count(*) FROM " + table + " WHERE NOT " + cond) > 0) {
        err = ora_error(2293, label);
        return false;
    }
    return true;
}

int add_constraint(OCIStmt& s, const std::vector<const Token*>& sig, const AlteredTable& t,
                   ErrorRecord& err)
{
    Conn& c = *s.conn;
    AddedConstraint a;
    size_t k = t.action + 1;
    if (word(s, sig, k) == "CONSTRAINT") {
        a.name = token_name(s.text, *sig[k + 1]);
        k += 2;
    }
    a.first = k;
    a.kind = word(s, sig, k);
    std::string schema = quote(t.schema), table = schema + "." + quoted_object(t.table);
    std::string owner = t.schema == "main" ? c.schema : t.schema;
    std::string label = owner + "." + (a.name.empty() ? t.table : a.name);
    std::string sql = one_text(
        c.db, "SELECT sql FROM " + schema + ".sqlite_master WHERE type = 'table' AND name = ?1",
        engine_object_name(t.table));
    if (sql.empty()) {
        err = ora_error(942);
        return -1;
    }
    if (!a.name.empty() && sql.find("CONSTRAINT " + quote(a.name)) != std::string::npos) {
        err = ora_error(2264);
        return -1;
    }
    a.end = clause_end(s, sig, k);
    if (int refused = read_added_states(s, sig, a, err))
        return refused;
    if ((a.kind == "PRIMARY" || a.kind == "UNIQUE" || a.kind == "FOREIGN") &&
        k + (a.kind == "UNIQUE" ? 1 : 2) < sig.size())
        names(s, sig, k + (a.kind == "UNIQUE" ? 1 : 2), a.columns);
    if (int refused = rewrite_clause(s, sig, owner, a, err))
        return refused;
    std::string constraint = (a.name.empty() ? "" : "CONSTRAINT " + quote(a.name) + " ") + a.body;
    if (a.kind == "FOREIGN") {
        const std::vector<Constraint> added = table_constraints("CREATE TABLE T (" + a.body + ")");
        if (!added.empty())
            if (ErrorRecord e = missing_parent_key(c, owner, added[0]); !e.empty()) {
                err = std::move(e);
                return -1;
            }
    }
    if (a.deferrable || a.rely) {
        constraint = a.deferrable ? deferrable_text(a, owner, constraint) : constraint;
        sql.insert(sql.rfind(')'), " " + flags_comment(a.name, a.deferrable, a.deferred, a.rely));
    }
    if (a.disabled || (a.novalidate && (a.kind == "CHECK" || a.kind == "FOREIGN")))
        return add_waiting_constraint(c, t, owner, sql, a, constraint, err) ? 0 : -1;
    if (a.kind == "PRIMARY" || a.kind == "UNIQUE") {
        if (!check_key_rows(c, table, sql, a, label, constraint, err))
            return -1;
    } else if (a.kind == "FOREIGN") {
        if (!check_foreign_rows(s, sig, table, a, label, err))
            return -1;
    } else if (a.kind == "CHECK") {
        if (!check_condition_rows(c, table, a, label, err))
            return -1;
    } else {
        err = ora_error(904, quote(a.kind));
        return -1;
    }
    return rebuild(c, t, with_constraint(sql, constraint), err) ? 0 : -1;
}

// The definition without the named constraint (or the primary key); empty when absent.
std::string without_constraint(const std::string& sql, const std::string& name, bool primary)
{
    auto tokens = tokenize(sql);
    auto sig = significant_tokens(tokens);
    for (const ListItem& item : list_items(sql, sig)) {
        for (size_t k = item.first; k < item.end; ++k) {
            bool named = token_word(sql, *sig[k]) == "CONSTRAINT" && k + 1 < item.end &&
                         token_name(sql, *sig[k + 1]) == name;
            bool key = primary && token_word(sql, *sig[k]) == "PRIMARY";
            if (!named && !key)
                continue;
            // A table-level item goes with its comma; a column's own constraint to its end, and
            // not a character more: comments of ours may stand beside it.
            std::string first = token_word(sql, *sig[item.first]);
            bool table_level = first == "CONSTRAINT" || first == "PRIMARY" || first == "UNIQUE" ||
                               first == "CHECK" || first == "FOREIGN";
            const Token& last = *sig[item.end - 1];
            size_t stop = item.end;
            if (!table_level) {
                for (size_t j = k + 2; j < item.end; ++j)
                    if (token_word(sql, *sig[j]) == "CONSTRAINT" ||
                        token_word(sql, *sig[j]) == "REFERENCES" ||
                        token_word(sql, *sig[j]) == "CHECK") {
                        stop = j;
                        break;
                    }
                if (key)
                    stop = std::min(stop, k + 2);
                return sql.substr(0, sig[k]->pos) + " " +
                       sql.substr(stop == item.end ? last.pos + last.len : sig[stop]->pos);
            }
            auto [from, to] = item_cut(sql, sig, item);
            return sql.substr(0, from) + sql.substr(to);
        }
    }
    return {};
}

int drop_constraint(OCIStmt& s, const std::vector<const Token*>& sig, const AlteredTable& t,
                    ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t k = t.action + 1;
    bool primary = word(s, sig, k) == "PRIMARY";
    std::string name = primary ? std::string() : token_name(s.text, *sig[k + 1]);
    std::string sql = one_text(c.db,
                               "SELECT sql FROM " + quote(t.schema) +
                                   ".sqlite_master WHERE type = 'table' AND name = ?1",
                               engine_object_name(t.table));
    // A constraint in a state of its own leaves its state comment too.
    std::string stated = primary ? sql : with_state_comment(sql, name, "");
    std::string changed = without_constraint(stated, name, primary);
    if (changed.empty() && stated != sql)
        changed = stated;
    if (changed.empty()) {
        err = ora_error(2443);
        return -1;
    }
    return rebuild(c, t, changed, err) ? 0 : -1;
}

int rename_constraint(OCIStmt& s, const std::vector<const Token*>& sig, const AlteredTable& t,
                      ErrorRecord& err)
{
    Conn& c = *s.conn;
    size_t k = t.action + 2;
    if (k + 2 >= sig.size() || word(s, sig, k + 1) != "TO") {
        err = ora_error(940);
        return -1;
    }
    std::string from = quote(token_name(s.text, *sig[k])),
                to = quote(token_name(s.text, *sig[k + 2]));
    std::string sql = one_text(c.db,
                               "SELECT sql FROM " + quote(t.schema) +
                                   ".sqlite_master WHERE type = 'table' AND name = ?1",
                               engine_object_name(t.table));
    size_t at = sql.find("CONSTRAINT " + from);
    if (at == std::string::npos) {
        at = sql.find("CONSTRAINT " + from.substr(1, from.size() - 2) + " ");
        if (at == std::string::npos) {
            err = ora_error(2443);
            return -1;
        }
        from = from.substr(1, from.size() - 2);
    }
    if (sql.find("CONSTRAINT " + to) != std::string::npos) {
        err = ora_error(2264);
        return -1;
    }
    sql.replace(at + 11, from.size(), to);
    // Its comments of ours and a deferrable check's call name it too.
    const std::string old_name = token_name(s.text, *sig[k]),
                      new_name = token_name(s.text, *sig[k + 2]);
    const std::string owner = string_literal(t.schema == "main" ? c.schema : t.schema) + ", ";
    const std::pair<std::string, std::string> names[] = {
        {kFlagsMark + quote(old_name), kFlagsMark + quote(new_name)},
        {kStateMark + quote(old_name), kStateMark + quote(new_name)},
        {kDeferrableCheck + ("(" + owner + string_literal(old_name)),
         kDeferrableCheck + ("(" + owner + string_literal(new_name))},
        {kDeferrableNull + ("(" + owner + string_literal(old_name)),
         kDeferrableNull + ("(" + owner + string_literal(new_name))},
    };
    for (const auto& [was, now] : names)
        for (size_t mark = sql.find(was); mark != std::string::npos;
             mark = sql.find(was, mark + now.size()))
            sql.replace(mark, was.size(), now);
    return rebuild(c, t, sql, err) ? 0 : -1;
}

} // namespace

int alter_constraints(OCIStmt& s, ErrorRecord& err)
{
    std::vector<const Token*> sig = significant_tokens(s.tokens);
    if (sig.size() < 5 || token_word(s.text, *sig[1]) != "TABLE")
        return 1;
    AlteredTable t;
    t.table = token_name(s.text, *sig[2]);
    t.action = 3;
    if (is_op(s.text, *sig[3], '.')) {
        t.schema = t.table == s.conn->schema ? "main" : t.table;
        t.table = token_name(s.text, *sig[4]);
        t.action = 5;
    }
    std::string action = word(s, sig, t.action), next = word(s, sig, t.action + 1);
    if (action == "ADD" && (next == "CONSTRAINT" || next == "PRIMARY" || next == "UNIQUE" ||
                            next == "FOREIGN" || next == "CHECK"))
        return add_constraint(s, sig, t, err);
    if (action == "DROP" &&
        (next == "CONSTRAINT" || (next == "PRIMARY" && word(s, sig, t.action + 2) == "KEY")))
        return drop_constraint(s, sig, t, err);
    if (action == "RENAME" && next == "CONSTRAINT")
        return rename_constraint(s, sig, t, err);
    if (action == "MODIFY" && (next == "CONSTRAINT" || next == "PRIMARY" || next == "UNIQUE")) {
        // Only the states that keep the constraint as it is enforced now.
        for (size_t k = t.action + 2; k < sig.size(); ++k)
            if (word(s, sig, k) == "DISABLE") {
                err = ora_error(3001, "MODIFY of a constraint to DISABLE");
                return -1;
            }
        return 0;
    }
    return 1;
}

} // namespace ocilite
