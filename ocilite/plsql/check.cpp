// Name checks before a unit runs or is stored. Names are looked up in the enclosing blocks,
// the unit's package, the stored units of the schema and the names the language itself
// provides; SQL inside the unit is left to run time. A call that reaches a subprogram declared
// here or stored is checked for its arguments' count and record or collection types; other
// calls may be any SQL function, and are left to run time.
#include "plsql/check.h"

#include <cstdint>
#include <map>
#include <set>

#include "conn.h"
#include "object_types.h"
#include "owner_synonyms.h"
#include "plsql/call_types.h"
#include "plsql/runtime.h"
#include "plsql/unit_store.h"

namespace ocilite::plsql {
namespace {

class Checker {
public:
    Checker(Interp& in, const Unit& u, std::vector<CompileError>& errors, CatalogNames* names)
        : in_(in), u_(u), errors_(errors), catalog_(names ? *names : own_catalog_)
    {
    }

    // True when the check consulted the catalog or met SQL, whose meaning the catalog decides.
    bool run()
    {
        push();
        names_.back().insert(u_.name);
        if (u_.type == "PACKAGE BODY") {
            catalog_used_ = true;
            try {
                if (auto spec = in_.stored_unit(u_.owner, u_.name, "PACKAGE"))
                    for (const Decl& d : spec->decls)
                        declare(d);
            } catch (const RuntimeError&) {
            }
        }
        if (u_.type == "TRIGGER") {
            for (const char* n : {"INSERTING", "UPDATING", "DELETING"})
                names_.back().insert(n);
        }
        if (u_.block)
            block(*u_.block, u_.trigger.sections);
        if (u_.sub)
            subprogram(*u_.sub);
        // A body's own declarations may complete its specification's (a cursor's query).
        const bool body = u_.type == "PACKAGE BODY";
        if (body)
            push();
        for (const Decl& d : u_.decls)
            declare(d);
        for (const Decl& d : u_.decls)
            declaration_body(d);
        if (u_.init)
            block(*u_.init);
        if (body)
            pop();
        pop();
        return catalog_used_;
    }

private:
    // What a scope declares beyond its names: the identity of its record and collection
    // types, the type of each variable, and its subprograms with their formals' types.
    struct Typed {
        std::map<std::string, std::string> types, vars;
        std::multimap<std::string, CallCandidate> subs;
        std::set<std::string> scalars; // variables of a built-in scalar type
        // What no statement may assign: constants, IN parameters, a FOR loop's index.
        std::set<std::string> fixed;
        // How often each name other than a subprogram's is declared here: a name declared
        // twice may be declared, but not used.
        std::map<std::string, int> declared;
        std::set<std::string> not_null_subtypes;
    };

    void push()
    {
        names_.emplace_back();
        typed_.emplace_back();
    }
    void pop()
    {
        names_.pop_back();
        typed_.pop_back();
    }
    void add(const std::string& n) { names_.back().insert(n); }
    void add_typed(const std::string& n, const TypeSpec& ts)
    {
        add(n);
        typed_.back().vars[n] = type_identity(ts);
        note_scalar(n, ts);
    }
    void note_scalar(const std::string& n, const TypeSpec& ts)
    {
        if (ts.pct_type || ts.pct_rowtype)
            return;
        TypeP t = sql_type(ts);
        if (t && t->base != Type::Record && t->base != Type::Table && t->base != Type::RefCursor &&
            t->base != Type::Any)
            typed_.back().scalars.insert(n);
    }
    bool scalar_variable(const std::string& n) const
    {
        int at = scope_of(n);
        return at >= 0 && typed_[static_cast<size_t>(at)].scalars.count(n);
    }

    // TABLE() over a variable of a scalar type has no rows to give: the statement is refused as
    // the server compiles it, before anything runs.
    void table_of_scalar(const Sql& q, const Where& stmt)
    {
        const std::vector<Tok>& t = q.unit ? q.unit->toks : u_.toks;
        auto is = [&](size_t k, const char* text) {
            return k < q.end && k < t.size() && t[k].text == text &&
                   (t[k].kind == Tok::Ident || t[k].kind == Tok::Op);
        };
        for (size_t k = q.begin + 1; k + 3 < q.end && k + 3 < t.size(); ++k)
            if (is(k, "TABLE") && (is(k - 1, "FROM") || is(k - 1, "JOIN") || is(k - 1, ",")) &&
                is(k + 1, "(") && t[k + 2].kind == Tok::Ident && is(k + 3, ")") &&
                scalar_variable(t[k + 2].text)) {
                errors_.push_back({t[k + 2].line, t[k + 2].col,
                                   "PL/SQL: ORA-22905: cannot access rows from a non-nested "
                                   "table item"});
                errors_.push_back({stmt.line, stmt.col, "PL/SQL: SQL Statement ignored"});
                return;
            }
    }

    // The innermost scope that declares n, or -1.
    int scope_of(const std::string& n) const
    {
        for (size_t i = names_.size(); i-- > 0;)
            if (names_[i].count(n))
                return static_cast<int>(i);
        return -1;
    }

    bool in_package() const { return u_.type == "PACKAGE" || u_.type == "PACKAGE BODY"; }

    std::string type_identity(const TypeSpec& ts)
    {
        if (ts.pct_type || ts.pct_rowtype)
            return {};
        if (ts.name.find('.') == std::string::npos && !sql_type(ts)) {
            if (int at = scope_of(ts.name); at >= 0) {
                auto it = typed_[static_cast<size_t>(at)].types.find(ts.name);
                return it == typed_[static_cast<size_t>(at)].types.end() ? std::string()
                                                                         : it->second;
            }
        }
        catalog_used_ = true;
        return stored_type_identity(in_, ts, in_.session().conn.schema, {}, nullptr);
    }

    // The type an argument gives, as far as its words tell: literals, variables, the clocks,
    // arithmetic, conditions, CAST and calls whose result type is known; empty leaves it to
    // run time.
    std::string actual_type(const Expr& e)
    {
        static const std::string number = scalar_identity(Type::Number),
                                 date = scalar_identity(Type::Date),
                                 boolean = scalar_identity(Type::Boolean),
                                 text = scalar_identity(Type::Varchar);
        switch (e.kind) {
        case Expr::Num:
            return number;
        case Expr::Bool:
        case Expr::IsNull:
        case Expr::Like:
        case Expr::Between:
        case Expr::In:
            return boolean;
        case Expr::Str:
            return e.flag ? date : text;
        case Expr::Cast:
            if (TypeP t = e.cast ? sql_type(*e.cast) : nullptr)
                return scalar_identity(t->base);
            return {};
        case Expr::Unary:
            if (e.str == "NOT")
                return boolean;
            return (e.str == "-" || e.str == "+") && actual_type(*e.a) == number ? number
                                                                                 : std::string();
        case Expr::Binary: {
            const std::string& o = e.str;
            if (o == "AND" || o == "OR" || o == "=" || o == "<>" || o == "<" || o == ">" ||
                o == "<=" || o == ">=")
                return boolean;
            if (o == "||")
                return text;
            if (o != "+" && o != "-" && o != "*" && o != "/" && o != "**")
                return {};
            const std::string a = actual_type(*e.a), b = actual_type(*e.b);
            if (a == number && b == number)
                return number;
            // A date moved by days; two dates apart are a number or an interval.
            if ((o == "+" && ((a == date && b == number) || (a == number && b == date))) ||
                (o == "-" && a == date && b == number))
                return date;
            return {};
        }
        case Expr::Name:
            break;
        default:
            return {};
        }
        if (e.parts.empty() || e.parts[0].call)
            return {};
        const std::string& head = e.parts[0].name;
        const int at = scope_of(head);
        if (e.parts.size() == 1) {
            if (at >= 0) {
                const auto& vars = typed_[static_cast<size_t>(at)].vars;
                auto it = vars.find(head);
                if (it != vars.end())
                    return it->second;
                return result_type(e);
            }
            return builtin_result(head, false);
        }
        if (e.parts.size() == 2 && e.parts[1].call)
            return at >= 0 ? result_type(e) : builtin_result(head, true);
        return {};
    }

    // What a call of a function declared in scope gives, when all its overloads agree.
    std::string result_type(const Expr& e)
    {
        auto [from, to] = typed_[static_cast<size_t>(scope_of(e.parts[0].name))].subs.equal_range(
            e.parts[0].name);
        std::string result;
        for (auto it = from; it != to; ++it) {
            const Subprogram& sub = *it->second.sub;
            if (!sub.function)
                return {};
            std::string one = type_identity(sub.ret);
            if (one.empty() || (!result.empty() && one != result))
                return {};
            result = one;
        }
        return result;
    }

    // What a stored function of the schema gives.
    std::string stored_result(const std::string& n)
    {
        catalog_used_ = true;
        for (const CallCandidate& c : stored_callees(in_, {n}, in_.session().conn.schema))
            if (c.sub->function)
                return stored_type_identity(in_, c.sub->ret, c.holder->owner, {}, nullptr);
        return {};
    }

    // What a SQL function or clock that nothing here declares gives, where one type is all it
    // can give; a name the schema stores may be its own function, and is left to run time.
    std::string builtin_result(const std::string& n, bool called)
    {
        static const std::set<std::string> kClocks = {"SYSDATE", "CURRENT_DATE", "SYSTIMESTAMP",
                                                      "CURRENT_TIMESTAMP", "LOCALTIMESTAMP"};
        static const std::set<std::string> kDates = {"TO_DATE", "TO_TIMESTAMP", "TO_TIMESTAMP_TZ",
                                                     "ADD_MONTHS", "LAST_DAY", "NEXT_DAY"};
        static const std::set<std::string> kNumbers = {
            "TO_NUMBER", "LENGTH", "INSTR", "ABS",  "MOD",  "CEIL",          "FLOOR",
            "POWER",     "SQRT",   "SIGN",  "EXP",  "LN",   "MONTHS_BETWEEN", "ASCII"};
        static const std::set<std::string> kTexts = {"TO_CHAR", "SUBSTR", "UPPER",  "LOWER",
                                                     "TRIM",    "LTRIM",  "RTRIM",  "LPAD",
                                                     "RPAD",    "REPLACE", "INITCAP", "CHR"};
        if (!called && kClocks.count(n))
            return scalar_identity(Type::Date);
        if (!called)
            return known(n) ? stored_result(n) : std::string();
        if (called && !kDates.count(n) && !kNumbers.count(n) && !kTexts.count(n))
            return known(n) ? stored_result(n) : std::string();
        if (known(n))
            return stored_result(n);
        return kNumbers.count(n)  ? scalar_identity(Type::Number)
               : kTexts.count(n) ? scalar_identity(Type::Varchar)
                                 : scalar_identity(Type::Date);
    }

    // A call whose arguments fit none of the subprograms it may reach is refused before
    // anything runs; a name that reaches nothing known is left to run time.
    void check_call(const Expr& e, bool want_value, const Where& stmt)
    {
        std::vector<std::string> chain;
        const std::vector<Arg>* args = nullptr;
        for (const Part& p : e.parts) {
            if (args)
                return; // a call's result indexed or selected
            if (p.call)
                args = &p.args;
            else
                chain.push_back(p.name);
        }
        if (chain.empty() || chain.size() > 3)
            return;
        std::vector<CallCandidate> candidates;
        if (int at = scope_of(chain[0]); at >= 0) {
            auto [from, to] = typed_[static_cast<size_t>(at)].subs.equal_range(chain[0]);
            if (chain.size() > 1 || from == to)
                return;
            for (auto it = from; it != to; ++it)
                candidates.push_back(it->second);
        } else {
            // Most bare names called are SQL functions, which the catalog has no unit for; a
            // supplied package's members are checked as they are called.
            if ((chain.size() == 1 && !known(chain[0])) || is_builtin_package(chain[0]))
                return;
            catalog_used_ = true;
            candidates = stored_callees(in_, chain, in_.session().conn.schema);
        }
        static const std::vector<Arg> kNone;
        const std::vector<Arg>& given = args ? *args : kNone;
        std::vector<std::string> actuals;
        for (const Arg& a : given)
            actuals.push_back(actual_type(*a.value));
        bool any_kind = false;
        for (const CallCandidate& c : candidates) {
            if (c.sub->function != want_value)
                continue;
            any_kind = true;
            if (call_fits(c, given, actuals)) {
                null_to_not_null(c, given, stmt);
                return;
            }
        }
        if (!any_kind)
            return;
        errors_.push_back({e.line, e.col,
                           "PLS-00306: wrong number or types of arguments in call to '" +
                               chain.back() + "'"});
        errors_.push_back({stmt.line, stmt.col, "PL/SQL: Statement ignored"});
    }

    // NULL written as the argument of a NOT NULL formal (PLS-00567).
    void null_to_not_null(const CallCandidate& c, const std::vector<Arg>& args, const Where& stmt)
    {
        const auto& params = c.sub->params;
        size_t pos = 0;
        for (const Arg& a : args) {
            size_t at = a.name.empty() ? pos++ : params.size();
            for (size_t i = 0; !a.name.empty() && i < params.size(); ++i)
                if (params[i].name == a.name)
                    at = i;
            if (at >= params.size() || a.value->kind != Expr::Null ||
                !not_null_type(params[at].type))
                continue;
            errors_.push_back({a.value->line, a.value->col,
                               "PLS-00567: cannot pass NULL to a NOT NULL constrained formal "
                               "parameter"});
            errors_.push_back({stmt.line, stmt.col, "PL/SQL: Statement ignored"});
            return;
        }
    }

    bool not_null_type(const TypeSpec& ts) const
    {
        if (ts.pct_type || ts.pct_rowtype)
            return false;
        if (ts.name == "NATURALN" || ts.name == "POSITIVEN" || ts.name == "SIMPLE_INTEGER")
            return true;
        int at = scope_of(ts.name);
        return at >= 0 && typed_[static_cast<size_t>(at)].not_null_subtypes.count(ts.name);
    }

    bool known(const std::string& n)
    {
        for (const auto& s : names_)
            if (s.count(n))
                return true;
        if (n == "SQLCODE" || n == "SQLERRM" || n == "SQL" || is_sql_constant(n) ||
            is_builtin_package(n) || n == "SYS" || n == "RAISE_APPLICATION_ERROR" ||
            n == u_.owner || n == in_.session().conn.schema)
            return true;
        if (u_.type == "TRIGGER" && (n == u_.trigger.new_name || n == u_.trigger.old_name))
            return true;
        catalog_used_ = true;
        auto it = catalog_.found.find(n);
        if (it != catalog_.found.end())
            return it->second;
        Session& s = in_.session();
        std::string own = s.conn.schema;
        bool found = false;
        for (const char* type : {"PROCEDURE", "FUNCTION", "PACKAGE", "TYPE"}) {
            std::string status = found ? std::string() : unit_status(s, own, n, type);
            found = found || !status.empty();
            if (status == "INVALID")
                catalog_.invalid.insert(n);
        }
        // Through the session's own catalog handle: a name checked in every block (a SQL
        // function's, say) must not open the catalog each time.
        found = found || schema_exists(s, n) || names_unit_through_synonym(n);
        catalog_.found[n] = found;
        return found;
    }

    bool names_unit_through_synonym(const std::string& n)
    {
        Session& s = in_.session();
        std::string owner, target = n;
        if (!follow_unqualified_synonym(s.conn, s.conn.schema, owner, target))
            return false;
        for (const char* type : {"PROCEDURE", "FUNCTION", "PACKAGE"})
            if (!unit_status(s, owner, target, type).empty())
                return true;
        return false;
    }

    // A stored unit that did not compile: the caller is reported, not run.
    bool invalid(const Expr& e, const std::string& name, const Where& stmt)
    {
        if (!catalog_.invalid.count(name))
            return false;
        errors_.push_back(
            {e.line, e.col,
             "PLS-00905: object " + in_.session().conn.schema + "." + name + " is invalid"});
        errors_.push_back({stmt.line, stmt.col, "PL/SQL: Statement ignored"});
        return true;
    }

    // A name declared twice in the scope that gives it: PLS-00371 where it is used.
    bool ambiguous(const Expr& e, const std::string& name, const Where& stmt)
    {
        int at = scope_of(name);
        if (at < 0)
            return false;
        const auto& declared = typed_[static_cast<size_t>(at)].declared;
        auto it = declared.find(name);
        if (it == declared.end() || it->second < 2)
            return false;
        errors_.push_back(
            {e.line, e.col, "PLS-00371: at most one declaration for '" + name + "' is permitted"});
        errors_.push_back({stmt.line, stmt.col, "PL/SQL: Statement ignored"});
        return true;
    }

    // A target no statement may assign (PLS-00363); true when it may be assigned.
    bool assignable(const Expr& target, const Where& stmt)
    {
        if (target.kind != Expr::Name)
            return true;
        const std::string& head = target.parts[0].name;
        int at = scope_of(head);
        if (at < 0 || !typed_[static_cast<size_t>(at)].fixed.count(head))
            return true;
        std::string written;
        for (const Part& p : target.parts) {
            if (p.call)
                break;
            written += (written.empty() ? "" : ".") + p.name;
        }
        errors_.push_back(
            {target.line, target.col,
             "PLS-00363: expression '" + written + "' cannot be used as an assignment target"});
        errors_.push_back({stmt.line, stmt.col, "PL/SQL: Statement ignored"});
        return false;
    }

    // INTO targets of a SELECT or FETCH: assignable, each declared once.
    void into_targets(const std::vector<ExprP>& into, const Where& stmt)
    {
        for (const ExprP& t : into)
            if (t && t->kind == Expr::Name &&
                (ambiguous(*t, t->parts[0].name, stmt) || !assignable(*t, stmt)))
                return;
    }

    void undeclared(const Expr& e, const std::string& name, const Where& stmt)
    {
        errors_.push_back({e.line, e.col, "PLS-00201: identifier '" + name + "' must be declared"});
        errors_.push_back({stmt.line, stmt.col, "PL/SQL: Statement ignored"});
    }

    void declare(const Decl& d)
    {
        if (d.query)
            catalog_used_ = true;
        if (d.kind == Decl::ExceptionInit)
            return;
        add(d.name);
        Typed& here = typed_.back();
        if (d.kind != Decl::Subprog)
            ++here.declared[d.name];
        if (d.kind == Decl::SubtypeDecl && d.not_null)
            here.not_null_subtypes.insert(d.name);
        if (d.kind == Decl::Var) {
            here.vars[d.name] = type_identity(d.type);
            note_scalar(d.name, d.type);
            if (d.constant)
                here.fixed.insert(d.name);
        }
        if (d.query)
            table_of_scalar(*d.query, d);
        if (d.kind == Decl::RecordType || d.kind == Decl::TableType) {
            // A package's types are the same wherever they are named from; a block's are its own.
            here.types[d.name] = in_package() && names_.size() == 1
                                     ? "P:" + u_.owner + "." + u_.name + "." + d.name
                                     : "L:" + std::to_string(reinterpret_cast<std::uintptr_t>(&d));
        }
        if (d.kind == Decl::Subprog && d.sub) {
            CallCandidate c{d.sub.get(), {}, nullptr};
            for (const Param& p : d.sub->params)
                c.formals.push_back(type_identity(p.type));
            here.subs.emplace(d.name, std::move(c));
        }
    }

    std::string unknown_type(const TypeSpec& ts)
    {
        return plsql_unknown_type_error(in_.session().conn, ts.name);
    }

    // A record's fields and a subprogram's formals each have a name of their own (PLS-00410,
    // at the second of a name).
    template <typename Item> void refuse_duplicate_names(const std::vector<Item>& items)
    {
        std::set<std::string> seen;
        for (const Item& item : items)
            if (!seen.insert(item.name).second)
                errors_.push_back({item.line, item.col,
                                   "PLS-00410: duplicate fields in RECORD,TABLE or argument list "
                                   "are not permitted"});
    }

    void declaration_body(const Decl& d)
    {
        if (d.kind == Decl::RecordType)
            refuse_duplicate_names(d.fields);
        if (d.kind == Decl::Var && !type_known(d.type)) {
            errors_.push_back({d.type.line, d.type.col, unknown_type(d.type)});
            errors_.push_back({d.line, d.col, "PL/SQL: Item ignored"});
            return;
        }
        if (d.kind == Decl::Subprog && d.sub)
            subprogram(*d.sub);
        if (d.kind == Decl::Var && d.init)
            expr(*d.init, d);
    }

    bool type_known(const TypeSpec& ts)
    {
        if (ts.pct_type || ts.pct_rowtype || ts.name.find('.') != std::string::npos)
            catalog_used_ = true;
        return ts.name.empty() || ts.pct_type || ts.pct_rowtype || sql_type(ts) ||
               ts.name.find('.') != std::string::npos || known(ts.name);
    }

    void subprogram(const Subprogram& sp)
    {
        add(sp.name);
        refuse_duplicate_names(sp.params);
        push();
        for (const Param& p : sp.params) {
            add_typed(p.name, p.type);
            if (!p.out)
                typed_.back().fixed.insert(p.name);
            if (!type_known(p.type)) {
                errors_.push_back({p.type.line, p.type.col, unknown_type(p.type)});
                errors_.push_back({0, 0, "PL/SQL: Compilation unit analysis terminated"});
                pop();
                return;
            }
        }
        if (sp.body)
            block(*sp.body);
        pop();
    }

    // sections: a compound trigger's timing points, which see its declarations.
    void block(const Block& b, const std::vector<TriggerSection>& sections = {})
    {
        push();
        if (!b.label.empty())
            add(b.label);
        for (const Decl& d : b.decls)
            declare(d);
        for (const Decl& d : b.decls)
            declaration_body(d);
        for (const auto& s : sections)
            block(*s.body);
        statements(b.body);
        for (const Handler& h : b.handlers)
            statements(h.body);
        pop();
    }

    void statements(const StmtList& list)
    {
        for (const auto& s : list)
            statement(*s);
    }

    // Reports the first undeclared name of an expression; true when all are known.
    bool expr(const Expr& e, const Where& stmt)
    {
        switch (e.kind) {
        case Expr::Name: {
            const std::string& head = e.parts[0].name;
            bool call = e.parts.size() > 1 && e.parts[1].call;
            const std::string& last = e.parts.back().name;
            if (e.parts.size() > 1 && (last == "NEXTVAL" || last == "CURRVAL")) {
                catalog_used_ = true;
                return true;
            }
            if (!known(head) && !call) {
                undeclared(e, head, stmt);
                return false;
            }
            if (invalid(e, head, stmt) || ambiguous(e, head, stmt))
                return false;
            for (const Part& p : e.parts)
                for (const Arg& a : p.args)
                    if ((a.key && !expr(*a.key, stmt)) || !expr(*a.value, stmt))
                        return false;
            if (e.parts.back().call) {
                size_t before = errors_.size();
                check_call(e, true, stmt);
                return errors_.size() == before;
            }
            return true;
        }
        case Expr::Attr:
            return e.a->kind != Expr::Name || expr(*e.a, stmt);
        default:
            break;
        }
        for (const Expr* sub : {e.a.get(), e.b.get(), e.c.get()})
            if (sub && !expr(*sub, stmt))
                return false;
        for (const auto& [c, r] : e.whens)
            if (!expr(*c, stmt) || !expr(*r, stmt))
                return false;
        for (const auto& item : e.list)
            if (!expr(*item, stmt))
                return false;
        return true;
    }

    void statement(const Stmt& s)
    {
        if (s.sql || s.kind == Stmt::ExecImmediate || s.kind == Stmt::ForCursor ||
            s.kind == Stmt::Open || s.kind == Stmt::Fetch || s.kind == Stmt::ForAll)
            catalog_used_ = true;
        if (s.sql)
            table_of_scalar(*s.sql, s);
        switch (s.kind) {
        case Stmt::Assign:
            if (s.target->kind == Expr::Name && !known(s.target->parts[0].name)) {
                undeclared(*s.target, s.target->parts[0].name, s);
                return;
            }
            if (s.target->kind == Expr::Name &&
                (ambiguous(*s.target, s.target->parts[0].name, s) || !assignable(*s.target, s)))
                return;
            expr(*s.value, s);
            return;
        case Stmt::Call: {
            const Expr& t = *s.target;
            if (t.kind == Expr::Name && !known(t.parts[0].name)) {
                undeclared(t, t.parts[0].name, s);
                return;
            }
            if (t.kind == Expr::Name && invalid(t, t.parts[0].name, s))
                return;
            if (t.kind == Expr::Name) {
                for (const Part& p : t.parts)
                    for (const Arg& a : p.args)
                        if (!expr(*a.value, s))
                            return;
                check_call(t, false, s);
            }
            return;
        }
        case Stmt::If:
        case Stmt::Case:
            if (s.value)
                expr(*s.value, s);
            for (const auto& [c, body] : s.branches) {
                expr(*c, s);
                statements(body);
            }
            statements(s.otherwise);
            return;
        case Stmt::Loop:
        case Stmt::While:
            push();
            add(s.label);
            if (s.cond)
                expr(*s.cond, s);
            statements(s.body);
            pop();
            return;
        case Stmt::ForNum:
        case Stmt::ForCursor:
            if (s.lo)
                expr(*s.lo, s);
            if (s.hi)
                expr(*s.hi, s);
            if (s.step)
                expr(*s.step, s);
            push();
            add(s.var);
            add(s.label);
            if (s.kind == Stmt::ForNum)
                typed_.back().fixed.insert(s.var);
            statements(s.body);
            pop();
            return;
        case Stmt::Exit:
        case Stmt::Continue:
            if (s.cond)
                expr(*s.cond, s);
            return;
        case Stmt::Return:
            if (s.value)
                expr(*s.value, s);
            return;
        case Stmt::Nested:
            block(*s.block);
            return;
        case Stmt::ForAll:
            if (s.lo)
                expr(*s.lo, s);
            if (s.hi)
                expr(*s.hi, s);
            forall_index(s);
            return;
        case Stmt::SqlStmt:
            if ((s.sql->head == "SELECT" || s.sql->head == "WITH") && s.sql->into.empty())
                errors_.push_back(
                    {s.line, s.col,
                     "PLS-00428: an INTO clause is expected in this SELECT statement"});
            into_targets(s.sql->into, s);
            return;
        case Stmt::Open:
        case Stmt::Fetch:
        case Stmt::Close:
            if (s.target->kind == Expr::Name && !known(s.target->parts[0].name)) {
                undeclared(*s.target, s.target->parts[0].name, s);
                return;
            }
            if (s.kind == Stmt::Fetch)
                into_targets(s.into, s);
            return;
        default:
            return;
        }
    }

    // A FORALL's index may only subscript a collection, and its statement must bind at least
    // one collection by it: the statement runs once for the whole set, not once per value.
    void forall_index(const Stmt& s)
    {
        const Sql& q = *s.sql;
        if (q.head != "INSERT" && q.head != "UPDATE" && q.head != "DELETE" && q.head != "MERGE")
            return;
        const std::vector<Tok>& t = q.unit ? q.unit->toks : u_.toks;
        bool bulk = false;
        for (size_t k = q.begin; k < q.end && k < t.size(); ++k) {
            if (t[k].kind != Tok::Ident || t[k].text != s.var)
                continue;
            const bool subscript = k >= q.begin + 2 && k + 1 < q.end && t[k - 1].kind == Tok::Op &&
                                   t[k - 1].text == "(" &&
                                   (t[k - 2].kind == Tok::Ident || t[k - 2].kind == Tok::Quoted) &&
                                   t[k + 1].kind == Tok::Op && t[k + 1].text == ")";
            if (!subscript) {
                errors_.push_back({t[k].line, t[k].col,
                                   "PLS-00430: FORALL iteration variable " + s.var +
                                       " is not allowed in this context"});
                return;
            }
            bulk = true;
        }
        if (!bulk)
            errors_.push_back({s.line, s.col,
                               "PLS-00435: DML statement without BULK In-BIND cannot be used "
                               "inside FORALL"});
    }

    Interp& in_;
    const Unit& u_;
    std::vector<CompileError>& errors_;
    CatalogNames own_catalog_; // when the caller keeps none across checks
    CatalogNames& catalog_;
    std::vector<std::set<std::string>> names_;
    std::vector<Typed> typed_; // beside names_, one per scope
    bool catalog_used_ = false;
};

} // namespace

bool check_unit(Interp& in, const Unit& u, std::vector<CompileError>& errors, CatalogNames* names)
{
    return Checker(in, u, errors, names).run();
}

} // namespace ocilite::plsql
