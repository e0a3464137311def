// Row-by-row DML for tables with triggers. The statement's rows are found first (the WHERE of
// an UPDATE or DELETE, the VALUES or query of an INSERT), then each row passes through the
// BEFORE row triggers (which may change :NEW), is written by rowid, and passes through the
// AFTER row triggers; a savepoint undoes everything when a trigger or the write fails.
#include "plsql/triggers.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <set>
#include <tuple>

#include "conn.h"
#include "owner_synonyms.h"
#include "plsql/changed_tables.h"
#include "plsql/lexer.h"
#include "plsql/merge_rows.h"
#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "plsql/triggered_table.h"
#include "quoted_name.h"
#include "table_positions.h"

namespace ocilite::plsql {
namespace {

struct Target {
    std::string head; // INSERT, UPDATE, DELETE
    std::string owner, table, alias;
    size_t name_end = 0; // byte offset after the table name (and alias)
    std::vector<std::string> insert_columns;
    size_t values_begin = 0, values_end = 0; // INSERT VALUES list (inside the parentheses)
    size_t query_begin = 0;                  // INSERT ... SELECT
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> sets; // column, expr span
    size_t where_begin = 0;                                              // WHERE up to the end
    size_t end = 0;             // byte offset of the end, before RETURNING
    size_t returning_begin = 0; // the RETURNING list onwards
    bool ok = false;
    // The table's schema: the session's own when the statement names none.
    const std::string& schema_or(const std::string& own) const
    {
        return owner.empty() ? own : owner;
    }
};

int binds_before(const std::vector<Tok>& t, size_t pos)
{
    int n = 0;
    for (const Tok& k : t)
        if (k.kind == Tok::Bind && k.pos < pos)
            ++n;
    return n;
}

// The tokens of a DML statement read for read_target, up to the RETURNING list that ends its
// own text.
struct TargetReader {
    std::vector<Tok> t;
    size_t i = 0;    // the token read next
    size_t last = 0; // RETURNING, or the end

    bool word(const char* w) const { return t[i].kind == Tok::Ident && t[i].text == w; }
    bool is_op(size_t k, const char* o) const { return t[k].kind == Tok::Op && t[k].text == o; }
    bool at_end(size_t k) const { return k == last || t[k].kind == Tok::End; }
    bool name(size_t k) const { return t[k].kind == Tok::Ident || t[k].kind == Tok::Quoted; }
    // The end of the expression from k: a WHERE or comma at its depth, or its closing bracket.
    size_t depth_scan(size_t k) const
    {
        int d = 0;
        for (; !at_end(k); ++k) {
            if (is_op(k, "("))
                ++d;
            if (is_op(k, ")") && --d < 0)
                return k;
            if (d == 0 && t[k].kind == Tok::Ident && t[k].text == "WHERE")
                return k;
            if (d == 0 && is_op(k, ","))
                return k;
        }
        return k;
    }

    // INSERT's [(columns)] VALUES (...) or query; false when it is neither.
    bool insert_body(Target& tg)
    {
        if (is_op(i, "(")) {
            ++i;
            while (name(i)) {
                tg.insert_columns.push_back(t[i++].text);
                if (!is_op(i, ","))
                    break;
                ++i;
            }
            if (!is_op(i, ")"))
                return false;
            ++i;
        }
        if (word("VALUES")) {
            ++i;
            if (!is_op(i, "("))
                return false;
            int d = 0;
            size_t k = i;
            for (; t[k].kind != Tok::End; ++k) {
                if (is_op(k, "("))
                    ++d;
                if (is_op(k, ")") && --d == 0)
                    break;
            }
            if (at_end(k) || !at_end(k + 1))
                return false;
            tg.values_begin = t[i].pos + 1;
            tg.values_end = t[k].pos;
            return true;
        }
        if ((word("SELECT") || word("WITH")) && !tg.returning_begin) {
            tg.query_begin = t[i].pos;
            return true;
        }
        return false;
    }

    // UPDATE's SET [alias.]column = value, ...; false when it is not one.
    bool update_sets(Target& tg)
    {
        if (!word("SET"))
            return false;
        ++i;
        for (;;) {
            if (!name(i))
                return false;
            std::string col = t[i++].text;
            if (is_op(i, ".") && t[i + 1].kind != Tok::End) {
                col = t[i + 1].text;
                i += 2;
            }
            if (!is_op(i, "="))
                return false;
            ++i;
            size_t end = depth_scan(i);
            tg.sets.push_back({col, {t[i].pos, t[end].pos}});
            i = end;
            if (!is_op(i, ","))
                return true;
            ++i;
        }
    }
};

Target read_target(const std::string& text)
{
    Target tg;
    TargetReader r{lex(text)};
    const std::vector<Tok>& t = r.t;
    if (t.empty() || t[0].kind != Tok::Ident)
        return tg;
    // A RETURNING list at depth 0 ends the statement's own text.
    for (int d = 0; t[r.last].kind != Tok::End; ++r.last) {
        d += r.is_op(r.last, "(") - r.is_op(r.last, ")");
        if (d == 0 && t[r.last].kind == Tok::Ident && t[r.last].text == "RETURNING") {
            tg.returning_begin = t[r.last + 1].pos;
            break;
        }
    }
    tg.end = t[r.last].pos;
    tg.head = t[r.i++].text;
    if (tg.head == "INSERT") {
        if (!r.word("INTO"))
            return tg;
        ++r.i;
    } else if (tg.head == "DELETE") {
        if (r.word("FROM"))
            ++r.i;
    } else if (tg.head == "MERGE") {
        if (!r.word("INTO"))
            return tg;
        ++r.i;
    } else if (tg.head != "UPDATE") {
        return tg;
    }
    if (!r.name(r.i))
        return tg;
    tg.table = t[r.i++].text;
    if (r.is_op(r.i, ".") && r.name(r.i + 1)) {
        tg.owner = tg.table;
        tg.table = t[r.i + 1].text;
        r.i += 2;
    }
    // MERGE reads the rest of its text itself.
    if (tg.head == "MERGE") {
        tg.ok = true;
        return tg;
    }
    if (t[r.i].kind == Tok::Ident && !r.word("SET") && !r.word("WHERE") && !r.word("VALUES") &&
        !r.word("SELECT") && !r.word("WITH")) {
        tg.alias = t[r.i++].text;
    }
    tg.name_end = t[r.i].pos;
    if (tg.head == "INSERT") {
        tg.ok = r.insert_body(tg);
        return tg;
    }
    if (tg.head == "UPDATE" && !r.update_sets(tg))
        return tg;
    if (r.word("WHERE"))
        tg.where_begin = t[r.i].pos;
    else if (!r.at_end(r.i))
        return tg;
    tg.ok = true;
    return tg;
}

// DML through a synonym writes the synonym's target and fires its triggers; false when the
// target names no synonym.
bool follow_target_synonym(Conn& c, sqlite3* catalog, Target& tg)
{
    std::string schema = tg.schema_or(c.schema), name = tg.table;
    bool followed = false;
    if (tg.owner.empty()) {
        auto it = c.synonym_targets.find(name);
        if (it == c.synonym_targets.end())
            return false;
        std::tie(schema, name) = it->second;
        followed = true;
    }
    // Another schema's synonyms cost a query: only worth it while some table has triggers.
    if (catalog && c.schema_cache->any_triggers(catalog))
        followed = follow_synonyms(c, schema, name) || followed;
    if (!followed)
        return false;
    tg.owner = schema == c.schema ? std::string() : schema;
    tg.table = name;
    return true;
}

// Triggers whose statements fire triggers (their own table's, or each other's) stop here, as
// the server stops recursive SQL.
constexpr int kMaxRecursiveLevels = 50;

// Nested trigger firings each keep a savepoint of their own name.
struct Nesting {
    Session& s;
    explicit Nesting(Session& session) : s(session)
    {
        if (s.dml_depth >= kMaxRecursiveLevels)
            raise(36, "maximum number of recursive SQL levels (" +
                          std::to_string(kMaxRecursiveLevels) + ") exceeded");
        ++s.dml_depth;
    }
    ~Nesting() { --s.dml_depth; }
};

std::vector<std::string> trigger_names(Session& s, const std::string& owner,
                                       const std::string& table)
{
    std::vector<std::string> names;
    sqlite3* cat = catalog_of(s);
    if (!cat)
        return names;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(cat,
                       "SELECT trigger_name FROM plsql_triggers WHERE table_owner = ?1 AND "
                       "table_name = ?2 AND status = 'ENABLED' ORDER BY trigger_name",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, owner.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, table.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

class Firing {
public:
    Firing(Interp& in, const Target& tg, const std::vector<Value>& values,
           std::vector<std::shared_ptr<Unit>> triggers)
        : in_(in), tg_(tg), values_(values), table_(in, tg.owner, tg.table, std::move(triggers))
    {
        table_.single_row = tg.head == "INSERT" && tg.values_begin != 0;
    }

    // returned, when given, receives the RETURNING values of each row written.
    long long run(const std::string& text, std::vector<std::vector<Value>>* returned)
    {
        text_ = text;
        find_defaults();
        if (tg_.returning_begin && !returned)
            raise(3001, "unimplemented feature: RETURNING WITHOUT INTO");
        if (tg_.returning_begin && table_.is_view())
            raise(22816, ora_text(22816));
        if (tg_.returning_begin)
            table_.on_written = [this, returned](const Value& rowid) {
                returned->push_back(returning_row(rowid));
            };
        refuse_always_identity();
        check_rights();
        std::vector<std::string> changed;
        if (tg_.head == "UPDATE")
            for (const auto& s : tg_.sets)
                changed.push_back(s.first);
        table_.refuse_unknown_columns(tg_.head == "UPDATE" ? changed : tg_.insert_columns,
                                      tg_.head == "UPDATE");
        if (tg_.head == "INSERT")
            for (const auto& c : table_.columns())
                changed.push_back(c.first);
        table_.fire_statement("BEFORE", tg_.head, changed);
        long long rows = 0;
        {
            // Between the statement triggers, what the rows run may not see the table.
            Conn& c = in_.session().conn;
            std::optional<ChangingScope> changing;
            if (!table_.is_view() && !table_.single_row)
                changing.emplace(c, Conn::ChangingTable{nullptr, tg_.schema_or(c.schema),
                                                        tg_.table, tg_.head == "DELETE"});
            rows = tg_.head == "INSERT" ? insert_rows(changed) : change_rows(changed);
        }
        table_.fire_statement("AFTER", tg_.head, changed);
        return rows;
    }

private:
    // The tokens from byte `from` up to byte `to`, as a [first, last) span of t.
    static std::pair<size_t, size_t> token_span(const std::vector<Tok>& t, size_t from, size_t to)
    {
        size_t first = 0;
        while (first < t.size() && t[first].kind != Tok::End && t[first].pos < from)
            ++first;
        size_t last = first;
        while (last < t.size() && t[last].kind != Tok::End && t[last].pos < to)
            ++last;
        return {first, last};
    }

    // Which values are DEFAULT: the places of an INSERT's VALUES, the SET items of an UPDATE.
    void find_defaults()
    {
        const std::vector<Tok> t = lex(text_);
        if (tg_.values_end) {
            const auto [first, last] = token_span(t, tg_.values_begin, tg_.values_end);
            const auto items = list_items(t, first, last);
            for (size_t i = 0; i < items.size(); ++i)
                if (default_value_item(t, items[i].first, items[i].second))
                    defaulted_.push_back(i);
        }
        for (const auto& s : tg_.sets) {
            const auto [first, last] = token_span(t, s.second.first, s.second.second);
            default_sets_.push_back(default_value_item(t, first, last));
        }
    }

    // The text of [begin, end) with NULL for each value written DEFAULT.
    std::string without_defaults(size_t begin, size_t end) const
    {
        const std::vector<Tok> t = lex(text_);
        const auto [first, last] = token_span(t, begin, end);
        std::string out;
        size_t at = begin;
        for (const auto& [from, to] : list_items(t, first, last))
            if (default_value_item(t, from, to)) {
                out += text_.substr(at, t[from].pos - at) + "NULL";
                at = t[from].pos + t[from].len;
            }
        return out + text_.substr(at, end - at);
    }

    // The statement needs the rights it would need on a table without triggers (a column grant
    // covers the columns it sets): the engine checks them as it compiles the statement. The rows
    // are then read and written whole, which only the table's owner may do.
    void check_rights()
    {
        if (table_.is_view())
            return;
        Finalizer f;
        f.st = compile_sql(in_.session().conn, text_, false, placeholder_types(values_));
        table_.as_owner = true;
    }

    // A value the statement gives a GENERATED ALWAYS identity column is refused before any
    // trigger fires (in an INSERT, DEFAULT is no value); the rows written below carry the values
    // its sequence gave.
    void refuse_always_identity()
    {
        if (tg_.head == "INSERT") {
            table_.refuse_always_identity(table_.valued_columns(tg_.insert_columns, defaulted_),
                                          false, false);
            return;
        }
        std::vector<std::string> given;
        for (const auto& s : tg_.sets)
            given.push_back(s.first);
        table_.refuse_always_identity(given, false, tg_.head == "UPDATE");
    }

    std::vector<Value> returning_row(const Value& rowid)
    {
        std::string select = "SELECT " + text_.substr(tg_.returning_begin) + " FROM " +
                             table_.qualified() + (tg_.alias.empty() ? "" : " " + tg_.alias) +
                             " WHERE " + (tg_.alias.empty() ? table_.qualified() : tg_.alias) +
                             ".rowid = :rowid";
        std::vector<Value> args = slice(tg_.returning_begin);
        std::string types = placeholder_types(args) + ' ';
        args.push_back(rowid);
        std::vector<std::vector<Value>> rows = table_.read_rows(select, args, nullptr, types);
        if (rows.empty())
            raise(1403, "no data found");
        return rows[0];
    }

    std::vector<Value> slice(size_t begin_pos)
    {
        std::vector<Value> out;
        int skip = binds_before(lex(text_), begin_pos);
        for (size_t i = static_cast<size_t>(skip); i < values_.size(); ++i)
            out.push_back(values_[i]);
        return out;
    }

    long long insert_rows(const std::vector<std::string>& changed)
    {
        const std::string& text = text_;
        std::string source;
        size_t begin;
        if (tg_.values_end) {
            source = "SELECT " + without_defaults(tg_.values_begin, tg_.values_end) + " FROM DUAL";
            begin = tg_.values_begin;
        } else {
            source = text.substr(tg_.query_begin);
            begin = tg_.query_begin;
        }
        const std::vector<Value> args = slice(begin);
        std::vector<std::vector<Value>> rows =
            table_.read_rows(source, args, nullptr, placeholder_types(args));
        TriggeredTable::InsertColumns cols = table_.insert_columns(tg_.insert_columns, defaulted_);
        for (auto& values : rows) {
            TriggerRow row = table_.insert_row(cols, values, changed);
            if (table_.is_view())
                table_.fire_rows("INSTEAD OF", row);
            else
                table_.insert(row);
        }
        return static_cast<long long>(rows.size());
    }

    long long change_rows(const std::vector<std::string>& changed)
    {
        const std::string& qualified = table_.qualified();
        const auto& columns = table_.columns();
        std::string from = qualified + (tg_.alias.empty() ? "" : " " + tg_.alias);
        std::string ref = tg_.alias.empty() ? qualified : tg_.alias;
        std::string select = "SELECT " + (table_.is_view() ? std::string("NULL") : ref + ".rowid");
        for (const auto& col : columns)
            select += ", " + ref + "." + quoted(col.first);
        size_t first_pos = text_.size();
        for (size_t k = 0; k < tg_.sets.size(); ++k) {
            const auto& s = tg_.sets[k];
            select += default_sets_[k] ? std::string(", NULL")
                                       : ", (" + text_.substr(s.second.first,
                                                              s.second.second - s.second.first) +
                                             ")";
            first_pos = std::min(first_pos, s.second.first);
        }
        select += " FROM " + from;
        if (tg_.where_begin) {
            select += " " + text_.substr(tg_.where_begin, tg_.end - tg_.where_begin);
            first_pos = std::min(first_pos, tg_.where_begin);
        }
        const std::vector<Value> args =
            first_pos < text_.size() ? slice(first_pos) : std::vector<Value>();
        std::vector<std::vector<Value>> rows =
            table_.read_rows(select, args, nullptr, placeholder_types(args));
        for (auto& values : rows) {
            TriggerRow row;
            row.event = tg_.head;
            row.changed_columns = changed;
            row.old_row = table_.new_record();
            for (size_t i = 0; i < columns.size(); ++i)
                row.old_row->values[i] = values[i + 1];
            if (tg_.head == "UPDATE") {
                row.new_row = std::make_shared<Record>(*row.old_row);
                for (size_t k = 0; k < tg_.sets.size(); ++k)
                    if (Value* f = row.new_row->field(tg_.sets[k].first))
                        *f = default_sets_[k] ? table_.column_default(tg_.sets[k].first)
                                              : values[1 + columns.size() + k];
            }
            if (table_.is_view())
                table_.fire_rows("INSTEAD OF", row);
            else if (tg_.head == "DELETE")
                table_.remove(row, values[0]);
            else
                table_.update(row, values[0]);
        }
        return static_cast<long long>(rows.size());
    }

    Interp& in_;
    const Target& tg_;
    const std::vector<Value>& values_;
    TriggeredTable table_;
    std::string text_;
    std::vector<size_t> defaulted_;  // places of the INSERT's values written DEFAULT
    std::vector<bool> default_sets_; // each SET item's value is DEFAULT
};

std::vector<std::shared_ptr<Unit>> load_triggers(Interp& in, Target& tg)
{
    Session& s = in.session();
    std::vector<std::string> names = trigger_names(s, tg.schema_or(s.conn.schema), tg.table);
    if (names.empty() && follow_target_synonym(s.conn, catalog_of(s), tg))
        names = trigger_names(s, tg.schema_or(s.conn.schema), tg.table);
    const std::string& owner = tg.schema_or(s.conn.schema);
    std::vector<std::shared_ptr<Unit>> out;
    for (const auto& name : names)
        if (auto u = in.stored_unit(owner, name, "TRIGGER"))
            out.push_back(u);
    return out;
}

} // namespace

namespace {

bool target_has_triggers(Conn& c, Target tg)
{
    if (tg.head.empty() || tg.table.empty())
        return false;
    sqlite3* catalog = catalog_of(session_of(c));
    if (!catalog)
        return false;
    if (c.schema_cache->has_triggers(catalog, tg.schema_or(c.schema), tg.table))
        return true;
    return follow_target_synonym(c, catalog, tg) &&
           c.schema_cache->has_triggers(catalog, tg.schema_or(c.schema), tg.table);
}

} // namespace

void refuse_changing_tables(Conn& c, const std::string& text, const std::string& own)
{
    if (c.changing.empty())
        return;
    for (Conn::ChangingTable& t : c.changing) {
        if (t.dml) {
            const Target tg = read_target(*t.dml);
            t.dml = nullptr;
            // A single row's INSERT ... VALUES leaves its table readable.
            const bool single_row = tg.head == "INSERT" && tg.values_begin != 0;
            t.table = single_row ? std::string() : tg.table;
            t.owner = tg.schema_or(t.owner);
            t.deleting = tg.head == "DELETE";
        }
        if (t.resolved)
            continue;
        t.resolved = true;
        if (t.table.empty())
            continue;
        t.tables = tables_named(c, t.owner, t.table);
        if (t.deleting)
            t.tables.merge(cascaded_tables(c, t.tables));
    }
    const QueryTables q(text);
    const std::set<std::string> named = query_names(q.r);
    for (size_t k = 0; k < q.r.sig.size(); ++k) {
        if (!q.tables[k])
            continue;
        size_t next = 0;
        const auto [owner, name] = q.r.object_name(k, own, next);
        if (next == k + 1 && named.count(name))
            continue;
        auto& read = c.changing.front().read;
        auto known = read.find({owner, name});
        if (known == read.end())
            known = read.emplace(std::pair{owner, name}, tables_named(c, owner, name)).first;
        for (const auto& [table_owner, table] : known->second)
            for (const Conn::ChangingTable& t : c.changing)
                if (t.tables.count({table_owner, table}))
                    raise(4091, "table " + table_owner + "." + table +
                                    " is mutating, trigger/function may not see it");
    }
}

bool dml_has_triggers(Conn& c, const std::string& text)
{
    return target_has_triggers(c, read_target(text));
}

bool run_dml_with_triggers(Interp& in, const std::string& text, const std::vector<Value>& values,
                           long long& rows, std::vector<std::vector<Value>>* returned)
{
    Target tg = read_target(text);
    if (tg.head.empty() || tg.table.empty())
        return false;
    // Most tables have none: the connection's list of the tables with triggers tells at once.
    if (tg.head != "MERGE" && !target_has_triggers(in.session().conn, tg))
        return false;
    std::vector<std::shared_ptr<Unit>> triggers = load_triggers(in, tg);
    // SQLite has no MERGE: PL/SQL's always goes row by row.
    if (triggers.empty() && tg.head != "MERGE")
        return false;
    if (!tg.ok)
        raise(3001, "unimplemented feature: " + tg.head + " OF THIS FORM ON A TABLE WITH TRIGGERS");
    Conn& c = in.session().conn;
    Nesting nesting(in.session());
    std::string savepoint = "ocilite_dml_" + std::to_string(in.session().dml_depth);
    ErrorRecord err;
    if (!c.begin_if_needed(err) || !c.exec(("SAVEPOINT " + savepoint).c_str(), err))
        throw error_from_record(err);
    try {
        if (tg.head == "MERGE") {
            rows = run_merge_rows(in, text, values, tg.owner, tg.table, std::move(triggers));
        } else {
            Firing firing(in, tg, values, std::move(triggers));
            rows = firing.run(text, returned);
        }
    } catch (...) {
        ErrorRecord ignored;
        c.exec(("ROLLBACK TO " + savepoint).c_str(), ignored);
        c.exec(("RELEASE " + savepoint).c_str(), ignored);
        throw;
    }
    ErrorRecord ignored;
    c.exec(("RELEASE " + savepoint).c_str(), ignored);
    return true;
}

int run_oci_dml(Conn& c, const std::string& text, const std::vector<Value>& values, long long& rows,
                ErrorRecord& err)
{
    Session& s = session_of(c);
    ++s.generation;
    Interp in(s, nullptr);
    try {
        return run_dml_with_triggers(in, text, values, rows) ? 0 : 1;
    } catch (const RuntimeError& e) {
        err = ErrorRecord{e.code, e.full()};
        return -1;
    }
}

} // namespace ocilite::plsql
