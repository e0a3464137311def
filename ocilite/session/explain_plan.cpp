// EXPLAIN PLAN [SET STATEMENT_ID = 'id'] [INTO [schema.]table] FOR statement: the engine's own
// query plan, told in the server's operations (TABLE ACCESS FULL, INDEX RANGE SCAN, NESTED
// LOOPS, SORT ORDER BY, ...), inserted into the user's plan table like the server does, inside
// the session's transaction.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <set>

#include "dictionary_views.h"
#include "owner_synonyms.h"
#include "quoted_name.h"
#include "session_stats.h"
#include "statement.h"
#include "temporary_tables.h"

namespace ocilite {
namespace {

struct Step {
    std::string operation, options, object;
    std::vector<std::unique_ptr<Step>> children;
};

std::unique_ptr<Step> make(std::string operation, std::string options = {}, std::string object = {})
{
    auto s = std::make_unique<Step>();
    s->operation = std::move(operation);
    s->options = std::move(options);
    s->object = std::move(object);
    return s;
}

bool starts(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::string word_after(const std::string& s, const char* prefix)
{
    size_t from = std::string(prefix).size();
    size_t to = s.find(' ', from);
    return ascii_upper(s.substr(from, to == std::string::npos ? std::string::npos : to - from));
}

std::string index_of(const std::string& detail)
{
    auto at = detail.find(" INDEX ");
    if (at == std::string::npos)
        return {};
    size_t from = at + 7, to = detail.find(' ', from);
    return ascii_upper(
        detail.substr(from, to == std::string::npos ? std::string::npos : to - from));
}

// One line of SQLite's plan as the server's step (with its own children when it stands for
// two, as an index lookup followed by the table access does); null for a line that is no step
// of the server's (its children then hang under its parent), so that none of the engine's own
// words reaches the plan table.
std::unique_ptr<Step> translate(const std::string& detail)
{
    if (detail == "SCAN CONSTANT ROW")
        return make("FAST DUAL");
    // The right-hand side of IN read from an index or a table the engine has anyway.
    if (starts(detail, "USING INDEX ") && detail.find(" FOR IN-OPERATOR") != std::string::npos)
        return make("INDEX", "FULL SCAN", word_after(detail, "USING INDEX "));
    if (starts(detail, "USING ROWID SEARCH ON TABLE "))
        return make("TABLE ACCESS", "FULL", word_after(detail, "USING ROWID SEARCH ON TABLE "));
    if (detail == "MULTI-INDEX OR")
        return make("CONCATENATION");
    if (detail == "RECURSIVE STEP")
        return make("CONNECT BY PUMP");
    if (starts(detail, "MERGE (EXCEPT)") || starts(detail, "EXCEPT"))
        return make("MINUS");
    if (starts(detail, "MERGE (INTERSECT)") || starts(detail, "INTERSECT"))
        return make("INTERSECTION");
    if (starts(detail, "MERGE (UNION)"))
        return make("SORT", "UNIQUE");
    if (starts(detail, "SCAN ") || starts(detail, "SEARCH ")) {
        bool search = starts(detail, "SEARCH ");
        std::string table = word_after(detail, search ? "SEARCH " : "SCAN ");
        if (table == "(SUBQUERY-1)" || starts(table, "(SUBQUERY"))
            return make("VIEW");
        std::string index = index_of(detail);
        bool covering = detail.find("COVERING INDEX") != std::string::npos;
        bool automatic = detail.find("AUTOMATIC") != std::string::npos;
        if (detail.find("INTEGER PRIMARY KEY") != std::string::npos)
            return make("TABLE ACCESS", "BY INDEX ROWID", table);
        if (index.empty() || automatic)
            return make("TABLE ACCESS", "FULL", table);
        bool range = detail.find('>') != std::string::npos || detail.find('<') != std::string::npos;
        std::string how = !search ? (covering ? "FAST FULL SCAN" : "FULL SCAN")
                          : (!range && starts(index, "SQLITE_AUTOINDEX")) ? "UNIQUE SCAN"
                                                                          : "RANGE SCAN";
        if (covering)
            return make("INDEX", how, index);
        auto access = make("TABLE ACCESS", "BY INDEX ROWID", table);
        access->children.push_back(make("INDEX", how, index));
        return access;
    }
    if (starts(detail, "USE TEMP B-TREE FOR GROUP BY"))
        return make("SORT", "GROUP BY");
    if (starts(detail, "USE TEMP B-TREE FOR DISTINCT"))
        return make("SORT", "UNIQUE");
    if (starts(detail, "USE TEMP B-TREE FOR"))
        return make("SORT", "ORDER BY");
    if (starts(detail, "COMPOUND") || starts(detail, "UNION ALL"))
        return make("UNION-ALL");
    if (starts(detail, "UNION USING"))
        return make("SORT", "UNIQUE");
    if (starts(detail, "CO-ROUTINE") || starts(detail, "MATERIALIZE"))
        return make("VIEW");
    if (detail.find("SUBQUERY") != std::string::npos && !starts(detail, "LEFT-MOST"))
        return make("FILTER");
    // The branches of a set operation or an OR, a recursion's set-up, a bloom filter, the
    // second pass of a right join: the steps under them are the server's.
    return nullptr;
}

bool is_access(const Step& s)
{
    return s.operation == "TABLE ACCESS" || s.operation == "INDEX" || s.operation == "VIEW";
}

// Several row sources side by side are the server's nested-loop joins, two at a time.
void join_siblings(Step& s)
{
    for (auto& child : s.children)
        join_siblings(*child);
    std::vector<std::unique_ptr<Step>> out;
    for (auto& child : s.children) {
        if (!out.empty() && is_access(*child) &&
            (is_access(*out.back()) || out.back()->operation == "NESTED LOOPS")) {
            auto loop = make("NESTED LOOPS");
            loop->children.push_back(std::move(out.back()));
            loop->children.push_back(std::move(child));
            out.back() = std::move(loop);
        } else {
            out.push_back(std::move(child));
        }
    }
    s.children = std::move(out);
}

// Sorts come after the row sources they sort in SQLite's list; in the server's plan they are
// the parent of everything before them.
void sorts_on_top(Step& s)
{
    for (auto& child : s.children)
        sorts_on_top(*child);
    std::vector<std::unique_ptr<Step>> out;
    for (auto& child : s.children) {
        if (child->operation == "SORT" && child->children.empty() && !out.empty()) {
            child->children = std::move(out);
            out.clear();
            out.push_back(std::move(child));
        } else {
            out.push_back(std::move(child));
        }
    }
    s.children = std::move(out);
}

// Moves child to the end of s's children: the engine plans a subquery of the FROM clause before
// the row sources and reads it in its place among them.
void read_in_place(Step& s, const Step* child)
{
    auto at = std::find_if(s.children.begin(), s.children.end(),
                           [&](const auto& c) { return c.get() == child; });
    if (at != s.children.end())
        std::rotate(at, at + 1, s.children.end());
}

// The server's step for a subquery of the outermost FROM clause that the ROWNUM rewrite made
// (the rows it counts, under which the user's inline view stays a view); a step of no operation
// for a numbering of a source's rows (it stands for the source); null for any other. Each
// counts once: a view of the user's of the same name inside it is a view.
std::unique_ptr<Step> counting_step(RownumCount& rownum, const std::string& name)
{
    bool unnamed = starts(name, "(SUBQUERY");
    if (auto limited = rownum.limited.find(unnamed ? std::string() : name);
        limited != rownum.limited.end()) {
        auto count = make("COUNT", "STOPKEY");
        if (limited->second)
            count->children.push_back(make("VIEW"));
        rownum.limited.erase(limited);
        return count;
    }
    if (rownum.numbered_sources.erase(name))
        return make({});
    if (unnamed && rownum.numbered) {
        rownum.numbered = false;
        return make("COUNT");
    }
    return nullptr;
}

// Drops the steps that only the engine takes: the check of the kept rows' keys (dropped) and
// the numbering of a source (no operation; its reading stands in its place), and a view right
// over the view it reads.
void drop_engine_steps(Step& s, const std::set<const Step*>& dropped)
{
    std::vector<std::unique_ptr<Step>> out;
    for (auto& child : s.children) {
        drop_engine_steps(*child, dropped);
        if (dropped.count(child.get()))
            continue;
        if (child->operation.empty()) {
            for (auto& grandchild : child->children)
                out.push_back(std::move(grandchild));
            continue;
        }
        if (child->operation == "VIEW" && child->children.size() == 1 &&
            child->children[0]->operation == "VIEW")
            child = std::move(child->children[0]);
        out.push_back(std::move(child));
    }
    s.children = std::move(out);
}

// A limit on the whole query counts the rows of all its steps, the kept keys those of the steps
// below its sorts; a count right over a limited count is the server's one COUNT STOPKEY.
void count_on_top(Step& top, const RownumCount& rownum)
{
    if (rownum.limited_at_end || rownum.keyed) {
        auto count = make("COUNT", "STOPKEY");
        std::vector<std::unique_ptr<Step>> sorts;
        for (auto& child : top.children)
            (rownum.keyed && child->operation == "SORT" && child->children.empty()
                 ? sorts
                 : count->children)
                .push_back(std::move(child));
        top.children.clear();
        top.children.push_back(std::move(count));
        for (auto& sort : sorts)
            top.children.push_back(std::move(sort));
    }
    for (auto& child : top.children)
        if (child->operation == "COUNT" && child->options.empty() && child->children.size() == 1 &&
            child->children[0]->operation == "COUNT")
            child = std::move(child->children[0]);
}

struct PlanRow {
    int id, parent, depth, position;
    const Step* step;
};

void number(const Step& s, int parent, int depth, int position, std::vector<PlanRow>& rows)
{
    int id = static_cast<int>(rows.size());
    rows.push_back({id, parent, depth, position, &s});
    int p = 0;
    for (const auto& child : s.children)
        number(*child, id, depth + 1, ++p, rows);
}

// Table aliases of the statement (alias -> table), since SQLite's plan names a table by its
// alias where it has one and the server's plan by the table.
std::map<std::string, std::string> table_aliases(const OCIStmt& s)
{
    static const char* const kNotAlias[] = {
        "WHERE", "ON",      "JOIN",   "INNER", "LEFT",  "RIGHT",    "FULL",  "CROSS",
        "ORDER", "GROUP",   "HAVING", "UNION", "MINUS", "CONNECT",  "START", "SET",
        "USING", "NATURAL", "OUTER",  "FOR",   "WITH",  "INTERSECT"};
    std::map<std::string, std::string> out;
    auto sig = significant_tokens(s.tokens);
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    for (size_t k = 0; k + 2 < sig.size(); ++k) {
        if (word(k) != "FROM" && word(k) != "JOIN" && !is_op(s.text, *sig[k], ','))
            continue;
        size_t n = k + 1;
        if (n + 2 < sig.size() && is_op(s.text, *sig[n + 1], '.'))
            n += 2;
        std::string table = word(n), alias = word(n + 1);
        if (table.empty() || alias.empty())
            continue;
        bool keyword = false;
        for (const char* w : kNotAlias)
            keyword = keyword || alias == w;
        if (!keyword)
            out[alias] = table;
    }
    return out;
}

// The key constraint that SQLite's automatic index of a table stands for (the server names
// that index after the constraint); the name as it was when none matches.
std::string constraint_index(Conn& c, const std::string& index)
{
    std::string sql =
        std::string("SELECT k.constraint_name FROM ") + kDictionaryAlias +
        ".dict_cons_columns k JOIN " + kDictionaryAlias +
        ".dict_constraints n ON n.owner = k.owner AND n.constraint_name = k.constraint_name "
        "WHERE k.owner = ?1 AND n.constraint_type IN ('P', 'U') AND k.table_name = (SELECT "
        "tbl_name FROM main.sqlite_schema WHERE upper(name) = ?2) GROUP BY k.constraint_name "
        "HAVING group_concat(k.column_name, ',') = (SELECT group_concat(name, ',') FROM (SELECT "
        "name FROM pragma_index_info((SELECT name FROM main.sqlite_schema WHERE upper(name) = "
        "?2), 'main') ORDER BY seqno))";
    sqlite3_stmt* st = nullptr;
    std::string out = index;
    InternalScope internal(c);
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, c.schema.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, index.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return out;
}

void name_objects(Conn& c, Step& s, const std::map<std::string, std::string>& aliases)
{
    if (s.operation == "TABLE ACCESS")
        if (auto it = aliases.find(s.object); it != aliases.end())
            s.object = it->second;
    // The rows a hierarchical query's translation keeps as it walks: the server's own view.
    if (s.operation == "TABLE ACCESS" && starts(s.object, "OCILITE_"))
        s = Step{"VIEW", {}, {}, std::move(s.children)};
    if (s.operation == "INDEX" && starts(s.object, "SQLITE_AUTOINDEX_"))
        s.object = constraint_index(c, s.object);
    for (auto& child : s.children)
        name_objects(c, *child, aliases);
}

// Where the plan goes and under which statement id, and where the explained statement starts.
struct ExplainTarget {
    std::string statement_id;
    bool has_id = false;
    std::string owner;
    std::string table = "PLAN_TABLE";
    size_t statement_pos = 0;
};

// Reads EXPLAIN PLAN's clauses up to FOR.
bool read_explain_clauses(OCIStmt& s, ExplainTarget& t, ErrorRecord& err)
{
    auto sig = significant_tokens(s.tokens);
    auto word = [&](size_t k) { return k < sig.size() ? token_word(s.text, *sig[k]) : ""; };
    if (word(1) != "PLAN") {
        s.parse_error_offset = static_cast<ub2>(sig.size() > 1 ? sig[1]->pos : 0);
        err = ora_error(905);
        return false;
    }
    size_t k = 2;
    t.owner = s.conn->schema;
    bool qualified = false;
    if (word(k) == "SET") {
        if (word(k + 1) != "STATEMENT_ID" || k + 3 >= sig.size() ||
            sig[k + 3]->kind != Token::String) {
            err = ora_error(905);
            return false;
        }
        t.statement_id = unquote_literal(s.text.substr(sig[k + 3]->pos, sig[k + 3]->len));
        t.has_id = true;
        k += 4;
    }
    if (word(k) == "INTO") {
        std::vector<std::string> parts;
        for (++k; k < sig.size() && word(k) != "FOR"; ++k)
            if (!is_op(s.text, *sig[k], '.'))
                parts.push_back(token_name(s.text, *sig[k]));
        if (parts.empty() || parts.size() > 2) {
            err = ora_error(903);
            return false;
        }
        qualified = parts.size() == 2;
        t.table = parts.back();
        if (parts.size() == 2)
            t.owner = parts[0];
    }
    // An unqualified name that is no table of the user's own may be a synonym (PLAN_TABLE is a
    // public one), as in any other statement.
    if (word(k) == "FOR" && !qualified)
        follow_unqualified_synonym(*s.conn, s.conn->schema, t.owner, t.table);
    if (word(k) != "FOR" || k + 1 >= sig.size()) {
        err = ora_error(905);
        return false;
    }
    t.statement_pos = sig[k + 1]->pos;
    return true;
}

// The operation over the plan of a DML statement, on the table it writes.
std::unique_ptr<Step> dml_step(const OCIStmt& inner)
{
    auto isig = significant_tokens(inner.tokens);
    std::string target;
    for (size_t i = 1; i < isig.size() && target.empty(); ++i) {
        std::string w = token_word(inner.text, *isig[i]);
        if (w != "INTO" && w != "FROM" && !w.empty())
            target = w;
    }
    const char* op = inner.info.fn_code == 3   ? "LOAD TABLE CONVENTIONAL"
                     : inner.info.fn_code == 5 ? "UPDATE"
                     : inner.info.fn_code == 9 ? "DELETE"
                                               : "MERGE";
    return make(op, {}, target);
}

// The engine's plan of the compiled statement in the server's steps; null (with err) when the
// engine could not plan it.
std::unique_ptr<Step> plan_tree(Conn& c, const OCIStmt& inner, ErrorRecord& err)
{
    auto root = make(inner.info.fn_code == 4   ? "SELECT STATEMENT"
                     : inner.info.fn_code == 3 ? "INSERT STATEMENT"
                     : inner.info.fn_code == 5 ? "UPDATE STATEMENT"
                     : inner.info.fn_code == 9 ? "DELETE STATEMENT"
                                               : "MERGE STATEMENT");
    Step* top = root.get();
    if (inner.info.cls == StmtClass::Dml) {
        root->children.push_back(dml_step(inner));
        top = root->children.back().get();
    }
    bool was = c.internal;
    c.internal = true;
    sqlite3_stmt* plan = nullptr;
    std::string sql = "EXPLAIN QUERY PLAN " + inner.rewritten.sql;
    int rc = sqlite3_prepare_v2(c.db, sql.c_str(), -1, &plan, nullptr);
    std::map<int, Step*> by_id;
    // The subqueries of FROM clauses not yet read, by the step they are under and their name.
    std::map<std::pair<const Step*, std::string>, Step*> unread;
    RownumCount rownum = inner.rewritten.rownum;
    std::set<const Step*> dropped;
    while (rc == SQLITE_OK && sqlite3_step(plan) == SQLITE_ROW) {
        int id = sqlite3_column_int(plan, 0), parent = sqlite3_column_int(plan, 1);
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
        std::string detail = text ? text : "";
        Step* under = by_id.count(parent) ? by_id[parent] : top;
        if (starts(detail, "SCAN ") || starts(detail, "SEARCH ")) {
            auto view = unread.find(
                {under, word_after(detail, starts(detail, "SCAN ") ? "SCAN " : "SEARCH ")});
            if (view != unread.end()) {
                read_in_place(*under, view->second);
                by_id[id] = view->second;
                unread.erase(view);
                continue;
            }
        }
        bool subquery = starts(detail, "CO-ROUTINE ") || starts(detail, "MATERIALIZE ");
        const char* opening = starts(detail, "CO-ROUTINE ") ? "CO-ROUTINE " : "MATERIALIZE ";
        std::string name = subquery ? word_after(detail, opening) : std::string();
        // The kept keys' check, whose rows the engine reads by the internal name.
        if (subquery && rownum.keyed && name == "OCILITE_K") {
            dropped.insert(under);
            by_id[id] = under;
            continue;
        }
        // The numbering of the rows selected reads the outermost FROM clause.
        bool outermost = under == top || (under->operation == "COUNT" && under->options.empty());
        auto step = subquery && outermost ? counting_step(rownum, name) : nullptr;
        // The numbering inside a numbered source is the engine's too.
        if (subquery && under->operation.empty() && starts(name, "(SUBQUERY"))
            step = make({});
        if (!step)
            step = translate(detail);
        if (!step) {
            by_id[id] = under;
            continue;
        }
        under->children.push_back(std::move(step));
        Step* added = under->children.back().get();
        if (subquery)
            unread[{under, name}] = added;
        by_id[id] = added->children.empty() ? added : added->children.back().get();
    }
    sqlite3_finalize(plan);
    if (rc != SQLITE_OK) {
        c.internal = was;
        err = ora_error(3001, "EXPLAIN PLAN of this statement");
        return nullptr;
    }
    name_objects(c, *root, table_aliases(inner));
    c.internal = was;
    drop_engine_steps(*root, dropped);
    count_on_top(*top, rownum);
    sorts_on_top(*root);
    join_siblings(*root);
    return root;
}

// The engine's name of the plan table: the session's rows of a temporary one (the PLAN_TABLE
// every user reaches through its public synonym is one), else the table itself.
std::string plan_table_target(const Conn& c, const ExplainTarget& t)
{
    std::string rows = temporary_table_rows(c, t.owner, t.table);
    if (!rows.empty())
        return rows;
    return (t.owner == c.schema ? std::string("main") : quoted(t.owner)) + "." + quoted(t.table);
}

// The upper-case column names of the plan table; none when it does not exist.
std::vector<std::string> plan_table_columns(Conn& c, const std::string& target)
{
    std::vector<std::string> columns;
    bool was = c.internal;
    c.internal = true;
    sqlite3_stmt* info = nullptr;
    std::string sql = "SELECT * FROM " + target;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &info, nullptr) == SQLITE_OK)
        for (int i = 0; i < sqlite3_column_count(info); ++i) {
            std::string name = sqlite3_column_name(info, i);
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            columns.push_back(name);
        }
    sqlite3_finalize(info);
    c.internal = was;
    return columns;
}

// Inserts the numbered steps into the plan table's columns that exist, in the session's
// transaction, as the user's own statement (so privileges apply).
bool insert_plan_rows(Conn& c, const ExplainTarget& t, const std::vector<PlanRow>& rows, int cost,
                      ErrorRecord& err)
{
    const std::string target = plan_table_target(c, t);
    c.qualified = {{t.owner, t.table}};
    c.auth_code = 0;
    std::vector<std::string> columns = plan_table_columns(c, target);
    if (columns.empty()) {
        err = ora_error(942);
        return false;
    }
    auto has = [&](const char* name) {
        for (const auto& col : columns)
            if (col == name)
                return true;
        return false;
    };
    std::string names, values;
    const char* const kColumns[] = {"STATEMENT_ID", "OPERATION", "OPTIONS", "OBJECT_OWNER",
                                    "OBJECT_NAME",  "OPTIMIZER", "ID",      "PARENT_ID",
                                    "DEPTH",        "POSITION",  "COST"};
    int n = 0;
    for (const char* col : kColumns) {
        ++n;
        if (!has(col))
            continue;
        names += (names.empty() ? "" : ", ") + std::string(col);
        values += (values.empty() ? "?" : ", ?") + std::to_string(n);
    }
    std::string sql = "INSERT INTO " + target + " (" + names + ") VALUES (" + values + ")";
    sqlite3_stmt* put = nullptr;
    if (sqlite3_prepare_v2(c.db, sql.c_str(), -1, &put, nullptr) != SQLITE_OK) {
        err = c.auth_code ? ora_error(c.auth_code) : sqlite_error(c.db, sqlite3_errcode(c.db));
        return false;
    }
    if (!c.begin_if_needed(err)) {
        sqlite3_finalize(put);
        return false;
    }
    for (const PlanRow& r : rows) {
        sqlite3_reset(put);
        sqlite3_clear_bindings(put);
        if (t.has_id)
            sqlite3_bind_text(put, 1, t.statement_id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(put, 2, r.step->operation.c_str(), -1, SQLITE_TRANSIENT);
        if (!r.step->options.empty())
            sqlite3_bind_text(put, 3, r.step->options.c_str(), -1, SQLITE_TRANSIENT);
        if (!r.step->object.empty()) {
            sqlite3_bind_text(put, 4, c.schema.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(put, 5, r.step->object.c_str(), -1, SQLITE_TRANSIENT);
        }
        if (r.id == 0)
            sqlite3_bind_text(put, 6, "ALL_ROWS", -1, SQLITE_STATIC);
        sqlite3_bind_int(put, 7, r.id);
        if (r.parent >= 0)
            sqlite3_bind_int(put, 8, r.parent);
        sqlite3_bind_int(put, 9, r.depth);
        sqlite3_bind_int(put, 10, r.position);
        sqlite3_bind_int(put, 11, r.id == 0 ? cost : 1);
        if (c.step(put) != SQLITE_DONE) {
            err = sqlite_error(c.db, sqlite3_reset(put));
            sqlite3_finalize(put);
            return false;
        }
    }
    sqlite3_finalize(put);
    return true;
}

} // namespace

sword stmt_run_explain(OCIStmt& s, ErrorRecord& err)
{
    ExplainTarget target;
    if (!read_explain_clauses(s, target, err))
        return OCI_ERROR;
    OCIStmt inner(s.env);
    inner.text = inner.client_text = s.text.substr(target.statement_pos);
    inner.tokens = tokenize(inner.text);
    inner.info = classify(inner.text, inner.tokens);
    inner.prepared = true;
    inner.conn = s.conn;
    if (inner.info.cls != StmtClass::Query && inner.info.cls != StmtClass::Dml) {
        err = ora_error(905);
        return OCI_ERROR;
    }
    if (!stmt_compile(inner, err)) {
        s.parse_error_offset = static_cast<ub2>(target.statement_pos + inner.parse_error_offset);
        return OCI_ERROR;
    }
    Conn& c = *s.conn;
    std::unique_ptr<Step> root = plan_tree(c, inner, err);
    if (!root)
        return OCI_ERROR;
    std::vector<PlanRow> rows;
    number(*root, -1, 0, 0, rows);
    int cost = 0;
    for (const PlanRow& r : rows)
        cost += r.step->options == "FULL" ? 3 : 1;
    rows[0].position = cost;
    return insert_plan_rows(c, target, rows, cost, err) ? OCI_SUCCESS : OCI_ERROR;
}

} // namespace ocilite
