// Deferrable checks and NOT NULL constraints: the engine's call that lets a breaking row by while
// deferred, the reading of the noted constraints' rows at COMMIT and SET CONSTRAINTS.
#include "deferred_constraints.h"

#include <optional>
#include <utility>
#include <vector>

#include "dictionary_views.h"
#include "privileges.h"
#include "quoted_name.h"
#include "significant_tokens.h"
#include "sql_function_values.h"
#include "sql_function_wall.h"
#include "sqlite_query.h"
#include "table_constraints.h"

namespace ocilite {
namespace {

using Label = std::pair<std::string, std::string>; // owner, name

std::string text_of(sqlite3_value* v)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? t : "";
}

bool deferred_now(const Conn& c, const Label& label, bool initially_deferred)
{
    if (auto it = c.constraints_deferred.find(label); it != c.constraints_deferred.end())
        return it->second;
    return c.all_constraints_deferred.value_or(initially_deferred);
}

// (owner, name, initial mode, value): true when the value keeps the constraint, or the
// constraint is deferred now, which notes it for the commit.
void let_by(sqlite3_context* ctx, sqlite3_value** v, bool keeps)
{
    if (!keeps) {
        Conn& c = conn_of(ctx);
        const Label label{text_of(v[0]), text_of(v[1])};
        keeps = deferred_now(c, label, text_of(v[2]) == "DEFERRED");
        if (keeps)
            c.deferred_breaks.insert(label);
    }
    sqlite3_result_int(ctx, keeps ? 1 : 0);
}

// A check keeps its constraint unless it is false (unknown keeps it).
void fn_deferrable(sqlite3_context* ctx, int, sqlite3_value** v)
{
    let_by(ctx, v, sqlite3_value_type(v[3]) == SQLITE_NULL || sqlite3_value_double(v[3]) != 0.0);
}

void fn_deferrable_null(sqlite3_context* ctx, int, sqlite3_value** v)
{
    let_by(ctx, v, sqlite3_value_type(v[3]) != SQLITE_NULL);
}

// A constraint as its table's stored text holds it, with the table's place.
struct Stored {
    Constraint con;
    std::string database, table;
};

std::optional<Stored> stored_constraint(Conn& c, const Label& label)
{
    InternalScope internal(c);
    SqliteQuery table(c.db, std::string("SELECT table_name FROM ") + kDictionaryAlias +
                                ".dict_constraints WHERE owner = ?1 AND constraint_name = ?2");
    table.bind(1, label.first).bind(2, label.second);
    if (!table.row())
        return std::nullopt;
    Stored found{{}, owner_database(c, label.first), table.text(0)};
    SqliteQuery definition(c.db, "SELECT sql FROM " + quoted(found.database) +
                                     ".sqlite_schema WHERE type = 'table' AND name = ?1");
    definition.bind(1, engine_object_name(found.table));
    if (!definition.row())
        return std::nullopt;
    for (Constraint& con : table_constraints(definition.text(0)))
        if (con.name == label.second) {
            found.con = std::move(con);
            return found;
        }
    return std::nullopt;
}

// The server's error when rows of its table break constraint `label` now; empty when none do
// (or the constraint is gone).
ErrorRecord broken_now(Conn& c, const Label& label)
{
    const std::optional<Stored> found = stored_constraint(c, label);
    if (!found || !found->con.checked_by_call)
        return {};
    const Constraint& con = found->con;
    const std::string broken =
        con.not_null ? quoted(con.columns[0]) + " IS NULL" : "NOT (" + con.check + ")";
    InternalScope internal(c);
    SqliteQuery rows(c.db, "SELECT 1 FROM " + quoted(found->database) + "." +
                               quoted_object(found->table) + " WHERE " + broken + " LIMIT 1");
    return rows.row() ? ora_error(2290, label.first + "." + label.second) : ErrorRecord{};
}

// The first of the noted constraints that `wanted` picks whose rows break it now.
template <class Wanted> ErrorRecord first_broken(Conn& c, Wanted wanted)
{
    for (const Label& label : c.deferred_breaks)
        if (wanted(label))
            if (ErrorRecord e = broken_now(c, label); !e.empty())
                return e;
    return {};
}

struct Named {
    Label label;
    size_t at = 0; // its first token
};

// The dictionary's row of a constraint: its type, whether it may be deferred and its initial
// mode; false when there is none.
bool constraint_row(Conn& c, const Label& label, std::string& type, bool& deferrable,
                    bool& deferred)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, std::string("SELECT constraint_type, \"deferrable\", deferred FROM ") +
                            kDictionaryAlias +
                            ".dict_constraints WHERE owner = ?1 AND constraint_name = ?2");
    q.bind(1, label.first).bind(2, label.second);
    if (!q.row())
        return false;
    type = q.text(0);
    deferrable = q.text(1) == "DEFERRABLE";
    deferred = q.text(2) == "DEFERRED";
    return true;
}

// A deferrable key or foreign key that ALL would move from the mode the engine keeps.
bool all_moves_engine_mode(Conn& c, bool deferred)
{
    InternalScope internal(c);
    SqliteQuery q(c.db, std::string("SELECT 1 FROM ") + kDictionaryAlias +
                            ".dict_constraints WHERE constraint_type IN ('P', 'U', 'R') AND "
                            "\"deferrable\" = 'DEFERRABLE' AND status = 'ENABLED' AND deferred "
                            "<> ?1 LIMIT 1");
    q.bind(1, std::string(deferred ? "DEFERRED" : "IMMEDIATE"));
    return q.row();
}

} // namespace

void register_deferrable_functions(Conn& c)
{
    // Deterministic, as the engine takes no other call in a check: the value decides, the mode
    // only when the value breaks the constraint.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(c.db, kDeferrableCheck, 4, flags, &c, walled<fn_deferrable>, nullptr,
                               nullptr, nullptr);
    sqlite3_create_function_v2(c.db, kDeferrableNull, 4, flags, &c, walled<fn_deferrable_null>,
                               nullptr, nullptr, nullptr);
}

bool deferred_constraints_hold(Conn& c, ErrorRecord& err)
{
    err = first_broken(c, [](const Label&) { return true; });
    return err.empty();
}

void end_constraint_modes(Conn& c)
{
    c.constraints_deferred.clear();
    c.all_constraints_deferred.reset();
    c.deferred_breaks.clear();
}

int set_constraints(OCIStmt& s, ErrorRecord& err)
{
    SignificantTokens w(s);
    Conn& c = *s.conn;
    size_t k = 2;
    const bool all = w.word(k) == "ALL";
    std::vector<Named> named;
    if (all) {
        ++k;
    } else {
        while (w.is_name(k)) {
            Named n;
            n.at = k;
            n.label = w.object_name(k, c.schema, k);
            named.push_back(std::move(n));
            if (!w.op(k, ','))
                break;
            ++k;
        }
    }
    const std::string mode = w.word(k);
    if ((named.empty() && !all) || (mode != "IMMEDIATE" && mode != "DEFERRED"))
        return fail_at(s, w.pos(k), ora_error(922, ""), err);
    if (k + 1 < w.sig.size())
        return fail_at(s, w.pos(k + 1), ora_error(933), err);
    const bool deferred = mode == "DEFERRED";
    if (all && all_moves_engine_mode(c, deferred))
        return refuse_unimplemented_at(s, w.token(2), err);
    refresh_session_names(c);
    for (const Named& n : named) {
        std::string type;
        bool deferrable = false, initially_deferred = false;
        if (!constraint_row(c, n.label, type, deferrable, initially_deferred))
            return fail_at(s, w.pos(n.at), ora_error(2448), err);
        // Another schema's constraint is the session's to move only on a table it may reach.
        if (n.label.first != acting_user(c)) {
            const std::optional<Stored> found = stored_constraint(c, n.label);
            if (!found || !(sees_object(c, n.label.first, found->table) ||
                            has_object_privilege(c, n.label.first, found->table, "SELECT")))
                return fail_at(s, w.pos(n.at), ora_error(2448), err);
        }
        if (!deferrable && deferred)
            return fail_at(s, w.pos(n.at), ora_error(2447), err);
        // SET CONSTRAINTS can move only what the engine checks through the deferrable call.
        if (deferrable && deferred != initially_deferred) {
            const std::optional<Stored> found = stored_constraint(c, n.label);
            if (!found || !found->con.checked_by_call)
                return refuse_unimplemented_at(s, w.token(n.at), err);
        }
    }
    if (!c.begin_if_needed(err))
        return -1;
    // IMMEDIATE reads the rows of the constraints it names that rows broke while deferred; a
    // broken one leaves every mode as it was.
    auto picked = [&](const Label& label) {
        if (all)
            return true;
        for (const Named& n : named)
            if (n.label == label)
                return true;
        return false;
    };
    if (!deferred) {
        if (ErrorRecord e = first_broken(c, picked); !e.empty()) {
            err = std::move(e);
            return -1;
        }
        std::erase_if(c.deferred_breaks, picked);
    }
    if (all) {
        c.constraints_deferred.clear();
        c.all_constraints_deferred = deferred;
    }
    for (const Named& n : named)
        c.constraints_deferred[n.label] = deferred;
    return 0;
}

} // namespace ocilite
