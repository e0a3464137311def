// Row-by-row DML for tables with triggers. The statement's rows are found first (the WHERE of
// an UPDATE or DELETE, the VALUES or query of an INSERT), then each row passes through the
// BEFORE row triggers (which may change :NEW), is written by rowid, and passes through the
// AFTER row triggers; a savepoint undoes everything when a trigger or the write fails.
#include "plsql/triggers.h"

#include <sqlite3.h>

#include <algorithm>
#include <tuple>

#include "conn.h"
#include "owner_synonyms.h"
#include "plsql/lexer.h"
#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "quoted_name.h"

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
    size_t where_begin = 0;                                              // WHERE onwards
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

Target read_target(const std::string& text)
{
    Target tg;
    std::vector<Tok> t = lex(text);
    size_t i = 0;
    auto word = [&](const char* w) { return t[i].kind == Tok::Ident && t[i].text == w; };
    auto is_op = [&](size_t k, const char* o) { return t[k].kind == Tok::Op && t[k].text == o; };
    if (t.empty() || t[0].kind != Tok::Ident)
        return tg;
    tg.head = t[i++].text;
    if (tg.head == "INSERT") {
        if (!word("INTO"))
            return tg;
        ++i;
    } else if (tg.head == "DELETE") {
        if (word("FROM"))
            ++i;
    } else if (tg.head != "UPDATE") {
        return tg;
    }
    if (t[i].kind != Tok::Ident && t[i].kind != Tok::Quoted)
        return tg;
    tg.table = t[i++].text;
    if (is_op(i, ".") && (t[i + 1].kind == Tok::Ident || t[i + 1].kind == Tok::Quoted)) {
        tg.owner = tg.table;
        tg.table = t[i + 1].text;
        i += 2;
    }
    if (t[i].kind == Tok::Ident && !word("SET") && !word("WHERE") && !word("VALUES") &&
        !word("SELECT") && !word("WITH")) {
        tg.alias = t[i++].text;
    }
    tg.name_end = t[i].pos;
    auto depth_scan = [&](size_t k) {
        int d = 0;
        for (; t[k].kind != Tok::End; ++k) {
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
    };
    if (tg.head == "INSERT") {
        if (is_op(i, "(")) {
            ++i;
            while (t[i].kind == Tok::Ident || t[i].kind == Tok::Quoted) {
                tg.insert_columns.push_back(t[i++].text);
                if (!is_op(i, ","))
                    break;
                ++i;
            }
            if (!is_op(i, ")"))
                return tg;
            ++i;
        }
        if (word("VALUES")) {
            ++i;
            if (!is_op(i, "("))
                return tg;
            int d = 0;
            size_t k = i;
            for (; t[k].kind != Tok::End; ++k) {
                if (is_op(k, "("))
                    ++d;
                if (is_op(k, ")") && --d == 0)
                    break;
            }
            if (t[k].kind == Tok::End || t[k + 1].kind != Tok::End)
                return tg;
            tg.values_begin = t[i].pos + 1;
            tg.values_end = t[k].pos;
        } else if (word("SELECT") || word("WITH")) {
            tg.query_begin = t[i].pos;
        } else {
            return tg;
        }
        tg.ok = true;
        return tg;
    }
    if (tg.head == "UPDATE") {
        if (!word("SET"))
            return tg;
        ++i;
        for (;;) {
            if (t[i].kind != Tok::Ident && t[i].kind != Tok::Quoted)
                return tg;
            std::string col = t[i++].text;
            if (is_op(i, ".") && t[i + 1].kind != Tok::End) {
                col = t[i + 1].text;
                i += 2;
            }
            if (!is_op(i, "="))
                return tg;
            ++i;
            size_t end = depth_scan(i);
            tg.sets.push_back({col, {t[i].pos, t[end].pos}});
            i = end;
            if (!is_op(i, ","))
                break;
            ++i;
        }
    }
    if (word("WHERE"))
        tg.where_begin = t[i].pos;
    else if (t[i].kind != Tok::End)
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

// Nested trigger firings each keep a savepoint of their own name.
struct Nesting {
    Session& s;
    explicit Nesting(Session& session) : s(session) { ++s.dml_depth; }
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

bool fires_on(const Unit& u, const std::string& event, const std::vector<std::string>& changed)
{
    const TriggerSpec& tr = u.trigger;
    for (const auto& e : tr.events) {
        if (e != event)
            continue;
        if (event != "UPDATE" || tr.update_columns.empty())
            return true;
        for (const auto& c : tr.update_columns)
            for (const auto& d : changed)
                if (c == d)
                    return true;
    }
    return false;
}

class Firing {
public:
    Firing(Interp& in, const Target& tg, const std::vector<Value>& values,
           std::vector<std::shared_ptr<Unit>> triggers)
        : in_(in), tg_(tg), values_(values), triggers_(std::move(triggers))
    {
    }

    long long run(const std::string& text)
    {
        text_ = text;
        columns_ = in_.table_columns(tg_.owner, tg_.table);
        refuse_always_identity();
        qualified_ =
            (tg_.owner.empty() ? std::string() : quoted(tg_.owner) + ".") + quoted(tg_.table);
        std::vector<std::string> changed;
        if (tg_.head == "UPDATE")
            for (const auto& s : tg_.sets)
                changed.push_back(s.first);
        if (tg_.head == "INSERT")
            for (const auto& c : columns_)
                changed.push_back(c.first);
        for (const auto& u : triggers_)
            if (fires_on(*u, tg_.head, changed))
                active_.push_back(u);
        Conn& c = in_.session().conn;
        bool exists;
        view_ = object_is_view(c, tg_.schema_or(c.schema), tg_.table, exists);
        fire_statement("BEFORE", changed);
        long long rows = tg_.head == "INSERT" ? insert_rows(changed) : change_rows(changed);
        fire_statement("AFTER", changed);
        return rows;
    }

private:
    std::shared_ptr<Record> new_record()
    {
        auto r = std::make_shared<Record>();
        auto t = std::make_shared<Type>();
        t->base = Type::Record;
        for (const auto& [n, ct] : columns_) {
            t->fields.emplace_back(n, ct);
            r->names.push_back(n);
            r->values.emplace_back();
        }
        r->type = t;
        return r;
    }

    // A value the statement gives a GENERATED ALWAYS identity column is refused before any
    // trigger fires; the rows written below carry the values its sequence gave.
    void refuse_always_identity()
    {
        Conn& c = in_.session().conn;
        std::string schema = tg_.owner.empty() || tg_.owner == c.schema ? "main" : tg_.owner;
        std::vector<std::string> given = tg_.insert_columns;
        if (tg_.head == "UPDATE")
            for (const auto& s : tg_.sets)
                given.push_back(s.first);
        bool all = tg_.head == "INSERT" && given.empty();
        int code = tg_.head == "UPDATE" ? 32796 : 32795;
        for (const ColumnType& col : c.schema_cache->columns(schema, tg_.table))
            if (col.always_identity &&
                (all || std::find(given.begin(), given.end(), col.name) != given.end()))
                raise(code, ora_text(code));
    }

    void fire_statement(const char* timing, const std::vector<std::string>& changed)
    {
        for (const auto& u : active_) {
            if (u->trigger.row_level || u->trigger.timing != timing)
                continue;
            TriggerRow row;
            row.event = tg_.head;
            row.changed_columns = changed;
            in_.run_trigger(*u, row);
        }
    }

    // Fires the row triggers of one timing whose WHEN condition holds.
    void fire_rows(const char* timing, TriggerRow& row)
    {
        for (const auto& u : active_) {
            if (!u->trigger.row_level || u->trigger.timing != timing)
                continue;
            row.new_name = u->trigger.new_name;
            row.old_name = u->trigger.old_name;
            if (u->trigger.when) {
                Scope sc;
                TriggerRow* saved = in_.trigger;
                in_.trigger = &row;
                int ok;
                try {
                    ok = truth(in_.eval(*u->trigger.when, sc));
                } catch (...) {
                    in_.trigger = saved;
                    throw;
                }
                in_.trigger = saved;
                if (ok != 1)
                    continue;
            }
            in_.run_trigger(*u, row);
        }
    }

    std::vector<Value> slice(size_t begin_pos)
    {
        std::vector<Value> out;
        int skip = binds_before(lex(text_), begin_pos);
        for (size_t i = static_cast<size_t>(skip); i < values_.size(); ++i)
            out.push_back(values_[i]);
        return out;
    }

    // The default expressions (engine text) of the columns an INSERT leaves out: they fill
    // :NEW before the BEFORE triggers run, as the server fills them.
    std::vector<std::pair<std::string, std::string>>
    left_out_defaults(const std::vector<std::string>& given)
    {
        Conn& c = in_.session().conn;
        std::string schema = tg_.owner.empty() || tg_.owner == c.schema ? "main" : tg_.owner;
        std::vector<std::pair<std::string, std::string>> out;
        Finalizer f;
        if (sqlite3_prepare_v2(c.db,
                               "SELECT name, dflt_value FROM pragma_table_info(?1, ?2) WHERE "
                               "dflt_value IS NOT NULL",
                               -1, &f.st, nullptr) != SQLITE_OK)
            return out;
        sqlite3_bind_text(f.st, 1, tg_.table.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(f.st, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(f.st) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(f.st, 0));
            if (std::find(given.begin(), given.end(), name) == given.end())
                out.emplace_back(name, reinterpret_cast<const char*>(sqlite3_column_text(f.st, 1)));
        }
        return out;
    }

    // A column default evaluated by the engine (it is stored in the engine's words); NULL when
    // it cannot be, so that the INSERT itself reports the column.
    Value default_value(const std::string& expression)
    {
        Finalizer f;
        std::string sql = "SELECT " + expression;
        if (sqlite3_prepare_v2(in_.session().conn.db, sql.c_str(), -1, &f.st, nullptr) !=
                SQLITE_OK ||
            sqlite3_step(f.st) != SQLITE_ROW)
            return Value();
        return column_value(f.st, 0);
    }

    long long insert_rows(const std::vector<std::string>& changed)
    {
        const std::string& text = text_;
        std::string source;
        size_t begin;
        if (tg_.values_end) {
            source = "SELECT " + text.substr(tg_.values_begin, tg_.values_end - tg_.values_begin) +
                     " FROM DUAL";
            begin = tg_.values_begin;
        } else {
            source = text.substr(tg_.query_begin);
            begin = tg_.query_begin;
        }
        std::vector<std::vector<Value>> rows = read_rows(source, slice(begin));
        std::vector<std::string> cols = tg_.insert_columns;
        if (cols.empty())
            for (const auto& col : columns_)
                cols.push_back(col.first);
        std::vector<std::pair<std::string, std::string>> defaults = left_out_defaults(cols);
        std::string insert = "INSERT INTO " + qualified_ + " (";
        for (size_t i = 0; i < columns_.size(); ++i)
            insert += (i ? ", " : "") + quoted(columns_[i].first);
        insert += ") VALUES (";
        for (size_t i = 0; i < columns_.size(); ++i)
            insert += (i ? ", :" : ":") + std::to_string(i + 1);
        insert += ")";
        for (auto& values : rows) {
            TriggerRow row;
            row.event = "INSERT";
            row.changed_columns = changed;
            row.new_row = new_record();
            if (values.size() != cols.size())
                raise(values.size() < cols.size() ? 947 : 913,
                      values.size() < cols.size() ? "not enough values" : "too many values");
            for (size_t i = 0; i < cols.size(); ++i) {
                Value* f = row.new_row->field(cols[i]);
                if (!f)
                    raise(904, "\"" + cols[i] + "\": invalid identifier");
                *f = values[i];
            }
            for (const auto& [name, expression] : defaults)
                if (Value* f = row.new_row->field(name))
                    *f = default_value(expression);
            if (view_) {
                fire_rows("INSTEAD OF", row);
                continue;
            }
            fire_rows("BEFORE", row);
            execute(insert, row.new_row->values);
            fire_rows("AFTER", row);
        }
        return static_cast<long long>(rows.size());
    }

    long long change_rows(const std::vector<std::string>& changed)
    {
        std::string from = qualified_ + (tg_.alias.empty() ? "" : " " + tg_.alias);
        std::string ref = tg_.alias.empty() ? qualified_ : tg_.alias;
        std::string select = "SELECT " + (view_ ? std::string("NULL") : ref + ".rowid");
        for (const auto& col : columns_)
            select += ", " + ref + "." + quoted(col.first);
        size_t first_pos = text_.size();
        for (const auto& s : tg_.sets) {
            select += ", (" + text_.substr(s.second.first, s.second.second - s.second.first) + ")";
            first_pos = std::min(first_pos, s.second.first);
        }
        select += " FROM " + from;
        if (tg_.where_begin) {
            select += " " + text_.substr(tg_.where_begin);
            first_pos = std::min(first_pos, tg_.where_begin);
        }
        std::vector<std::vector<Value>> rows =
            read_rows(select, first_pos < text_.size() ? slice(first_pos) : std::vector<Value>());
        std::string write;
        if (tg_.head == "DELETE") {
            write = "DELETE FROM " + qualified_ + " WHERE rowid = :1";
        } else {
            write = "UPDATE " + qualified_ + " SET ";
            for (size_t i = 0; i < columns_.size(); ++i)
                write +=
                    (i ? ", " : "") + quoted(columns_[i].first) + " = :" + std::to_string(i + 1);
            write += " WHERE rowid = :" + std::to_string(columns_.size() + 1);
        }
        for (auto& values : rows) {
            TriggerRow row;
            row.event = tg_.head;
            row.changed_columns = changed;
            row.old_row = new_record();
            for (size_t i = 0; i < columns_.size(); ++i)
                row.old_row->values[i] = values[i + 1];
            if (tg_.head == "UPDATE") {
                row.new_row = std::make_shared<Record>(*row.old_row);
                for (size_t k = 0; k < tg_.sets.size(); ++k)
                    if (Value* f = row.new_row->field(tg_.sets[k].first))
                        *f = values[1 + columns_.size() + k];
            }
            if (view_) {
                fire_rows("INSTEAD OF", row);
                continue;
            }
            fire_rows("BEFORE", row);
            if (tg_.head == "DELETE") {
                execute(write, {values[0]});
            } else {
                std::vector<Value> args = row.new_row->values;
                args.push_back(values[0]);
                execute(write, args);
            }
            fire_rows("AFTER", row);
        }
        return static_cast<long long>(rows.size());
    }

    std::vector<std::vector<Value>> read_rows(const std::string& sql,
                                              const std::vector<Value>& args)
    {
        Finalizer f;
        f.st = compile_sql(in_.session().conn, sql);
        bind_values(f.st, args);
        std::vector<std::vector<Value>> rows;
        int rc;
        int n = sqlite3_column_count(f.st);
        while ((rc = sqlite3_step(f.st)) == SQLITE_ROW) {
            std::vector<Value> row;
            for (int i = 0; i < n; ++i)
                row.push_back(column_value(f.st, i));
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            throw error_from_record(sqlite_error(in_.session().conn.db, sqlite3_reset(f.st)));
        return rows;
    }

    void execute(const std::string& sql, const std::vector<Value>& args)
    {
        Finalizer f;
        f.st = compile_sql(in_.session().conn, sql, true);
        bind_values(f.st, args);
        run_to_end(in_.session().conn, f.st);
    }

    Interp& in_;
    const Target& tg_;
    const std::vector<Value>& values_;
    std::vector<std::shared_ptr<Unit>> triggers_, active_;
    std::vector<std::pair<std::string, TypeP>> columns_;
    std::string qualified_;
    std::string text_;
    bool view_ = false;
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

bool dml_has_triggers(Conn& c, const std::string& text)
{
    Target tg = read_target(text);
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

bool run_dml_with_triggers(Interp& in, const std::string& text, const std::vector<Value>& values,
                           long long& rows)
{
    Target tg = read_target(text);
    if (tg.head.empty() || tg.table.empty())
        return false;
    std::vector<std::shared_ptr<Unit>> triggers = load_triggers(in, tg);
    if (triggers.empty())
        return false;
    if (!tg.ok)
        raise(3001, "unimplemented feature");
    Conn& c = in.session().conn;
    Nesting nesting(in.session());
    std::string savepoint = "ocilite_dml_" + std::to_string(in.session().dml_depth);
    ErrorRecord err;
    if (!c.begin_if_needed(err) || !c.exec(("SAVEPOINT " + savepoint).c_str(), err))
        throw error_from_record(err);
    Firing firing(in, tg, values, triggers);
    try {
        rows = firing.run(text);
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
