// Calls: finding the subprograms a name stands for (local, package member, stored standalone,
// schema-qualified), choosing among overloads, binding actuals to formals with defaults and
// named notation, copying OUT values back, package state per session, and the stored units
// a session has parsed.
#include <sqlite3.h>

#include <optional>

#include "conn.h"
#include "deep_stack.h"
#include "owner_synonyms.h"
#include "plsql/parser.h"
#include "plsql/runtime.h"
#include "privileges.h"

namespace ocilite::plsql {
namespace {

// A formal parameter takes its type's NOT NULL and range, not its length, precision or scale:
// a number parameter of an INTEGER subtype keeps 0.66, one of a VARCHAR2(7) subtype any text.
TypeP formal_type(const TypeP& t)
{
    // PLS_INTEGER types and the binary floating types keep their declared form, because replacing
    // them by NUMBER below would lose what sets them apart.
    const bool number = (t->base == Type::Number || t->base == Type::Integer) &&
                        !is_pls_integer_type(*t) && t->name != "BINARY_DOUBLE" &&
                        t->name != "BINARY_FLOAT";
    const bool text = t->base == Type::Varchar || t->base == Type::Char;
    if (!number && !text)
        return t;
    // The type is shared with its other users, so the limits are lifted on a copy.
    auto open = std::make_shared<Type>(*t);
    open->length = -1;
    // An INTEGER base must become NUMBER as well as lose its precision and scale, or the coercion
    // in call_here would still see an integer type.
    if (number) {
        open->base = Type::Number;
        open->name = "NUMBER";
        open->precision = -1;
        open->scale = kScaleNotGiven;
    }
    return open;
}

// The stack a call leaves for the work beneath it that is no call of its own: its statements,
// the engine's, the units it compiles. A call that would leave less is out of stack.
constexpr std::size_t kStackReserve = std::size_t{1} << 20;

struct DepthGuard {
    Session& s;
    explicit DepthGuard(Session& session) : s(session)
    {
        // The test comes before the count goes up. When it raises, the constructor has not
        // finished and the destructor does not run, so an earlier increment would never be taken
        // back.
        if (stack_left() < kStackReserve)
            raise(6500, "PL/SQL: storage error");
        ++s.depth;
    }
    ~DepthGuard() { --s.depth; }
};

// A unit's row with its whole source in one read: a unit replaced within the second keeps its
// DDL time, so only the source tells whether the parse kept of it still holds.
constexpr char kUnitLookup[] =
    "SELECT status, last_ddl_time, (SELECT group_concat(text, '') FROM (SELECT text FROM "
    "plsql_source WHERE owner = ?1 AND name = ?2 AND type = ?3 ORDER BY line)) FROM plsql_units "
    "WHERE owner = ?1 AND name = ?2 AND type = ?3";

// How far a value is from a scalar type, for ranking overloads: 0 is the same kind, 1 or 2 a
// conversion, 5 no match. A number is 0 from NUMBER and 2 from VARCHAR2, while text is 1 from
// NUMBER, so text gives way to a number more readily than the reverse. NULL is equally near to
// every type and does not sway the choice.
int kind_distance(const Type& t, const Value& v)
{
    switch (v.kind) {
    case Value::Null:
        return 0;
    case Value::Num:
        return t.base == Type::Number || t.base == Type::Integer ? 0 : 2;
    case Value::Text:
        return t.base == Type::Varchar || t.base == Type::Char || t.base == Type::Clob ? 0 : 1;
    case Value::Date:
        return t.base == Type::Date || t.base == Type::Timestamp ? 0 : 1;
    case Value::Bool:
        return t.base == Type::Boolean ? 0 : 5;
    case Value::Rec:
        return t.base == Type::Record ? 0 : 5;
    case Value::Coll:
        return t.base == Type::Table ? 0 : 5;
    case Value::Cur:
        return t.base == Type::RefCursor ? 0 : 5;
    }
    return 5;
}

std::string wrong_arguments(const Expr& where, const std::string& name)
{
    return "line " + std::to_string(where.line) + ", column " + std::to_string(where.col) +
           ":\nPLS-00306: wrong number or types of arguments in call to '" + name + "'";
}

} // namespace

// Looks a unit up in the session's cache first and reads the catalog only when the entry may be
// out of date. Gives null when there is no catalog or no such unit, and raises through
// invalid_unit when the unit is there but its status is not VALID or its text does not parse.
std::shared_ptr<Unit> Interp::stored_unit(const std::string& owner, const std::string& name,
                                          const std::string& type)
{
    sqlite3* cat = catalog_of(s_);
    if (!cat)
        return nullptr;
    std::string key = owner + "." + name + "." + type;
    const CheckedBlocks& blocks = s_.blocks;
    // A block run as checked read no stamp: reading it costs less than the catalog's lookup,
    // which a script's DBMS_OUTPUT reader would make after every statement.
    const CatalogStamp stamp =
        blocks.stamp_read_in == s_.generation ? blocks.stamp : catalog_stamp(s_, cat);
    auto it = s_.units.find(key);
    // A unit whose text failed to parse is read again, to report it again.
    auto unchanged = [&](const CachedUnit& cu) {
        return cu.stamp == stamp && (cu.unit || cu.status != "VALID");
    };
    // An entry holds without a new read if it was checked in this generation, or if the catalog's
    // stamp is still the one it was read under.
    if (it != s_.units.end() && (it->second.checked == s_.generation || unchanged(it->second))) {
        // An empty status marks an entry that remembers a name not found.
        if (it->second.status.empty())
            return nullptr;
        return it->second.status == "VALID" ? it->second.unit : invalid_unit(owner, name);
    }
    // The reference ties the prepared statement to the session, so it is compiled once and then
    // only bound, stepped and reset.
    sqlite3_stmt*& st = s_.unit_lookup;
    if (!st && sqlite3_prepare_v2(cat, kUnitLookup, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        return nullptr;
    }
    sqlite3_bind_text(st, 1, owner.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, type.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    auto column = [&](int i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    std::string status = found ? column(0) : "";
    std::string ddl = found ? column(1) : "";
    std::string source = found ? column(2) : "";
    // The columns were copied into strings first, because the pointers SQLite hands out do not
    // outlive the reset. Resetting here also frees the shared statement before anything below can
    // raise.
    sqlite3_reset(st);
    CachedUnit& cu = s_.units[key];
    if (!found) {
        // Remembered for this call too: most names looked up here are SQL functions.
        cu = CachedUnit{};
        cu.checked = s_.generation;
        cu.stamp = stamp;
        return nullptr;
    }
    cu.checked = s_.generation;
    cu.stamp = stamp;
    // Only the stamp moved, not this unit, so the same parse is handed out again. The pointer
    // itself matters: package() compares it, and a fresh parse of unchanged text would throw away
    // the package's variables.
    if (cu.unit && cu.ddl_time == ddl && cu.status == status && cu.source == source)
        return status == "VALID" ? cu.unit : invalid_unit(owner, name);
    // The entry is brought up to date before anything can raise, so a unit that is invalid or does
    // not parse leaves its new status and source with no old parse beside them.
    cu.ddl_time = ddl;
    cu.status = status;
    cu.source = source;
    cu.unit.reset();
    if (status != "VALID")
        invalid_unit(owner, name);
    std::vector<CompileError> errors;
    std::shared_ptr<Unit> u = parse_stored(source, owner, errors);
    if (!errors.empty())
        invalid_unit(owner, name);
    // definer_of decides from owner and type whose rights the unit runs with, so both must be set
    // before the unit is handed out.
    u->owner = owner;
    if (u->type.empty())
        u->type = type;
    cu.unit = u;
    return u;
}

// Ends by raising. The return type only lets it stand beside a unit in stored_unit's conditional
// returns. The line reported is that of the innermost running frame, or 1 when nothing is running.
std::shared_ptr<Unit> Interp::invalid_unit(const std::string& owner, const std::string& name)
{
    const Frame* f = frames.empty() ? nullptr : &frames.back();
    raise(6550, "line " + std::to_string(f ? unit_line(f->unit, f->line) : 1) +
                    ", column 1:\nPLS-00905: object " + owner + "." + name + " is invalid");
}

// A Callee holds plain pointers into its unit. Should the cache replace the unit while it is
// running, this list still keeps the old parse alive; a unit already in it is not added twice.
void Interp::hold(const std::shared_ptr<Unit>& u)
{
    if (std::find(held_.begin(), held_.end(), u) == held_.end())
        held_.push_back(u);
}

// Gives the session's state of a package, building it on first use: the specification's
// declarations, then the body's, then the body's initialization block. With must_exist false a
// missing specification gives null, which lets find_callees try another reading of the name.
PackageState* Interp::package(const std::string& owner, const std::string& name, bool must_exist)
{
    std::shared_ptr<Unit> spec = stored_unit(owner, name, "PACKAGE");
    if (!spec) {
        if (must_exist)
            raise(6508, "PL/SQL: could not find program unit being called");
        return nullptr;
    }
    std::shared_ptr<Unit> body = stored_unit(owner, name, "PACKAGE BODY");
    std::string key = owner + "." + name;
    auto& st = s_.packages[key];
    // Compared by pointer: a specification or body that was parsed again means new state, with its
    // variables set afresh.
    if (st && st->spec == spec && st->body == body)
        return st.get();
    // Frames of this call may still run in the state being replaced.
    if (st)
        held_packages_.push_back(st);
    // The state is entered in the session's map before its declarations run, so code in them or in
    // the initialization block that names the package again finds this state instead of starting a
    // second one.
    st = std::make_shared<PackageState>();
    st->spec = spec;
    st->body = body;
    st->scope = std::make_unique<Scope>();
    st->scope->package = st.get();
    st->scope->package_name = key;
    // st refers to the map's own slot, which nested calls made while declaring may replace or
    // erase. This second owner keeps the state in place until the end.
    std::shared_ptr<PackageState> keep = st;
    // Taken before the declarations, since their initial values already run as the package's
    // definer.
    DefinerRights rights(s_.conn, definer_of(spec.get()));
    frames.push_back({spec.get(), 1});
    try {
        // Both parts are declared into one scope, the specification first, so that the body's
        // declarations can use what it declares.
        declare(spec->decls, *keep->scope);
        if (body) {
            frames.back().unit = body.get();
            declare(body->decls, *keep->scope);
            if (body->init)
                run_block(*body->init, *keep->scope);
        }
    } catch (RuntimeError& e) {
        note_frame(e);
        frames.pop_back();
        // A package whose initialization failed is forgotten, so the next use starts it from the
        // beginning rather than finding it half built.
        s_.packages.erase(key);
        throw;
    }
    frames.pop_back();
    return keep.get();
}

// Tries the readings of a dotted name in turn and stops at the first that yields subprograms:
// enclosing scopes, the running schema's package member, its standalone unit, a synonym, then a
// leading schema name. used is set to the number of name parts taken, so the argument list, if
// there is one, is at parts[used]. For PKG.P(1) that is 2.
bool Interp::find_callees(const Expr& e, size_t& used, Scope& sc, std::vector<Callee>& out)
{
    const auto& parts = e.parts;
    const std::string& head = parts[0].name;
    // The nearest scope with a match ends the search: overloads are gathered from that one scope,
    // and they hide those of the same name further out. A subprogram without a body is a mere
    // declaration and is passed over.
    for (Scope* s = &sc; s; s = s->parent) {
        for (const auto& [sub, decl_scope] : s->subs)
            if (sub->name == head && sub->body)
                out.push_back({sub, decl_scope, s->package_name, sub->unit});
        if (!out.empty()) {
            used = 1;
            return true;
        }
    }
    const std::string& own = running_schema();
    auto callable = [&](const std::string& owner, const std::string& name) {
        return may_execute(owner, name);
    };
    auto from_package = [&](const std::string& owner, const std::string& pkg,
                            const std::string& member) {
        // The privilege is asked for first, because package() may run the package's initialization
        // block.
        if (!callable(owner, pkg))
            return false;
        PackageState* p = package(owner, pkg, false);
        if (!p)
            return false;
        bool declared = false;
        for (const auto& [sub, decl_scope] : p->scope->subs) {
            if (sub->name != member)
                continue;
            declared = true;
            if (sub->body)
                out.push_back({sub, decl_scope, owner + "." + pkg, sub->unit});
        }
        // The member is declared but nothing implements it. That is an error and not a reason to
        // go on, or the name could end up at some other object.
        if (declared && out.empty())
            raise(6508, "PL/SQL: could not find program unit being called: \"" + owner + "." + pkg +
                            "\"");
        return declared;
    };
    auto standalone = [&](const std::string& owner, const std::string& name) {
        if (!callable(owner, name))
            return false;
        for (const char* type : {"PROCEDURE", "FUNCTION"})
            if (std::shared_ptr<Unit> u = stored_unit(owner, name, type)) {
                // The Callee keeps a bare pointer to the unit, so the unit is held for as long as
                // the call may need it.
                hold(u);
                out.push_back({u->sub, nullptr, "", u.get()});
                return true;
            }
        return false;
    };
    // OWNER.S where S is a private synonym of OWNER's for a subprogram or package; the grant
    // needed is on the target.
    auto through_synonym = [&](const std::string& owner, const std::string& name,
                               const std::string* member) {
        // Works on copies that follow_synonyms turns into the target, so the privilege test in
        // from_package or standalone looks at the target's owner and name.
        std::string target_owner = owner, target = name;
        if (!follow_synonyms(s_.conn, target_owner, target))
            return false;
        return member ? from_package(target_owner, target, *member)
                      : standalone(target_owner, target);
    };
    // PKG.MEMBER comes before a standalone unit called PKG. A first part followed directly by an
    // argument list, as in P(1), cannot be a package.
    if (parts.size() >= 2 && !parts[1].call && from_package(own, head, parts[1].name)) {
        used = 2;
        return true;
    }
    if (standalone(own, head)) {
        used = 1;
        return true;
    }
    // A private or public synonym for a subprogram or a package.
    if (std::string owner, target = head; follow_unqualified_synonym(s_.conn, own, owner, target)) {
        if (parts.size() >= 2 && !parts[1].call && from_package(owner, target, parts[1].name)) {
            used = 2;
            return true;
        }
        if (standalone(owner, target)) {
            used = 1;
            return true;
        }
    }
    // Here the first part is read as another schema. The three-part reading is tried first, as
    // OWNER.P alone would leave a part over.
    if (parts.size() >= 2 && !parts[1].call && head != own) {
        if (parts.size() >= 3 && !parts[2].call &&
            (from_package(head, parts[1].name, parts[2].name) ||
             through_synonym(head, parts[1].name, &parts[2].name))) {
            used = 3;
            return true;
        }
        if (standalone(head, parts[1].name) || through_synonym(head, parts[1].name, nullptr)) {
            used = 2;
            return true;
        }
    }
    // The running schema named outright, as in HR.PKG.P while HR is running. The branch above
    // leaves this case out.
    if (parts.size() >= 3 && head == own && !parts[1].call && !parts[2].call &&
        from_package(own, parts[1].name, parts[2].name)) {
        used = 3;
        return true;
    }
    if (parts.size() >= 2 && head == own && !parts[1].call && standalone(own, parts[1].name)) {
        used = 2;
        return true;
    }
    return false;
}

// Hands out a copy of the value, for reading. Code that has to change the variable takes its slot
// from package_var_slot.
bool Interp::package_variable(const Expr& e, Scope& sc, Value& out, size_t& used)
{
    Var* v = package_var_slot(e, sc, used);
    if (!v)
        return false;
    out = v->value;
    return true;
}

// Tries PKG.VAR in the running schema, then through a synonym, then OWNER.PKG.VAR, and sets used
// to 2 or 3 on success. Finding the variable may initialize the package. The slot belongs to the
// package's state and is gone once that state is.
Var* Interp::package_var_slot(const Expr& e, Scope&, size_t& used)
{
    const auto& parts = e.parts;
    if (parts.size() < 2 || parts[1].call)
        return nullptr;
    const std::string& own = running_schema();
    if (PackageState* p = package(own, parts[0].name, false))
        if (Var* v = p->scope->find_var(parts[1].name)) {
            used = 2;
            return v;
        }
    // PKG.VAR through a private or public synonym for the package.
    if (std::string owner, pkg = parts[0].name;
        follow_unqualified_synonym(s_.conn, own, owner, pkg) && may_execute(owner, pkg))
        if (PackageState* p = package(owner, pkg, false))
            if (Var* v = p->scope->find_var(parts[1].name)) {
                used = 2;
                return v;
            }
    if (parts.size() < 3 || parts[2].call)
        return nullptr;
    // OWNER.PKG.VAR, PKG maybe OWNER's private synonym: another schema's package needs EXECUTE.
    std::string owner = parts[0].name, pkg = parts[1].name;
    PackageState* p = may_execute(owner, pkg) ? package(owner, pkg, false) : nullptr;
    // The privilege is asked for again because owner and pkg now name the synonym's target.
    if (!p && follow_synonyms(s_.conn, owner, pkg) && may_execute(owner, pkg))
        p = package(owner, pkg, false);
    if (Var* v = p ? p->scope->find_var(parts[2].name) : nullptr) {
        used = 3;
        return v;
    }
    return nullptr;
}

// The running schema's objects and those of SYS need no grant here; for others the EXECUTE
// privilege on that one object decides.
bool Interp::may_execute(const std::string& owner, const std::string& name)
{
    if (owner == running_schema() || owner == "SYS")
        return true;
    // Grants made since the session's last statement count.
    refresh_session_names(s_.conn);
    return has_object_privilege(s_.conn, owner, name, "EXECUTE");
}

bool Interp::own_package(const std::string& name)
{
    // SYS's own are the supplied ones.
    const std::string& owner = running_schema();
    if (owner == "SYS")
        return false;
    try {
        return stored_unit(owner, name, "PACKAGE") != nullptr;
    } catch (const RuntimeError&) {
        return true; // an invalid one: calling it reports why
    }
}

// A scalar formal is ranked by kind_distance. For others a value with no known declaration counts
// 1, between a match (0) and another declaration (5), so it neither wins nor rules out an overload
// by itself.
int Interp::declared_distance(const Callee& c, const TypeSpec& formal, const Value& v)
{
    if (TypeP t = sql_type(formal))
        return kind_distance(*t, v);
    const Type* own = type_made_as(v);
    if (!own || !own->origin)
        return 1;
    // A record or collection matches only the overload of its own declaration.
    Scope declared;
    // The formal's type name is resolved from the scope where the subprogram was declared, not
    // from the caller's, where the same name may stand for another type.
    declared.parent = c.scope;
    return fits_declared_type(v, *resolve_type(formal, declared)) ? 0 : 5;
}

namespace {

// The parameter an argument fills: the one it names, else the next by position (pos).
size_t parameter_of(const std::vector<Param>& params, const Arg& a, size_t& pos)
{
    // A name that matches no parameter would leave the position here. The callers pass only
    // subprograms that arguments_fit has accepted, so their names do match.
    size_t idx = pos;
    if (a.name.empty())
        ++pos;
    else
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == a.name)
                idx = i;
    return idx;
}

// Whether args fill params from first (after SELF when self): no argument by position past the
// last, every name a parameter's, and every parameter left out one with a default.
bool arguments_fit(const std::vector<Param>& params, const std::vector<Arg>* args, size_t first,
                   bool self)
{
    std::vector<bool> given(params.size(), false);
    // An object needs a first parameter to take it, so a subprogram without parameters cannot fit
    // when self is given.
    bool ok = params.size() >= first;
    if (self && ok)
        given[0] = true;
    // Named arguments do not move the position. With parameters a and b, P(b => 1, 2) still puts 2
    // into a.
    size_t pos = first;
    if (args)
        for (const Arg& a : *args) {
            if (a.name.empty()) {
                if (pos >= params.size()) {
                    ok = false;
                    break;
                }
                given[pos++] = true;
                continue;
            }
            bool named = false;
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].name == a.name) {
                    given[i] = true;
                    named = true;
                }
            ok = ok && named;
        }
    for (size_t i = 0; ok && i < params.size(); ++i)
        if (!given[i] && !params[i].def)
            ok = false;
    return ok;
}

} // namespace

// Adds up declared_distance over the arguments and takes the lowest sum. For a call with the
// number 5, P(NUMBER) scores 0 and P(VARCHAR2) scores 2. Needs at least one candidate in fit, and
// a value for each argument.
const Interp::Callee* Interp::closest_overload(const std::vector<const Callee*>& fit,
                                               const std::vector<Arg>* args,
                                               const std::vector<std::optional<Value>>& values,
                                               size_t first)
{
    const Callee* best = fit.front();
    int best_score = 1 << 30;
    for (const Callee* c : fit) {
        int score = 0;
        size_t pos = first;
        for (size_t k = 0; args && k < args->size(); ++k) {
            const size_t idx = parameter_of(c->sub->params, (*args)[k], pos);
            score += declared_distance(*c, c->sub->params[idx].type, *values[k]);
        }
        // Strictly less, so on a tie the candidate listed first stays.
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

// Narrows the candidates by kind and argument list, evaluates the arguments, picks an overload by
// their values, runs it and copies the OUT values back. want_value tells a function call in an
// expression from a statement. With self given, that object fills the first parameter and the
// written arguments start at the second.
Value Interp::invoke(const std::vector<Callee>& candidates, const std::vector<Arg>* args, Scope& sc,
                     const Expr& where, bool want_value, Value* self)
{
    const size_t first = self ? 1 : 0;
    std::vector<const Callee*> fit;
    std::string shown = candidates.front().sub->name;
    for (const Callee& c : candidates)
        if (c.sub->function == want_value && arguments_fit(c.sub->params, args, first, self))
            fit.push_back(&c);
    if (fit.empty()) {
        bool other_kind = false;
        for (const Callee& c : candidates)
            other_kind = other_kind || c.sub->function != want_value;
        // The message about the wrong kind is kept for a lone candidate. With several, the general
        // one about wrong arguments is raised.
        if (other_kind && candidates.size() == 1)
            raise_at(where.line, where.col,
                     "PLS-00" +
                         (want_value ? std::string("222: no function with name '")
                                     : std::string("221: '")) +
                         shown +
                         (want_value ? "' exists in this scope"
                                     : "' is not a procedure or is undefined"));
        raise(6550, wrong_arguments(where, shown));
    }
    // Each argument is evaluated once, in the order written, before the overload is chosen. The
    // choice needs the values, and evaluating again for the call would repeat side effects.
    std::vector<std::optional<Value>> values;
    if (args)
        for (const Arg& a : *args)
            values.push_back(eval(*a.value, sc));
    const Callee* best = fit.size() > 1 ? closest_overload(fit, args, values, first) : fit.front();
    const auto& params = best->sub->params;
    // Both lists go by parameter, not by argument. A null entry in actual is a parameter left to
    // its default, which has nothing to copy back to.
    std::vector<const Expr*> actual(params.size(), nullptr);
    std::vector<std::optional<Value>> in(params.size());
    size_t pos = first;
    if (self)
        in[0] = *self;
    if (args)
        for (size_t k = 0; k < args->size(); ++k) {
            const size_t idx = parameter_of(params, (*args)[k], pos);
            actual[idx] = (*args)[k].value.get();
            in[idx] = values[k];
        }
    // A record or collection of another declaration fits no parameter, however alike.
    for (size_t i = 0; i < params.size(); ++i) {
        const Type* own = in[i] ? type_made_as(*in[i]) : nullptr;
        if (!own || !own->origin)
            continue;
        Scope declared;
        declared.parent = best->scope;
        if (!fits_declared_type(*in[i], *resolve_type(params[i].type, declared)))
            raise(6550, wrong_arguments(where, shown));
    }
    std::vector<Value> outs;
    Value result = call_with(*best, in, &outs);
    // A method whose SELF is OUT or IN OUT may have changed the object, so the caller's copy is
    // replaced.
    if (self && params[0].out)
        *self = outs[0];
    // Reached only when the call returned normally: if the subprogram raises, the caller's
    // variables keep their values.
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].out && actual[i])
            assign(*actual[i], outs[i], sc);
    return result;
}

// For calls that come with values and no expressions: they fill the parameters by position, the
// rest must have defaults, and OUT values are dropped as there is nowhere to put them.
Value Interp::invoke_values(const Callee& c, const std::vector<Value>& args)
{
    std::vector<std::optional<Value>> in(c.sub->params.size());
    if (args.size() > in.size())
        raise(6553, "PLS-306: wrong number or types of arguments in call to '" + c.sub->name + "'");
    for (size_t i = 0; i < args.size(); ++i)
        in[i] = args[i];
    for (size_t i = args.size(); i < in.size(); ++i)
        if (!c.sub->params[i].def)
            raise(6553,
                  "PLS-306: wrong number or types of arguments in call to '" + c.sub->name + "'");
    return call_with(c, in, nullptr);
}

// Looks in the type's own body first and then in those of its supertypes, stopping at the first
// that has the method. A subtype's version thus hides the inherited one, and a type without a body
// is passed over. member chooses between MEMBER and static methods.
std::vector<Interp::Callee> Interp::type_methods(const Type& t, const std::string& name,
                                                 bool member)
{
    std::vector<std::string> chain{t.object_name};
    chain.insert(chain.end(), t.supertypes.begin(), t.supertypes.end());
    std::vector<Callee> out;
    for (const std::string& full : chain) {
        // The names are OWNER.TYPE and are split at the first dot.
        const auto dot = full.find('.');
        std::shared_ptr<Unit> u =
            stored_unit(full.substr(0, dot), full.substr(dot + 1), "TYPE BODY");
        if (!u)
            continue;
        hold(u);
        for (const Decl& d : u->decls)
            if (d.kind == Decl::Subprog && d.sub && d.sub->name == name && d.sub->member == member)
                out.push_back(Callee{d.sub, nullptr, {}, u.get()});
        if (!out.empty())
            break;
    }
    return out;
}

// SELF counts only when it holds a record of a named object type, so a plain variable that happens
// to be called SELF gives null.
Var* Interp::self_object(Scope& sc)
{
    Var* self = lookup_var(sc, "SELF");
    return self && self->value.kind == Value::Rec && self->value.rec && self->value.rec->type &&
                   !self->value.rec->type->object_name.empty()
               ? self
               : nullptr;
}

Var* Interp::self_holding(Scope& sc, const std::string& attribute)
{
    Var* self = self_object(sc);
    return self && self->value.rec->field(attribute) ? self : nullptr;
}

// Runs the call if it is a method of an object and returns false if it is not, which lets
// call_statement report the name as undeclared.
bool Interp::method_statement(const Expr& call, Scope& sc)
{
    const auto& parts = call.parts;
    const size_t last = parts.size() - 1;
    // The place of the method's name. O.M(1) has the parts O, M and the argument list, so m is 1;
    // O.M without arguments gives 1 as well.
    const size_t m = parts[last].call ? last - 1 : last;
    if (parts[m].call)
        return false;
    const std::vector<Arg>* args = parts[last].call ? &parts[last].args : nullptr;
    if (m == 0 && !parts[0].call) {
        // Inside a MEMBER subprogram, a member procedure called without SELF.
        Var* self = self_object(sc);
        if (!self)
            return false;
        std::vector<Callee> members = type_methods(*self->value.rec->type, parts[0].name, true);
        if (members.empty())
            return false;
        // Passes the caller's own SELF by pointer, so a change the inner method makes shows in the
        // outer one.
        invoke(members, args, sc, call, false, &self->value);
        return true;
    }
    // A variable hides a type of the same name, so TYPE_T.METHOD is read as a static call only
    // when no such variable is in sight.
    if (m == 1 && !lookup_var(sc, parts[0].name)) {
        if (TypeP t = schema_object_type(parts[0].name)) {
            std::vector<Callee> statics = type_methods(*t, parts[1].name, false);
            if (statics.empty())
                return false;
            invoke(statics, args, sc, call, false);
            return true;
        }
    }
    // TYPE_T(args).method: a member procedure of the object just constructed.
    if (m == 2 && parts[1].call && !lookup_var(sc, parts[0].name))
        if (TypeP t = schema_object_type(parts[0].name); t && t->base != Type::Table) {
            std::vector<Callee> members = type_methods(*t, parts[2].name, true);
            if (members.empty())
                return false;
            // The new object lives only for this statement; what the method changes in it is gone
            // afterwards.
            Value made = construct_object(t, parts[1].args, sc);
            invoke(members, args, sc, call, false, &made);
            return true;
        }
    TypeP type;
    Value* slot = assignable(call, m, sc, type);
    if (!slot || slot->kind != Value::Rec || !slot->rec || !slot->rec->type ||
        slot->rec->type->object_name.empty())
        return false;
    std::vector<Callee> members = type_methods(*slot->rec->type, parts[m].name, true);
    if (members.empty())
        return false;
    // Tested after the method was found, so a NULL object gives this error only for a method its
    // type really has.
    if (slot->is_null())
        raise(30625, "method dispatch on NULL SELF argument is disallowed");
    invoke(members, args, sc, call, false, slot);
    return true;
}

// The schema whose rights a unit runs with. Empty means that it runs with its caller's: an
// anonymous block, a unit with AUTHID CURRENT_USER, or a kind not listed here.
std::string definer_of(const Unit* u)
{
    if (!u || u->authid == "CURRENT_USER")
        return {};
    const std::string& t = u->type;
    bool stored = t == "PROCEDURE" || t == "FUNCTION" || t == "PACKAGE" || t == "PACKAGE BODY" ||
                  t == "TRIGGER" || t == "TYPE BODY";
    return stored ? u->owner : std::string();
}

const std::string& Interp::running_schema() const
{
    // Goes from the innermost frame outwards to the first unit with a definer. If A.P has
    // definer's rights and calls B.Q, which has its caller's, names inside Q are looked up in A.
    // With no such frame the connection's schema applies.
    for (auto f = frames.rbegin(); f != frames.rend(); ++f)
        if (!definer_of(f->unit).empty())
            return f->unit->owner;
    return s_.conn.schema;
}

Value Interp::call_with(const Callee& c, const std::vector<std::optional<Value>>& in,
                        std::vector<Value>* outs)
{
    // Deep recursion goes on on a stack with room for thousands of calls.
    Value result;
    run_with_room([&] { result = call_here(c, in, outs); });
    return result;
}

// Runs one subprogram: checks the stack, takes on its rights, builds a scope with the parameters
// as variables, runs the body and hands back the result. in has one entry per parameter, empty
// where the default is to be used.
Value Interp::call_here(const Callee& c, const std::vector<std::optional<Value>>& in,
                        std::vector<Value>* outs)
{
    DepthGuard depth(s_);
    check_break();
    // Taken before the parameters are set up, so defaults are evaluated with the callee's rights
    // as well.
    DefinerRights rights(s_.conn, definer_of(c.unit));
    const Subprogram& sub = *c.sub;
    // Inside it, the subprogram's name qualifies its parameters and declarations, nearer than
    // a block label of the same name outside.
    Scope callee;
    callee.parent = c.scope;
    callee.label = sub.name;
    frames.push_back({c.unit, sub.line});
    Flow flow;
    Value result;
    try {
        // Parameters are added in declaration order, so a default can refer to an earlier
        // parameter and invoke can find outs by the parameter's index.
        for (size_t i = 0; i < sub.params.size(); ++i) {
            const Param& p = sub.params[i];
            Var v;
            v.name = p.name;
            v.type = formal_type(resolve_type(p.type, callee));
            // For a pure OUT parameter the actual's value is ignored: it starts from its type's
            // initial value, whatever the caller's variable holds.
            if (in[i] && p.in)
                v.value = coerce(*in[i], *v.type, nls());
            else if (!in[i] && p.def)
                v.value = coerce(eval(*p.def, callee), *v.type, nls());
            else
                v.value = initial_value(v.type);
            // Makes an IN parameter read-only inside the body.
            v.constant = !p.out;
            callee.vars.push_back(std::move(v));
        }
        flow = run_block(*sub.body, callee, &sub.name);
        if (sub.function) {
            // A body that runs to its end without RETURN leaves return_value unset by this call,
            // so it must not be read.
            if (flow != Flow::Return)
                raise(6503, "PL/SQL: Function returned without value");
            // Unlike the formals, the result is coerced to the return type as resolved, without
            // going through formal_type.
            result = coerce(return_value, *resolve_type(sub.ret, callee), nls());
        }
    } catch (RuntimeError& e) {
        // The frame is noted while it is still on the stack, and popped before the error goes on
        // to the caller.
        note_frame(e);
        frames.pop_back();
        throw;
    }
    frames.pop_back();
    // Values of IN parameters are included too, which keeps the positions equal to those of the
    // parameters.
    if (outs)
        for (const Var& v : callee.vars)
            outs->push_back(v.value);
    return result;
}

// Tries the meanings of a call statement in a fixed order: a changing collection method, a
// built-in package member, a subprogram in scope or stored, a plain built-in, and last an object's
// method. A subprogram of the user's thus hides a plain built-in of the same name.
void Interp::call_statement(const Expr& call, Scope& sc)
{
    const auto& parts = call.parts;
    if (call.kind == Expr::Name && parts.size() >= 2) {
        // Collection methods that change the collection.
        size_t last = parts.size() - 1;
        size_t m = parts[last].call ? last - 1 : last;
        const std::string& method = parts[m].name;
        TypeP type;
        Value* slot = nullptr;
        if (!parts[m].call && (method == "DELETE" || method == "EXTEND" || method == "TRIM"))
            slot = assignable(call, m, sc, type);
        // A slot that is no collection falls through, so a name such as PKG.DELETE can still be
        // found as a procedure.
        if (slot && slot->kind == Value::Coll) {
            std::vector<Value> args;
            if (parts[last].call)
                for (const Arg& a : parts[last].args)
                    args.push_back(eval(*a.value, sc));
            // A collection variable that was never initialized has the kind but no contents.
            if (!slot->coll)
                raise(6531, "Reference to uninitialized collection");
            collection_method(*slot->coll, method, args);
            return;
        }
    }
    if (call.kind == Expr::Name) {
        Value ignored;
        if (builtin_member(call, sc, ignored))
            return;
        size_t used = 0;
        std::vector<Callee> callees;
        if (find_callees(call, used, sc, callees)) {
            const std::vector<Arg>* args =
                used < parts.size() && parts[used].call ? &parts[used].args : nullptr;
            invoke(callees, args, sc, call, false);
            return;
        }
        // A plain built-in is one name with at most an argument list, hence no more than two
        // parts.
        if (parts.size() <= 2 &&
            builtin_call("", parts[0].name, parts.size() > 1 ? &parts[1].args : nullptr, sc, call,
                         ignored))
            return;
        if (method_statement(call, sc))
            return;
    }
    raise_undeclared(call, call.kind == Expr::Name ? call.parts[0].name : call.str);
}

// DELETE takes none, one or two arguments, EXTEND likewise, TRIM at most one; more are refused
// before the collection is touched.
void Interp::collection_method(Collection& c, const std::string& method,
                               const std::vector<Value>& args)
{
    if (args.size() > 2 || (method == "TRIM" && args.size() > 1))
        wrong_collection_method(method);
    if (method == "DELETE") {
        if (args.empty()) {
            c.erase_all();
            return;
        }
        Value from = key_of(c, args[0], nls());
        // One key is deleted as a range from itself to itself: DELETE(3) works as DELETE(3, 3).
        c.erase(from, args.size() > 1 ? key_of(c, args[1], nls()) : from);
        return;
    }
    // EXTEND and TRIM without an argument work on one element.
    long long n = args.empty() ? 1 : to_whole(args[0]);
    if (method == "TRIM") {
        c.trim(n);
        return;
    }
    TypeP elem = c.type->elem ? c.type->elem : scalar_type(Type::Any);
    Value fill = initial_value(elem);
    // EXTEND(2, 1) appends two copies of element 1. The element is read before the collection
    // grows, so the value copied is the one it had beforehand.
    if (args.size() == 2)
        fill = c.at(key_of(c, args[1], nls()));
    c.extend(n, fill);
}

// The way in for functions called from SQL. Without a member the name is a standalone function;
// with one it is first taken as an object type and otherwise as a package. The overload is then
// chosen from the values alone, as there are no argument names.
Value Interp::call_stored_function(const std::string& owner, const std::string& name,
                                   const std::string& member, const std::vector<Value>& args)
{
    std::vector<Callee> callees;
    if (member.empty()) {
        std::shared_ptr<Unit> u = stored_unit(owner, name, "FUNCTION");
        if (!u)
            raise(904, "\"" + name + "\": invalid identifier");
        hold(u);
        callees.push_back({u->sub, nullptr, "", u.get()});
    } else if (TypeP t = schema_type(s_.conn, owner, name, schema_types_)) {
        // A method called from SQL: a MEMBER one takes the object first, and gives NULL for a
        // NULL object without running, as SQL calls it.
        const Value* self = args.empty() ? nullptr : &args[0];
        const bool on_object = self && self->kind == Value::Rec && self->rec;
        if (self && self->is_null() && !type_methods(*t, member, true).empty())
            return {};
        // Member methods are looked up in the object's own type, so a subtype's version runs even
        // when the call names the supertype. Static ones come from the type named.
        callees = type_methods(on_object ? *self->rec->type : *t, member, true);
        for (Callee& c : type_methods(*t, member, false))
            callees.push_back(std::move(c));
        if (callees.empty())
            raise(904, "\"" + name + "\".\"" + member + "\": invalid identifier");
    } else {
        PackageState* p = package(owner, name, true);
        // Only functions with a body qualify, so procedures of the same name are left out before
        // the arguments are compared.
        for (const auto& [sub, decl_scope] : p->scope->subs)
            if (sub->name == member && sub->body && sub->function)
                callees.push_back({sub, decl_scope, owner + "." + name, sub->unit});
        if (callees.empty())
            raise(904, "\"" + name + "\".\"" + member + "\": invalid identifier");
    }
    const Callee* best = nullptr;
    for (const Callee& c : callees) {
        size_t required = 0;
        for (const Param& p : c.sub->params)
            required += p.def ? 0 : 1;
        // The count must lie between the parameters without a default and the whole list: F(a, b
        // DEFAULT 1) takes one or two values.
        if (args.size() >= required && args.size() <= c.sub->params.size()) {
            if (!best)
                best = &c;
            else {
                // Both candidates are scored against the same values, and the newcomer wins only
                // with a lower sum. A parameter that is not of a scalar type counts 1 on either
                // side.
                int a = 0, b = 0;
                for (size_t i = 0; i < args.size(); ++i) {
                    TypeP ta = sql_type(c.sub->params[i].type);
                    TypeP tb = sql_type(best->sub->params[i].type);
                    a += ta ? kind_distance(*ta, args[i]) : 1;
                    b += tb ? kind_distance(*tb, args[i]) : 1;
                }
                if (a < b)
                    best = &c;
            }
        }
    }
    if (!best)
        raise(6553, "PLS-306: wrong number or types of arguments in call to '" +
                        (member.empty() ? name : member) + "'");
    return invoke_values(*best, args);
}

} // namespace ocilite::plsql
