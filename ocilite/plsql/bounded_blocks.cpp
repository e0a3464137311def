// The bounded-block test: a walk over a checked block's tree that admits only statements and
// expressions whose cost is fixed by the block's own text and binds.
#include "plsql/bounded_blocks.h"

#include <sqlite3.h>

#include "ascii.h"
#include "conn.h"
#include "plsql/entry.h"
#include "plsql/parser.h"
#include "plsql/runtime.h"
#include "plsql/session.h"
#include "plsql/unit_store.h"

namespace ocilite::plsql {
namespace {

// The longest block parsed and checked for the decision: its parse then costs no more than a
// statement's translation, and its nesting stays well inside the caller's stack.
constexpr std::size_t kLongestParsedBlock = 4096;

// The SQL of a block whose only variables are its own, of built-in scalar types: its
// translation is the same whatever values the run's scope holds, so it is made here with those
// names known as variables, kept for the run, and its statement asked as if executed by itself.
// Null where the block's names may be other variables.
class BlockSql {
public:
    BlockSql(Session& ss, const Unit& u, const std::string& text) : probe_(ss, nullptr), conn_(ss.conn)
    {
        probe_.run_shape(u, text);
    }

    // Makes name a variable of the block's scope, as the run declares it.
    void declare(const std::string& name, TypeP type)
    {
        Var v;
        v.name = name;
        v.type = std::move(type);
        scope_.vars.push_back(std::move(v));
    }

    // A single-table INSERT, an UPDATE or DELETE, or a single-row SELECT INTO, whose values
    // are the host's binds.
    bool runs_bounded(const Sql& q)
    {
        const bool query = q.head == "SELECT";
        if (q.bulk || (!query && q.head != "INSERT" && q.head != "UPDATE" && q.head != "DELETE") ||
            (!query && !q.into.empty()))
            return false;
        const auto& t = q.unit->toks;
        if (q.head == "INSERT" &&
            !(q.begin + 1 < q.end && t[q.begin + 1].kind == Tok::Ident &&
              t[q.begin + 1].text == "INTO"))
            return false;
        SqlPlan& plan = probe_.plan_of(q, scope_);
        for (const ExprP& hole : plan.holes)
            if (!hole || hole->kind != Expr::Bind)
                return false;
        return sql_runs_bounded(conn_, plan.text);
    }

private:
    Interp probe_;
    Conn& conn_;
    Scope scope_;
};

bool bounded_statements(const StmtList& list, BlockSql* sql);
bool bounded_block(const Block& b, BlockSql* sql, bool outermost = false);

// A name the block itself or the server defines: a package's exception would start the
// package, which runs its owner's code.
bool own_exception_name(const std::string& name)
{
    return name.find('.') == std::string::npos;
}

// A name in a block that declares no variable is a function called without arguments, a
// package's item or one of the session's values: only the last is known to take no time.
bool bounded_name(const Expr& e)
{
    return e.kind != Expr::Name || (e.parts.size() == 1 && is_sql_constant(e.parts[0].name));
}

bool bounded_expression(const Expr* e)
{
    if (!e)
        return true;
    if (!bounded_name(*e))
        return false;
    for (const Part& p : e->parts)
        if (p.call)
            return false;
    if (!bounded_expression(e->a.get()) || !bounded_expression(e->b.get()) ||
        !bounded_expression(e->c.get()))
        return false;
    for (const auto& [when, then] : e->whens)
        if (!bounded_expression(when.get()) || !bounded_expression(then.get()))
            return false;
    for (const ExprP& item : e->list)
        if (!bounded_expression(item.get()))
            return false;
    return true;
}

// DBMS_OUTPUT.member(args) (or SYS.DBMS_OUTPUT...), with bounded arguments: these work on the
// session's own line buffer.
bool bounded_output_call(const Expr& target)
{
    if (target.kind != Expr::Name)
        return false;
    std::size_t k = 0;
    const std::vector<Part>& parts = target.parts;
    if (parts.size() > k && !parts[k].call && parts[k].name == "SYS")
        ++k;
    if (parts.size() <= k + 1 || parts[k].call || parts[k].name != "DBMS_OUTPUT" ||
        parts[k + 1].call)
        return false;
    const std::string& member = parts[k + 1].name;
    if (member != "PUT_LINE" && member != "PUT" && member != "NEW_LINE" && member != "GET_LINE" &&
        member != "GET_LINES" && member != "ENABLE" && member != "DISABLE")
        return false;
    k += 2;
    if (k < parts.size() && parts[k].call) {
        for (const Arg& a : parts[k].args)
            if (!bounded_expression(a.value.get()))
                return false;
        ++k;
    }
    return k == parts.size();
}

bool bounded_block(const Block& b, BlockSql* sql, bool outermost)
{
    for (const Decl& d : b.decls) {
        if (d.kind == Decl::Exception)
            continue;
        if (d.kind != Decl::Var || d.type.pct_type || d.type.pct_rowtype ||
            !bounded_expression(d.init.get()))
            return false;
        // A label may name the block's variables in its SQL, which the probe's scope cannot.
        TypeP scalar = outermost && sql && b.label.empty() ? sql_type(d.type) : nullptr;
        if (scalar)
            sql->declare(d.name, std::move(scalar));
        else
            sql = nullptr;
    }
    if (!bounded_statements(b.body, sql))
        return false;
    for (const Handler& h : b.handlers) {
        for (const std::string& name : h.names)
            if (!own_exception_name(name))
                return false;
        if (!bounded_statements(h.body, sql))
            return false;
    }
    return true;
}

bool bounded_statement(const Stmt& s, BlockSql* sql)
{
    switch (s.kind) {
    case Stmt::Null:
        return true;
    case Stmt::Raise:
        return !s.target || s.target->parts.size() == 1;
    case Stmt::SqlStmt:
        return sql && s.sql && sql->runs_bounded(*s.sql);
    case Stmt::Return:
        return bounded_expression(s.value.get());
    case Stmt::Assign:
        return bounded_expression(s.target.get()) && bounded_expression(s.value.get());
    case Stmt::Call:
        return s.target && bounded_output_call(*s.target);
    case Stmt::Nested:
        return s.block && bounded_block(*s.block, sql);
    case Stmt::If:
    case Stmt::Case:
        if (!bounded_expression(s.value.get()) || !bounded_statements(s.otherwise, sql))
            return false;
        for (const auto& [cond, body] : s.branches)
            if (!bounded_expression(cond.get()) || !bounded_statements(body, sql))
                return false;
        return true;
    default:
        // Loops, cursors, dynamic SQL and transaction control.
        return false;
    }
}

bool bounded_statements(const StmtList& list, BlockSql* sql)
{
    for (const StmtP& s : list)
        if (!s || !bounded_statement(*s, sql))
            return false;
    return true;
}

// The test itself; the unit checked goes to the session's kept run.
bool block_checks_bounded(Conn& c, Session& ss, const std::string& text)
{
    // A block checked before that used no catalog: no parse and no catalog read at all.
    const CheckedBlocks::Entry* e =
        ss.catalog
            ? ss.blocks.catalog_free(text, c.schema_generation, sqlite3_total_changes64(ss.catalog))
            : nullptr;
    std::shared_ptr<Unit> checked = e ? e->unit : nullptr;
    if (!checked && text.size() <= kLongestParsedBlock) {
        std::vector<CompileError> errors;
        checked = checked_block(ss, text, errors);
        if (!errors.empty())
            return false;
    }
    if (!checked)
        return false;
    const Unit& u = *checked;
    if (u.type != "ANONYMOUS BLOCK" || !u.block || u.sub)
        return false;
    ss.checked_run.unit = checked;
    BlockSql sql(ss, u, text);
    if (!bounded_block(*u.block, &sql, true))
        return false;
    // The user's own DBMS_OUTPUT, which unqualified calls reach, may do anything.
    return ascii_upper(text).find("DBMS_OUTPUT") == std::string::npos || c.schema == "SYS" ||
           !unit_exists(ss, c.schema, "DBMS_OUTPUT", "PACKAGE");
}

} // namespace

bool block_runs_bounded(Conn& c, const std::string& text)
{
    if (!c.plsql)
        return false;
    Session& ss = *c.plsql;
    // What this check reads is kept for the run only when the block runs in line.
    CheckedRun& kept = ss.checked_run;
    kept.clear();
    bool bounded = false;
    try {
        bounded = block_checks_bounded(c, ss, text);
    } catch (...) {
        kept.clear();
        throw;
    }
    if (!bounded) {
        kept.clear();
        return false;
    }
    kept.block = text;
    return true;
}

void forget_checked_run(Conn& c)
{
    if (c.plsql)
        c.plsql->checked_run.clear();
}

} // namespace ocilite::plsql
