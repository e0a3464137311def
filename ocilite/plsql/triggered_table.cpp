// Writing one table row by row between its row triggers; see triggered_table.h.
#include "plsql/triggered_table.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

#include "conn.h"
#include "constraint_errors.h"
#include "plsql/sql_bridge.h"
#include "quoted_name.h"

namespace ocilite::plsql {

// Writes the rows of one table or view one at a time and fires its PL/SQL triggers around each
// write. The caller sets the public flags and on_written, checks the named columns, fires the
// BEFORE statement triggers, passes each row to insert, update or remove, then fires the AFTER
// statement triggers. A single TriggerRow travels by reference through the BEFORE triggers, the
// write and the AFTER triggers, so what a BEFORE trigger leaves in new_row is what gets stored.
// For an INSERT, insert_columns is worked out once and insert_row then uses it for each row.
bool fires_on(const Unit& u, const std::string& event, const std::vector<std::string>& changed)
{
    const TriggerSpec& tr = u.trigger;
    for (const auto& e : tr.events) {
        if (e != event)
            continue;
        // An empty column list means an UPDATE of any column fires the trigger. With a list of SAL
        // and changed columns {ENAME}, the search below finds no match and the trigger stays
        // quiet.
        if (event != "UPDATE" || tr.update_columns.empty())
            return true;
        for (const auto& c : tr.update_columns)
            for (const auto& d : changed)
                if (c == d)
                    return true;
    }
    return false;
}

TriggeredTable::TriggeredTable(Interp& in, const std::string& owner, const std::string& table,
                               std::vector<std::shared_ptr<Unit>> triggers)
    : in_(in), owner_(owner), table_(table), triggers_(std::move(triggers))
{
    // Virtual columns are left out here; asking again with the third argument true brings them in,
    // which is how refuse_unknown_columns tells a virtual column from a missing one. The generated
    // INSERT and UPDATE name every entry of columns_, so a virtual column must not get into it.
    columns_ = in_.table_columns(owner_, table_);
    qualified_ = (owner_.empty() ? std::string() : quoted(owner_) + ".") + quoted(table_);
    Conn& c = in_.session().conn;
    bool exists;
    view_ = object_is_view(c, owner_.empty() ? c.schema : owner_, table_, exists);
}

void TriggeredTable::refuse_unknown_columns(const std::vector<std::string>& named,
                                            bool updating) const
{
    if (columns_.empty())
        return; // no such table: the statement's own query reports it
    auto among = [](const std::vector<std::pair<std::string, TypeP>>& cols,
                    const std::string& name) {
        return std::any_of(cols.begin(), cols.end(),
                           [&](const auto& col) { return col.first == name; });
    };
    // Names are checked in the order written, so the first bad one decides which error is raised.
    for (const auto& name : named) {
        if (among(columns_, name))
            continue;
        // A virtual column is the table's, but takes no value.
        if (among(in_.table_columns(owner_, table_, true), name))
            raise(updating ? 54017 : 54013, ora_text(updating ? 54017 : 54013));
        raise(904, "\"" + name + "\": invalid identifier");
    }
}

void TriggeredTable::refuse_always_identity(const std::vector<std::string>& given, bool all,
                                            bool updating) const
{
    Conn& c = in_.session().conn;
    const int code = updating ? 32796 : 32795;
    // With all set, the given list is ignored and one always-identity column in the table is
    // enough to raise.
    for (const ColumnType& col : c.schema_cache->columns(owner_database(c, owner_), table_))
        if (col.always_identity &&
            (all || std::find(given.begin(), given.end(), col.name) != given.end()))
            raise(code, ora_text(code));
}

std::shared_ptr<Record> TriggeredTable::new_record() const
{
    auto r = std::make_shared<Record>();
    auto t = std::make_shared<Type>();
    t->base = Type::Record;
    // Type fields, names and values grow in step, in the order of columns_. insert and update bind
    // the values by position, so this order must stay the same as theirs.
    for (const auto& [n, ct] : columns_) {
        t->fields.emplace_back(n, ct);
        r->names.push_back(n);
        r->values.emplace_back();
    }
    r->type = t;
    return r;
}

void TriggeredTable::fire_statement(const char* timing, const std::string& event,
                                    const std::vector<std::string>& changed)
{
    for (const auto& u : triggers_) {
        if (!fires_on(*u, event, changed))
            continue;
        // Each trigger gets a fresh row holding just the event and the changed columns; there is
        // no :OLD or :NEW at statement level.
        TriggerRow row;
        row.event = event;
        row.changed_columns = changed;
        run(*u, timing, false, row);
    }
}

void TriggeredTable::fire_rows(const char* timing, TriggerRow& row)
{
    Conn& c = in_.session().conn;
    // While this is held the table counts as changing, and refuse_changing_tables raises ORA-04091
    // for a query that reads it. The null first member says the table is already known, with no
    // statement text left to parse. The delete flag comes from the row's own event, since a MERGE
    // mixes events, and it extends the ban to the cascaded tables.
    std::optional<ChangingScope> changing;
    if (!view_ && !single_row)
        changing.emplace(c, Conn::ChangingTable{nullptr, owner_.empty() ? c.schema : owner_,
                                                table_, row.event == "DELETE"});
    for (const auto& u : triggers_) {
        if (!fires_on(*u, row.event, row.changed_columns))
            continue;
        // Set again for each trigger, because triggers sharing this row may call :NEW and :OLD by
        // different names. It has to come before run, where both the WHEN condition and the body
        // use the row.
        row.new_name = u->trigger.new_name;
        row.old_name = u->trigger.old_name;
        run(*u, timing, true, row);
    }
}

void TriggeredTable::run(const Unit& u, const char* timing, bool row_level, TriggerRow& row)
{
    const TriggerSpec& tr = u.trigger;
    if (!tr.compound) {
        // WHEN is tested last, so it is evaluated just for a row trigger at the right timing,
        // never at statement level.
        if (tr.row_level == row_level && tr.timing == timing && (!row_level || when_holds(u, row)))
            in_.run_trigger(u, row);
        return;
    }
    // Several sections can match one timing point, and they run in declared order. The compound_
    // entry is created on first use and kept for the life of this object, so variables set in a
    // BEFORE STATEMENT section are still there in the later ones. Its key is the unit's address,
    // which triggers_ keeps alive.
    for (const TriggerSection& s : tr.sections)
        if (s.row_level == row_level && s.timing == timing && (!row_level || when_holds(u, row)))
            in_.run_trigger(u, row, s.body.get(), &compound_[&u]);
}

bool TriggeredTable::when_holds(const Unit& u, TriggerRow& row)
{
    if (!u.trigger.when)
        return true;
    Scope sc;
    // The condition reads the row through in_.trigger. The previous value is put back on both the
    // normal and the throwing path, because this may run inside another trigger's body that still
    // needs its own row.
    TriggerRow* saved = in_.trigger;
    in_.trigger = &row;
    int ok;
    try {
        ok = truth(in_.eval(*u.trigger.when, sc));
    } catch (...) {
        in_.trigger = saved;
        throw;
    }
    in_.trigger = saved;
    // A condition that comes out false or unknown does not fire the trigger.
    return ok == 1;
}

std::vector<std::pair<size_t, size_t>> list_items(const std::vector<Tok>& t, size_t first,
                                                  size_t last)
{
    std::vector<std::pair<size_t, size_t>> items;
    int depth = 0;
    size_t from = first;
    for (size_t k = first; k < last && k < t.size(); ++k) {
        const bool op = t[k].kind == Tok::Op;
        // Commas inside brackets do not split: "1, f(2, 3), 4" gives three items, since the depth
        // is 1 at the comma between 2 and 3.
        depth += (op && t[k].text == "(") - (op && t[k].text == ")");
        if (depth == 0 && op && t[k].text == ",") {
            items.emplace_back(from, k);
            from = k + 1;
        }
    }
    // The final item has no comma after it. An empty span therefore still gives one item, itself
    // empty.
    items.emplace_back(from, last);
    return items;
}

bool default_value_item(const std::vector<Tok>& t, size_t first, size_t last)
{
    // The word must stand alone: DEFAULT + 1 spans three tokens, and a quoted "DEFAULT" is a
    // different kind of token.
    return last == first + 1 && first < t.size() && t[first].kind == Tok::Ident &&
           t[first].text == "DEFAULT";
}

std::vector<std::string> TriggeredTable::valued_columns(const std::vector<std::string>& named,
                                                        const std::vector<size_t>& defaulted) const
{
    std::vector<std::string> all = named;
    if (all.empty())
        for (const auto& col : columns_)
            all.push_back(col.first);
    std::vector<std::string> valued;
    // Places count from zero along the column list, or along the table's columns when none are
    // named: A, B, C with place 1 defaulted leaves A and C.
    for (size_t i = 0; i < all.size(); ++i)
        if (std::find(defaulted.begin(), defaulted.end(), i) == defaulted.end())
            valued.push_back(all[i]);
    return valued;
}

TriggeredTable::InsertColumns TriggeredTable::insert_columns(const std::vector<std::string>& named,
                                                             const std::vector<size_t>& defaulted)
{
    InsertColumns out;
    out.given = named;
    if (out.given.empty())
        for (const auto& col : columns_)
            out.given.push_back(col.first);
    out.defaulted = defaulted;
    std::vector<std::string> taking_default;
    // A place beyond the column list is passed over here; insert_row reports the surplus value by
    // its count.
    for (size_t at : defaulted)
        if (at < out.given.size())
            taking_default.push_back(out.given[at]);
    Conn& c = in_.session().conn;
    std::string schema = owner_database(c, owner_);
    InternalScope internal(c);
    Finalizer f;
    if (sqlite3_prepare_v2(c.db,
                           "SELECT name, dflt_value FROM pragma_table_info(?1, ?2) WHERE "
                           "dflt_value IS NOT NULL",
                           -1, &f.st, nullptr) != SQLITE_OK)
        return out;
    const std::string stored = engine_object_name(table_);
    sqlite3_bind_text(f.st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(f.st, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(f.st) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(f.st, 0));
        // With A, B, C given and place 1 defaulted, this collects the default of B and that of an
        // omitted D, but not those of A or C.
        if (std::find(out.given.begin(), out.given.end(), name) == out.given.end() ||
            std::find(taking_default.begin(), taking_default.end(), name) !=
                taking_default.end())
            out.defaults.emplace_back(name,
                                      reinterpret_cast<const char*>(sqlite3_column_text(f.st, 1)));
    }
    return out;
}

Value TriggeredTable::column_default(const std::string& column)
{
    Conn& c = in_.session().conn;
    std::string expression;
    {
        // The inner block finalizes this lookup and ends the internal scope before the default
        // expression is evaluated.
        InternalScope internal(c);
        Finalizer f;
        if (sqlite3_prepare_v2(c.db,
                               "SELECT dflt_value FROM pragma_table_info(?1, ?2) WHERE name = ?3 "
                               "AND dflt_value IS NOT NULL",
                               -1, &f.st, nullptr) != SQLITE_OK)
            return Value();
        const std::string stored = engine_object_name(table_);
        const std::string schema = owner_database(c, owner_);
        sqlite3_bind_text(f.st, 1, stored.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(f.st, 2, schema.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(f.st, 3, column.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(f.st) != SQLITE_ROW)
            return Value();
        expression = reinterpret_cast<const char*>(sqlite3_column_text(f.st, 0));
    }
    return default_value(expression);
}

// A column default evaluated by the engine (it is stored in the engine's words); NULL when it
// cannot be, so that the INSERT itself reports the column.
Value TriggeredTable::default_value(const std::string& expression)
{
    Finalizer f;
    std::string sql = "SELECT " + expression;
    if (sqlite3_prepare_v2(in_.session().conn.db, sql.c_str(), -1, &f.st, nullptr) != SQLITE_OK ||
        sqlite3_step(f.st) != SQLITE_ROW)
        return Value();
    return column_value(f.st, 0);
}

TriggerRow TriggeredTable::insert_row(const InsertColumns& cols, const std::vector<Value>& values,
                                      const std::vector<std::string>& changed)
{
    TriggerRow row;
    row.event = "INSERT";
    row.changed_columns = changed;
    row.new_row = new_record();
    // Places written DEFAULT count too, as their value arrives as a NULL placeholder. For three
    // columns, two values raise ORA-00947 and four raise ORA-00913. The loop below indexes values
    // by column place and relies on this check.
    if (values.size() != cols.given.size())
        raise(values.size() < cols.given.size() ? 947 : 913,
              values.size() < cols.given.size() ? "not enough values" : "too many values");
    for (size_t i = 0; i < cols.given.size(); ++i) {
        if (std::find(cols.defaulted.begin(), cols.defaulted.end(), i) != cols.defaulted.end())
            continue;
        Value* f = row.new_row->field(cols.given[i]);
        if (!f)
            raise(904, "\"" + cols.given[i] + "\": invalid identifier");
        *f = values[i];
    }
    // Evaluated anew for each row, so a default that draws from a sequence gives every row its own
    // value.
    for (const auto& [name, expression] : cols.defaults)
        if (Value* f = row.new_row->field(name))
            *f = default_value(expression);
    return row;
}

void TriggeredTable::insert(TriggerRow& row)
{
    std::string sql = "INSERT INTO " + qualified_ + " (";
    for (size_t i = 0; i < columns_.size(); ++i)
        sql += (i ? ", " : "") + quoted(columns_[i].first);
    sql += ") VALUES (";
    for (size_t i = 0; i < columns_.size(); ++i)
        sql += (i ? ", :" : ":") + std::to_string(i + 1);
    sql += ")";
    fire_rows("BEFORE", row);
    // The values are read after the BEFORE triggers have run, so their changes to :NEW are
    // written.
    execute(sql, row.new_row->values);
    // The rowid must be taken before the AFTER triggers run, because an insert made by one of them
    // would replace the connection's last rowid.
    if (on_written)
        on_written(Value::number(sqlite3_last_insert_rowid(in_.session().conn.db)));
    fire_rows("AFTER", row);
}

void TriggeredTable::update(TriggerRow& row, const Value& rowid)
{
    std::string sql = "UPDATE " + qualified_ + " SET ";
    for (size_t i = 0; i < columns_.size(); ++i)
        sql += (i ? ", " : "") + quoted(columns_[i].first) + " = :" + std::to_string(i + 1);
    // The rowid takes the placeholder after the columns: with two columns they are :1 and :2, and
    // the rowid is :3.
    sql += " WHERE rowid = :" + std::to_string(columns_.size() + 1);
    fire_rows("BEFORE", row);
    // Copied after the BEFORE triggers; an earlier copy would miss what they set in :NEW.
    std::vector<Value> args = row.new_row->values;
    args.push_back(rowid);
    execute(sql, args);
    if (on_written)
        on_written(rowid);
    fire_rows("AFTER", row);
}

void TriggeredTable::remove(TriggerRow& row, const Value& rowid)
{
    fire_rows("BEFORE", row);
    // RETURNING selects the row by its rowid, so this has to precede the DELETE; afterwards the
    // query would find nothing and raise ORA-01403.
    if (on_written)
        on_written(rowid);
    execute("DELETE FROM " + qualified_ + " WHERE rowid = :1", {rowid});
    fire_rows("AFTER", row);
}

std::vector<std::vector<Value>> TriggeredTable::read_rows(const std::string& sql,
                                                          const std::vector<Value>& args,
                                                          std::vector<std::string>* names,
                                                          const std::string& types)
{
    Finalizer f;
    {
        // The owner's scope covers compiling alone; binding and stepping happen after it has
        // ended.
        std::optional<InternalScope> owner;
        if (as_owner)
            owner.emplace(in_.session().conn);
        f.st = compile_sql(in_.session().conn, sql, false, types);
    }
    bind_values(f.st, args);
    std::vector<std::vector<Value>> rows;
    int rc;
    int n = sqlite3_column_count(f.st);
    for (int i = 0; names && i < n; ++i)
        names->push_back(column_name(f.st, i));
    // All rows are gathered before returning, so the caller's writes and triggers run with this
    // query already finalized and cannot disturb it.
    while ((rc = sqlite3_step(f.st)) == SQLITE_ROW) {
        std::vector<Value> row;
        for (int i = 0; i < n; ++i)
            row.push_back(column_value(f.st, i));
        rows.push_back(std::move(row));
    }
    // Resetting the statement returns the error code of the failed step, from which the raised
    // error is built.
    if (rc != SQLITE_DONE)
        throw error_from_record(
            write_error(in_.session().conn, sqlite3_reset(f.st), writing_of(f.st), f.st));
    return rows;
}

void TriggeredTable::execute(const std::string& sql, const std::vector<Value>& args)
{
    // Unlike in read_rows, the scope lasts through execution. It is declared before the Finalizer,
    // so the statement is finalized first.
    std::optional<InternalScope> owner;
    if (as_owner)
        owner.emplace(in_.session().conn);
    Finalizer f;
    f.st = compile_sql(in_.session().conn, sql, true);
    bind_values(f.st, args);
    run_to_end(in_.session().conn, f.st);
}

} // namespace ocilite::plsql
