// The bounded-block test: a walk over a checked block's tree that admits only statements and
// expressions whose cost is fixed by the block's own text and binds.
#include "plsql/bounded_blocks.h"

#include <sqlite3.h>

#include "conn.h"
#include "plsql/session.h"

namespace ocilite::plsql {
namespace {

bool bounded_statements(const StmtList& list);

bool bounded_expression(const Expr* e)
{
    if (!e)
        return true;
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

bool bounded_block(const Block& b)
{
    for (const Decl& d : b.decls) {
        if (d.kind == Decl::Exception)
            continue;
        if (d.kind != Decl::Var || d.type.pct_type || d.type.pct_rowtype ||
            !bounded_expression(d.init.get()))
            return false;
    }
    if (!bounded_statements(b.body))
        return false;
    for (const Handler& h : b.handlers)
        if (!bounded_statements(h.body))
            return false;
    return true;
}

bool bounded_statement(const Stmt& s)
{
    switch (s.kind) {
    case Stmt::Null:
    case Stmt::Raise:
        return true;
    case Stmt::Return:
        return bounded_expression(s.value.get());
    case Stmt::Assign:
        return bounded_expression(s.target.get()) && bounded_expression(s.value.get());
    case Stmt::Call:
        return s.target && bounded_output_call(*s.target);
    case Stmt::Nested:
        return s.block && bounded_block(*s.block);
    case Stmt::If:
    case Stmt::Case:
        if (!bounded_expression(s.value.get()) || !bounded_statements(s.otherwise))
            return false;
        for (const auto& [cond, body] : s.branches)
            if (!bounded_expression(cond.get()) || !bounded_statements(body))
                return false;
        return true;
    default:
        // Loops, SQL, cursors, dynamic SQL and transaction control.
        return false;
    }
}

bool bounded_statements(const StmtList& list)
{
    for (const StmtP& s : list)
        if (!s || !bounded_statement(*s))
            return false;
    return true;
}

} // namespace

bool block_runs_bounded(Conn& c, const std::string& text)
{
    if (!c.plsql)
        return false;
    Session& ss = *c.plsql;
    // The run's own test: such a block runs as checked, without a parse or a catalog read.
    const CheckedBlocks::Entry* e =
        ss.catalog
            ? ss.blocks.catalog_free(text, c.schema_generation, sqlite3_total_changes64(ss.catalog))
            : nullptr;
    if (!e || !e->unit)
        return false;
    const Unit& u = *e->unit;
    return u.type == "ANONYMOUS BLOCK" && u.block && !u.sub && bounded_block(*u.block);
}

} // namespace ocilite::plsql
