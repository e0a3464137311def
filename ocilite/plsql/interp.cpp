// Statements, blocks, declarations and exception handlers of the interpreter, and its
// entry points for anonymous blocks and triggers.
#include <cmath>

#include "conn.h"
#include "knobs.h"
#include "plsql/runtime.h"
#include "privileges.h"

namespace ocilite::plsql {
namespace {

// Pairs an exception name with its error number. The number is kept positive, the form in which
// RuntimeError::code holds it, so the two compare directly.
struct Predefined {
    const char* name;
    int code;
};

// Searched from the top by exact, case-sensitive comparison. The names stand without a STANDARD
// prefix, which predefined_code strips first.
const Predefined kPredefined[] = {
    {"NO_DATA_FOUND", 1403},
    {"TOO_MANY_ROWS", 1422},
    {"ZERO_DIVIDE", 1476},
    {"VALUE_ERROR", 6502},
    {"INVALID_NUMBER", 1722},
    {"DUP_VAL_ON_INDEX", 1},
    {"CURSOR_ALREADY_OPEN", 6511},
    {"INVALID_CURSOR", 1001},
    {"CASE_NOT_FOUND", 6592},
    {"PROGRAM_ERROR", 6501},
    {"STORAGE_ERROR", 6500},
    {"LOGIN_DENIED", 1017},
    {"NOT_LOGGED_ON", 1012},
    {"TIMEOUT_ON_RESOURCE", 51},
    {"COLLECTION_IS_NULL", 6531},
    {"SUBSCRIPT_BEYOND_COUNT", 6533},
    {"SUBSCRIPT_OUTSIDE_LIMIT", 6532},
    {"ROWTYPE_MISMATCH", 6504},
    {"SYS_INVALID_ROWID", 1410},
    {"ACCESS_INTO_NULL", 6530},
    {"SELF_IS_NULL", 30625},
};

// Walks from the innermost scope outwards, so the nearest declaration of a name hides those
// further out. The pointer leads into that scope's own map and is good only while the scope lives.
// Null tells the caller to try packages and predefined names next.
const Exc* find_exception(Scope* sc, const std::string& name)
{
    for (; sc; sc = sc->parent) {
        auto it = sc->exceptions.find(name);
        if (it != sc->exceptions.end())
            return &it->second;
    }
    return nullptr;
}

int predefined_code(const std::string& name)
{
    // The prefix with its dot is nine characters long, so STANDARD.NO_DATA_FOUND is looked up as
    // NO_DATA_FOUND and gives 1403.
    std::string n = name.rfind("STANDARD.", 0) == 0 ? name.substr(9) : name;
    for (const auto& p : kPredefined)
        if (n == p.name)
            return p.code;
    // No entry of the table is negative, so callers test for a result below zero to learn that the
    // name is not predefined.
    return -1;
}

} // namespace

Interp::Interp(Session& s, BindSource* b) : binds(b), s_(s)
{
}
Interp::~Interp() = default;

// The formats are read from the connection at each call, so a conversion uses the settings in
// force at that moment.
NlsForms Interp::nls() const
{
    const Conn& c = s_.conn;
    return {c.date_format,    c.timestamp_format, c.timestamp_tz_format,
            *c.date_language, c.decimal_mark,     c.time_zone};
}

// Runs the pending before_write hook at the first write and does nothing at later ones, until
// someone sets a new hook.
void Interp::writing()
{
    if (before_write) {
        // The hook is taken out and cleared before it runs. A hook that itself reaches writing()
        // then finds nothing to run, and one that throws is not run again.
        auto once = std::move(before_write);
        before_write = nullptr;
        once();
    }
}

// Called on every pass of every loop, so that even a loop with an empty body can be cancelled. The
// flag is read after the hold, so a break that comes in during it is seen at once.
void Interp::check_break()
{
    hold_for_break(s_.conn, "plsql_loop");
    if (s_.conn.breaking())
        raise(1013, "user requested cancel of current operation");
}

int Interp::unit_line(const Unit* u, int line) const
{
    if (u && u->type == "TRIGGER")
        return line - u->body_line + 1;
    return line;
}

std::string Interp::at_line(const Frame& f) const
{
    std::string line = std::to_string(unit_line(f.unit, f.line));
    // An anonymous block has no owner or name to show, and the same form serves when the frame has
    // no unit.
    if (!f.unit || f.unit->type == "ANONYMOUS BLOCK")
        return "ORA-06512: at line " + line;
    return "ORA-06512: at \"" + f.unit->owner + "." + f.unit->name + "\", line " + line;
}

// Adds the current frame's line to the error's stack, once per frame. It reads frames.back(), so
// it must be called before the frame is popped.
void Interp::note_frame(RuntimeError& e) const
{
    // A failing handler in run_block may have written this frame's line already and left the frame
    // depth as a mark. At depth 2 a mark of 2 means skip; the reset to 0 then lets the caller's
    // frame at depth 1 add its own line.
    if (e.noted_frame != frames.size())
        e.stack.push_back(at_line(frames.back()));
    e.noted_frame = 0;
}

void Interp::raise_undeclared(const Expr& e, const std::string& name)
{
    const Unit* u = frames.empty() ? nullptr : frames.back().unit;
    raise_at(unit_line(u, e.line), e.col, "PLS-00201: identifier '" + name + "' must be declared");
}

// Builds the value a variable has before anything is assigned to it. Records are built with all
// their fields, going down into nested records, while scalars fall through to a plain Value.
Value Interp::initial_value(const TypeP& t)
{
    Value v;
    // A record type that carries an object name is an object type, which starts as a null object
    // and not as a record with empty fields.
    if (t->base == Type::Record && !t->object_name.empty())
        return null_object(t);
    if (t->base == Type::Record) {
        v.kind = Value::Rec;
        v.rec = std::make_shared<Record>();
        v.rec->type = t;
        for (size_t i = 0; i < t->fields.size(); ++i) {
            v.rec->names.push_back(t->fields[i].first);
            // The defaults may be fewer than the fields, hence the range check. A null default
            // counts as none, so a nested record field still gets its own structure from the
            // recursive call.
            const bool given = i < t->defaults.size() && !t->defaults[i].is_null();
            // The default belongs to the type, which all variables of that type share, so each new
            // record takes a copy.
            v.rec->values.push_back(given ? copy_value(t->defaults[i])
                                          : initial_value(t->fields[i].second));
        }
    } else if (t->base == Type::Table) {
        // A nested table or VARRAY is NULL until constructed; an associative array is empty.
        return t->collection == CollectionKind::Associative ? empty_collection(t)
                                                            : null_collection();
    }
    return v;
}

// Each declaration is in the scope before the next one is handled, so a later one can use the
// types, variables and exceptions declared above it.
void Interp::declare(const std::vector<Decl>& decls, Scope& sc)
{
    for (const Decl& d : decls)
        declare_one(d, sc);
}

void Interp::declare_one(const Decl& d, Scope& sc)
{
    try {
        // An error in an initial value must report the declaration's line, not the line of the
        // last statement run in this frame.
        if (!frames.empty())
            frames.back().line = d.line;
        switch (d.kind) {
        case Decl::Var: {
            TypeP t = resolve_type(d.type, sc);
            if (d.not_null) {
                // The resolved type may be shared with other variables, so the NOT NULL mark goes
                // on a private copy.
                auto copy = std::make_shared<Type>(*t);
                copy->not_null = true;
                t = copy;
            }
            Var v;
            v.name = d.name;
            v.type = t;
            v.constant = d.constant;
            // The initial value is evaluated before the variable joins the scope, so the same name
            // used inside it still means an outer variable.
            v.value = d.init ? coerce(eval(*d.init, sc), *t, nls()) : initial_value(t);
            sc.vars.push_back(std::move(v));
            break;
        }
        case Decl::Exception:
            // The address of the declaration serves as the exception's identity, so equal names
            // from different blocks stay distinct. Code 0 means that no error number is attached
            // yet.
            sc.exceptions[d.name] = Exc{&d, 0};
            break;
        case Decl::ExceptionInit: {
            Exc* e = const_cast<Exc*>(find_exception(&sc, d.name));
            // Numbers are stored positive: -20001 becomes 20001. The number 100 is the ANSI code
            // for no data found, so it is mapped to 1403, the code such an error carries here.
            if (e)
                e->code = d.error_code == 100 ? 1403 : std::abs(d.error_code);
            break;
        }
        case Decl::Cursor: {
            Var v;
            v.name = d.name;
            v.type = scalar_type(Type::RefCursor, "CURSOR");
            v.value.kind = Value::Cur;
            v.value.cur = std::make_shared<CursorState>();
            v.value.cur->decl = &d;
            // Parameter types, parameter defaults and the query are resolved in the declaring
            // scope, not where the cursor is opened. This is a plain pointer, so that scope must
            // stay in place for as long as the cursor is used.
            v.value.cur->decl_scope = &sc;
            sc.vars.push_back(std::move(v));
            break;
        }
        case Decl::RecordType: {
            auto t = std::make_shared<Type>();
            t->base = Type::Record;
            t->name = d.name;
            t->origin = &d;
            for (const Field& f : d.fields) {
                TypeP ft = resolve_type(f.type, sc);
                if (f.not_null) {
                    auto required = std::make_shared<Type>(*ft);
                    required->not_null = true;
                    ft = required;
                }
                t->fields.emplace_back(f.name, ft);
                // The defaults run parallel to the fields, with a null Value where a field has
                // none. They are evaluated here, when the type is declared, and initial_value
                // copies them into each record.
                t->defaults.push_back(f.def ? coerce(eval(*f.def, sc), *ft, nls()) : Value());
            }
            sc.types[d.name] = t;
            break;
        }
        case Decl::TableType: {
            const std::string& ix = d.index_by.name;
            // An INDEX BY clause decides first, then a limit of zero or more makes a VARRAY, and
            // what is left is a nested table.
            CollectionKind kind = !ix.empty()     ? CollectionKind::Associative
                                  : d.limit >= 0 ? CollectionKind::Varray
                                                 : CollectionKind::Nested;
            bool by_string = ix == "VARCHAR2" || ix == "VARCHAR" || ix == "STRING" ||
                             ix == "LONG" || ix == "NVARCHAR2";
            // Copied so that the name and origin set below stay with this declaration and do not
            // alter the type that collection_type returned.
            auto t = std::make_shared<Type>(
                *collection_type(resolve_type(d.type, sc), kind, d.limit, by_string));
            t->name = d.name;
            t->origin = &d;
            sc.types[d.name] = t;
            break;
        }
        case Decl::RefCursorType: {
            auto t = std::make_shared<Type>(*scalar_type(Type::RefCursor, d.name));
            // A strong cursor type keeps what it returns.
            if (!d.type.name.empty())
                t->elem = resolve_type(d.type, sc);
            sc.types[d.name] = t;
            break;
        }
        case Decl::SubtypeDecl: {
            auto t = std::make_shared<Type>(*resolve_type(d.type, sc));
            t->not_null = d.not_null;
            sc.types[d.name] = t;
            break;
        }
        case Decl::Subprog:
            // Nothing runs yet. The subprogram is stored with the scope that declares it.
            sc.subs.emplace_back(d.sub, &sc);
            break;
        }
    } catch (RuntimeError& err) {
        // The position is added in the unit's own line numbering, and the error then goes on
        // unchanged in kind.
        place_error(err, unit_line(frames.empty() ? nullptr : frames.back().unit, d.line), d.col);
        throw;
    }
}

// Runs a block in a scope of its own and, if its body fails, the first handler that matches. A
// handler's flow becomes the block's flow: the body is never resumed. With no match the error goes
// on to the enclosing block.
Interp::Flow Interp::run_block(const Block& b, Scope& parent, const std::string* name)
{
    Scope sc;
    sc.parent = &parent;
    sc.label = name ? *name : b.label;
    // The declarations stand outside the try, since PL/SQL passes an error raised in them to the
    // enclosing block and not to this block's own handlers.
    declare(b.decls, sc);
    try {
        return exec_list(b.body, sc);
    } catch (RuntimeError& e) {
        // A cancel is not an error a handler may swallow: the call must end.
        if (e.code == 1013 && !e.exception)
            throw;
        for (const Handler& h : b.handlers) {
            bool match = false;
            for (const std::string& n : h.names) {
                if (n == "OTHERS") {
                    match = true;
                } else if (const Exc* x = find_exception(&sc, n)) {
                    // A declared exception matches by identity or by its attached number. With
                    // EXCEPTION_INIT to -20001 it therefore also catches an error that arrives
                    // with just the code 20001. Code 0 is left out, as it stands for no number.
                    match = e.exception == x->id || (x->code != 0 && e.code == x->code);
                } else if (size_t dot = n.rfind('.');
                           dot != std::string::npos && predefined_code(n) < 0) {
                    // A dotted name such as PKG.BAD is split at its last dot and looked up in the
                    // package's scope. STANDARD names were kept out by the test above, so they
                    // reach the last branch.
                    PackageState* p = package(s_.conn.schema, n.substr(0, dot), false);
                    const Exc* x2 = p ? find_exception(p->scope.get(), n.substr(dot + 1)) : nullptr;
                    match = x2 && (e.exception == x2->id || (x2->code && e.code == x2->code));
                } else {
                    // A declared exception with no number is raised with code 1, which is also the
                    // code of DUP_VAL_ON_INDEX. Requiring that no exception is set keeps that
                    // handler from catching it. An unknown name gives -1 and matches nothing.
                    match = predefined_code(n) == e.code && !e.exception;
                }
                if (match)
                    break;
            }
            if (!match)
                continue;
            // What the stack showed of the handled error stays beneath an error the handler
            // raises, after the line that raised it.
            std::vector<std::string> beneath{e.stack_head()};
            beneath.insert(beneath.end(), e.stack.begin(), e.stack.end());
            // The copy kept for a bare RAISE starts with an empty stack, because the old lines are
            // held in beneath and would otherwise appear twice.
            RuntimeError caught = e;
            caught.stack.clear();
            caught.noted_frame = 0;
            // Handlers can nest, so this is a stack whose last entry is the error being handled
            // now. Every way out of the handler pops it again.
            handling.push_back(caught);
            Flow f;
            try {
                f = exec_list(h.body, sc);
            } catch (RuntimeError& raised) {
                handling.pop_back();
                // A compile error found late and a cancel stand alone, as they would on a server.
                const bool alone =
                    raised.code == 6550 || (raised.code == 1013 && !raised.exception);
                if (!raised.replaces_stack && !alone && !frames.empty()) {
                    // The line that raised the new error goes first and the old error's lines
                    // follow it. The depth is then marked, so that the same frame is not noted a
                    // second time when the error leaves the unit.
                    note_frame(raised);
                    raised.noted_frame = frames.size();
                    raised.stack.insert(raised.stack.end(), beneath.begin(), beneath.end());
                }
                throw;
            } catch (...) {
                handling.pop_back();
                throw;
            }
            handling.pop_back();
            return f;
        }
        throw;
    }
}

// Any flow other than Normal ends the list at once and is handed outwards, until a loop, a
// labelled block or the unit itself takes it.
Interp::Flow Interp::exec_list(const StmtList& list, Scope& sc)
{
    for (const auto& st : list) {
        // A long block without loops gives way to a break too.
        if (s_.conn.breaking())
            check_break();
        Flow f = exec(*st, sc);
        if (f != Flow::Normal)
            return f;
    }
    return Flow::Normal;
}

namespace {

// A FOR loop's bound, rounded to the PLS_INTEGER its index is; beyond that range, overflow.
long long loop_bound(const Value& v)
{
    long long b = to_whole(v);
    // Both ends of the range are allowed: 2147483647 passes and 2147483648 raises ORA-01426.
    if (b < -2147483648LL || b > 2147483647LL)
        raise(1426, "numeric overflow");
    return b;
}

// Loop bodies share this: it says whether the loop goes on after one pass.
bool loop_continues(Interp::Flow f, const std::string& label, std::string& pending,
                    Interp::Flow& out)
{
    if (f == Interp::Flow::Normal)
        return true;
    if (f == Interp::Flow::Exit || f == Interp::Flow::Continue) {
        // An empty label means the innermost loop, which is this one. EXIT OUTER inside a loop
        // labelled INNER does not match, so INNER ends and passes the flow on with the label still
        // pending, for OUTER to match.
        if (pending.empty() || pending == label) {
            bool go_on = f == Interp::Flow::Continue;
            pending.clear();
            // The flow has been used up here, so the statement after the loop runs as usual.
            out = Interp::Flow::Normal;
            return go_on;
        }
    }
    // A RETURN, or an EXIT or CONTINUE meant for an outer loop, ends this loop and travels on.
    out = f;
    return false;
}

} // namespace

// Runs the body once for each row left in a cursor that is already open. The row is kept in one
// record variable whose fields are named after the cursor's columns. Closing a declared cursor or
// a cursor variable is left to the caller.
Interp::Flow Interp::loop_over_cursor(const Stmt& st, Scope& sc, CursorState& cur)
{
    Scope loop;
    loop.parent = &sc;
    loop.label = st.label;
    Var r;
    r.name = st.var;
    auto t = std::make_shared<Type>();
    t->base = Type::Record;
    // The rows' dates come from the engine as text: the query's description says which are.
    std::vector<TypeP> described;
    if (st.sql) {
        described = described_columns(*st.sql, sc);
    } else if (cur.decl && cur.decl->query) {
        // The parameters are added with their types but without values, which is enough to
        // describe the query's columns.
        Scope params = cursor_parameters(cur);
        described = described_columns(*cur.decl->query, params);
    }
    std::vector<bool> dates(cur.columns.size(), false);
    for (size_t i = 0; i < cur.columns.size(); ++i) {
        // The description is used only if it has as many columns as the cursor, since otherwise
        // the positions could not be paired. Columns not known to be dates get the type Any.
        dates[i] = described.size() == cur.columns.size() && is_datetime(*described[i]);
        t->fields.emplace_back(cur.columns[i], dates[i] ? described[i] : scalar_type(Type::Any));
    }
    r.type = t;
    r.value = initial_value(t);
    loop.vars.push_back(r);
    // This reference points into the vector, so nothing may be added to loop.vars while the loop
    // runs. Blocks inside the body declare into scopes of their own.
    Var& var = loop.vars.back();
    Flow out = Flow::Normal;
    std::vector<Value> row;
    while (fetch_row(cur, row)) {
        check_break();
        for (size_t i = 0; i < row.size() && i < dates.size(); ++i)
            if (dates[i] && row[i].kind == Value::Text)
                row[i] = t->fields[i].second->base == Type::Timestamp
                             ? datetime_as_timestamp(row[i])
                             : coerce(row[i], *scalar_type(Type::Date), nls());
        // Only the values are replaced. The record and its field names stay the same from row to
        // row.
        var.value.rec->values = row;
        if (!loop_continues(exec_list(st.body, loop), st.label, pending_label, out))
            break;
    }
    return out;
}

// Wraps every statement: it records the line for the error stack before the statement runs and
// adds the position to an error that comes out of it.
Interp::Flow Interp::exec(const Stmt& st, Scope& sc)
{
    if (!frames.empty())
        frames.back().line = st.line;
    try {
        return run_statement(st, sc);
    } catch (RuntimeError& err) {
        place_error(err, unit_line(frames.empty() ? nullptr : frames.back().unit, st.line), st.col);
        throw;
    }
}

Interp::Flow Interp::run_statement(const Stmt& st, Scope& sc)
{
    switch (st.kind) {
    case Stmt::Null:
        return Flow::Normal;
    case Stmt::Assign:
        assign(*st.target, eval(*st.value, sc), sc);
        return Flow::Normal;
    case Stmt::If:
        // Only a result of 1 counts as true, so a condition that is NULL is passed over like a
        // false one and the next branch is tried.
        for (const auto& [cond, body] : st.branches)
            if (truth(eval(*cond, sc)) == 1)
                return exec_list(body, sc);
        return st.has_else ? exec_list(st.otherwise, sc) : Flow::Normal;
    case Stmt::Case:
        return exec_case(st, sc);
    case Stmt::Loop:
    case Stmt::While:
        return exec_loop(st, sc);
    case Stmt::ForNum:
        return exec_for_num(st, sc);
    case Stmt::ForCursor:
        return exec_for_cursor(st, sc);
    case Stmt::Exit:
    case Stmt::Continue:
        if (st.cond && truth(eval(*st.cond, sc)) != 1)
            return Flow::Normal;
        // The label is set just before the flow is returned, and loop_continues reads it. It is
        // empty when the statement names no loop.
        pending_label = st.label;
        return st.kind == Stmt::Exit ? Flow::Exit : Flow::Continue;
    case Stmt::Return:
        // A RETURN without an expression stores a null value, so a result left from an earlier
        // return cannot remain.
        return_value = st.value ? eval(*st.value, sc) : Value();
        return Flow::Return;
    case Stmt::Nested: {
        Flow f = run_block(*st.block, sc);
        // EXIT may name a labelled block as well as a loop. The flow then stops here and execution
        // goes on after the block. An unlabelled EXIT passes through to the loop around it.
        if ((f == Flow::Exit || f == Flow::Continue) && !pending_label.empty() &&
            pending_label == st.label) {
            pending_label.clear();
            return Flow::Normal;
        }
        return f;
    }
    case Stmt::Raise:
        // This call does not come back: each path through exec_raise throws, so control never
        // falls into the next case.
        exec_raise(st, sc);
    case Stmt::SqlStmt:
        run_sql(*st.sql, sc);
        return Flow::Normal;
    case Stmt::Commit:
    case Stmt::Rollback:
    case Stmt::Savepoint:
        exec_transaction(st);
        return Flow::Normal;
    case Stmt::ExecImmediate:
        execute_immediate(st, sc);
        return Flow::Normal;
    case Stmt::Open:
        exec_open(st, sc);
        return Flow::Normal;
    case Stmt::Fetch: {
        CursorState& cur = open_cursor_named(st, sc);
        // Without a LIMIT clause the limit is -1.
        long long limit = st.limit ? to_whole(eval(*st.limit, sc)) : -1;
        fetch_into(cur, st.into, st.bulk, limit, sc);
        return Flow::Normal;
    }
    case Stmt::Close:
        open_cursor_named(st, sc).close();
        return Flow::Normal;
    case Stmt::Call:
        call_statement(*st.target, sc);
        return Flow::Normal;
    case Stmt::ForAll:
        exec_forall(st, sc);
        return Flow::Normal;
    case Stmt::PipeRow:
        raise(3001, "unimplemented feature: PIPE ROW");
    }
    return Flow::Normal;
}

// With a subject, the branch values are compared to it in order; without one, each branch is a
// condition that must be true. The subject is evaluated once, before the first branch.
Interp::Flow Interp::exec_case(const Stmt& st, Scope& sc)
{
    Value subject;
    if (st.value)
        subject = eval(*st.value, sc);
    for (const auto& [cond, body] : st.branches) {
        bool hit = st.value ? compare(subject, eval(*cond, sc)) == 0 : truth(eval(*cond, sc)) == 1;
        if (hit)
            return exec_list(body, sc);
    }
    // Unlike IF, a CASE statement with no matching branch and no ELSE is an error.
    if (!st.has_else)
        raise(6592, "CASE not found while executing CASE statement");
    return exec_list(st.otherwise, sc);
}

Interp::Flow Interp::exec_loop(const Stmt& st, Scope& sc)
{
    Flow out = Flow::Normal;
    for (;;) {
        check_break();
        // The condition is tested before each pass, so the body of a WHILE loop may never run.
        // NULL ends the loop as false does.
        if (st.kind == Stmt::While && truth(eval(*st.cond, sc)) != 1)
            break;
        if (!loop_continues(exec_list(st.body, sc), st.label, pending_label, out))
            break;
    }
    return out;
}

Interp::Flow Interp::exec_for_num(const Stmt& st, Scope& sc)
{
    // The bounds are evaluated once, before the first pass, so changes the body makes to the
    // variables behind them do not alter the number of passes.
    Value lo = eval(*st.lo, sc), hi = eval(*st.hi, sc);
    if (lo.is_null() || hi.is_null())
        value_error();
    long long a = loop_bound(lo), b = loop_bound(hi), step = 1;
    // A BY step is a positive whole number.
    if (st.step) {
        Value by = eval(*st.step, sc);
        // A step of zero would never reach the far bound, so zero, negative and null steps are all
        // refused.
        if (by.is_null() || (step = loop_bound(by)) <= 0)
            value_error();
    }
    Scope loop;
    loop.parent = &sc;
    loop.label = st.label;
    Var v;
    v.name = st.var;
    v.type = scalar_type(Type::Integer, "PLS_INTEGER");
    v.constant = true;
    loop.vars.push_back(v);
    Var& var = loop.vars.back();
    Flow out = Flow::Normal;
    // From 1 to 10 with step 3 the index takes 1, 4, 7, 10, and in reverse 10, 7, 4, 1. REVERSE
    // swaps the starting end, not the order in which the bounds are written. The counter is a long
    // long, so it can step past 2147483647 without wrapping.
    for (long long i = st.reverse ? b : a; st.reverse ? i >= a : i <= b;
         i += st.reverse ? -step : step) {
        check_break();
        var.value = Value::number(i);
        if (!loop_continues(exec_list(st.body, loop), st.label, pending_label, out))
            break;
    }
    return out;
}

// Serves three sources of rows: a query written in the loop, a cursor variable that is already
// open, and a declared cursor, which is opened here with its arguments.
Interp::Flow Interp::exec_for_cursor(const Stmt& st, Scope& sc)
{
    if (st.sql) {
        CursorState cur;
        open_cursor(cur, *st.sql, sc);
        return loop_over_cursor(st, sc, cur);
    }
    const Expr& t = *st.target;
    const std::vector<Arg>* args = nullptr;
    Var* v = cursor_variable(t, sc, args);
    if (v && v->value.kind != Value::Cur && v->type && v->type->base != Type::RefCursor)
        raise_at(t.line, t.col, "PLS-00456: item '" + v->name + "' is not a cursor");
    // The loop closes the cursor however it ends.
    auto loop_and_close = [&](CursorState& cur) {
        try {
            Flow f = loop_over_cursor(st, sc, cur);
            cur.close();
            return f;
        } catch (...) {
            cur.close();
            throw;
        }
    };
    // A cursor variable, opened before: the loop fetches its rows and closes it.
    if (v && v->type && v->type->base == Type::RefCursor && v->value.kind == Value::Cur &&
        v->value.cur && v->value.cur->open && !v->value.cur->decl)
        return loop_and_close(*v->value.cur);
    // What remains must be a cursor declared with its own query. A cursor variable that has not
    // been opened ends here too.
    if (!v || v->value.kind != Value::Cur || !v->value.cur || !v->value.cur->decl)
        raise_undeclared(t, t.parts.empty() ? std::string() : t.parts[0].name);
    CursorState& cur = *v->value.cur;
    if (cur.open)
        raise(6511, "PL/SQL: cursor already open");
    open_declared(cur, args, sc);
    return loop_and_close(cur);
}

void Interp::exec_raise(const Stmt& st, Scope& sc)
{
    if (!st.target) {
        if (handling.empty())
            raise_at(st.line, st.col,
                     "PLS-00367: a RAISE statement with no exception name must be "
                     "inside an exception handler");
        // Throws a copy of the innermost handled error, leaving the entry on the stack for
        // run_block to pop.
        throw handling.back();
    }
    std::string name;
    for (const Part& p : st.target->parts)
        name += (name.empty() ? "" : ".") + p.name;
    // Declared names are tried before predefined ones, so a program's own NO_DATA_FOUND hides the
    // standard exception.
    const Exc* x = find_exception(&sc, name);
    if (!x) {
        if (size_t dot = name.rfind('.'); dot != std::string::npos && predefined_code(name) < 0) {
            PackageState* p = package(s_.conn.schema, name.substr(0, dot), false);
            x = p ? find_exception(p->scope.get(), name.substr(dot + 1)) : nullptr;
        }
    }
    if (x) {
        RuntimeError e;
        e.exception = x->id;
        // An exception without a number is given code 1, as Oracle reports for user-defined
        // exceptions. The identity set above it is what tells it from a real ORA-00001.
        e.code = x->code ? x->code : 1;
        if (x->code)
            e.message = ora_text(x->code);
        throw e;
    }
    int code = predefined_code(name);
    if (code < 0)
        raise_undeclared(*st.target, name);
    raise(code, ora_text(code));
}

void Interp::exec_transaction(const Stmt& st)
{
    ErrorRecord err;
    bool ok = true;
    if (st.kind == Stmt::Commit) {
        ok = s_.conn.commit(err);
    } else if (st.kind == Stmt::Rollback) {
        // Without a savepoint name the whole transaction is rolled back, otherwise only the work
        // since that savepoint. The name is quoted so that it is sent exactly as it stands.
        ok = st.text.empty() ? s_.conn.rollback(err)
                             : s_.conn.exec(("ROLLBACK TO \"" + st.text + "\"").c_str(), err);
    } else {
        // A savepoint has to lie inside a transaction, so the write hook runs and a transaction is
        // begun if there is none. Should that fail, the savepoint is not sent and the error is
        // raised below.
        writing();
        ok = s_.conn.begin_if_needed(err) &&
             s_.conn.exec(("SAVEPOINT \"" + st.text + "\"").c_str(), err);
    }
    if (!ok)
        raise_record(err);
}

void Interp::exec_open(const Stmt& st, Scope& sc)
{
    const Expr& t = *st.target;
    const std::vector<Arg>* args = nullptr;
    Var* v = cursor_variable(t, sc, args);
    if (!v || v->value.kind != Value::Cur || !v->value.cur) {
        // A cursor variable that holds no cursor yet gets a fresh state at its first OPEN.
        // Anything else under that name counts as undeclared.
        if (v && v->type && v->type->base == Type::RefCursor) {
            v->value.kind = Value::Cur;
            v->value.cur = std::make_shared<CursorState>();
        } else {
            raise_undeclared(t, t.parts.empty() ? std::string() : t.parts[0].name);
        }
    }
    CursorState& cur = *v->value.cur;
    if (st.sql || st.value) {
        // OPEN FOR is allowed on a variable that is still open, so the earlier query is closed
        // first. A declared cursor opened twice raises ORA-06511 instead.
        cur.close();
        if (st.sql) {
            open_cursor(cur, *st.sql, sc);
        } else {
            // A cursor type with a RETURN clause is checked when compiled, so never for a text.
            if (v->type && v->type->elem)
                raise_at(st.line, st.col,
                         "PLS-00455: cursor '" + v->name +
                             "' cannot be used in dynamic SQL OPEN statement");
            open_for_text(cur, st, sc);
        }
        cur.from_text = !st.sql;
        return;
    }
    if (cur.open)
        raise(6511, "PL/SQL: cursor already open");
    // With neither a FOR query nor a declared one there is nothing to open.
    if (!cur.decl)
        raise(1001, "invalid cursor");
    open_declared(cur, args, sc);
}

// Finds the variable a cursor reference names, or null. For C(1) it also points args at the
// argument list inside the expression, so args is valid only as long as the statement; without
// parentheses it stays null.
Var* Interp::cursor_variable(const Expr& t, Scope& sc, const std::vector<Arg>*& args)
{
    args = nullptr;
    if (t.kind != Expr::Name || t.parts.empty())
        return nullptr;
    // Counts the parts that make up the name, so that the argument list is looked for right after
    // it, also in the PKG.CURSOR form.
    size_t used = 1;
    Var* v = lookup_var(sc, t.parts[0].name);
    // PKG.CURSOR: a package's cursor, which its specification alone may declare.
    if (!v && t.parts.size() > 1 && !t.parts[1].call)
        v = package_var_slot(t, sc, used);
    if (v && t.parts.size() > used && t.parts[used].call)
        args = &t.parts[used].args;
    return v;
}

// Runs before the first iteration of a FORALL over a range. With keys 1 to 3 and elements at 1 and
// 3 only, it raises ORA-22160 for index 2 before any row is changed.
void Interp::bound_elements_exist(const Stmt& st, const std::vector<long long>& keys, Scope& sc)
{
    // Every collection the statement subscripts by the index, as COLL(INDEX).
    const Sql& q = *st.sql;
    if (!q.unit && (frames.empty() || !frames.back().unit))
        return;
    const std::vector<Tok>& t = q.unit ? q.unit->toks : frames.back().unit->toks;
    // Starts two tokens in because the collection's name is read at k - 2, and stops early enough
    // for the closing parenthesis at k + 1.
    for (size_t k = q.begin + 2; k + 1 < q.end && k + 1 < t.size(); ++k) {
        if (t[k].kind != Tok::Ident || t[k].text != st.var || t[k - 1].text != "(" ||
            t[k + 1].text != ")")
            continue;
        Var* v = lookup_var(sc, t[k - 2].text);
        // The same token pattern also fits a function call or a column list, so names that are not
        // collections with numeric keys are passed over.
        if (!v || v->value.kind != Value::Coll || !v->value.coll || v->value.coll->by_string())
            continue;
        const Collection& c = *v->value.coll;
        for (long long key : keys)
            if (!c.ni.count(key))
                raise(22160, "element at index [" + std::to_string(key) + "] does not exist");
    }
}

// FETCH and CLOSE both come through here, so each raises ORA-01001 when the cursor is missing or
// not open.
CursorState& Interp::open_cursor_named(const Stmt& st, Scope& sc)
{
    const std::vector<Arg>* args = nullptr;
    Var* v = cursor_variable(*st.target, sc, args);
    if (!v || v->value.kind != Value::Cur || !v->value.cur || !v->value.cur->open)
        raise(1001, "invalid cursor");
    return *v->value.cur;
}

// Collects the index values first, then runs the statement once for each of them. The row counts,
// the returned rows and, with SAVE EXCEPTIONS, the errors are gathered over all iterations and
// published at the end.
void Interp::exec_forall(const Stmt& st, Scope& sc)
{
    std::vector<long long> keys;
    if (st.target) {
        Value c = eval(*st.target, sc);
        if (c.kind != Value::Coll)
            value_error();
        if (!c.coll)
            raise(6531, "Reference to uninitialized collection");
        // VALUES OF takes the elements themselves as index values, while INDICES OF takes the
        // positions at which elements exist. With 7 stored at position 2, the first gives 7 and
        // the second gives 2.
        if (st.text == "VALUES") {
            for (const auto& [k, e] : c.coll->ni)
                keys.push_back(to_whole(e));
        } else {
            for (const auto& [k, e] : c.coll->ni)
                keys.push_back(k);
        }
    } else {
        long long a = loop_bound(eval(*st.lo, sc));
        long long b = loop_bound(eval(*st.hi, sc));
        // If the lower bound is above the upper one, no keys are collected, the statement never
        // runs and the row count ends as 0.
        for (long long i = a; i <= b; ++i)
            keys.push_back(i);
        bound_elements_exist(st, keys, sc);
    }
    Scope loop;
    loop.parent = &sc;
    Var v;
    v.name = st.var;
    v.type = scalar_type(Type::Integer, "PLS_INTEGER");
    v.constant = true;
    loop.vars.push_back(v);
    constexpr int kArrayDmlErrors = 24381;
    long long total = 0, iteration = 0;
    std::map<long long, long long> counts;
    bulk_exceptions.clear();
    // Each iteration's returned rows follow the ones before, as one bulk fetch.
    std::vector<std::vector<Value>> returned;
    struct Gathering {
        std::vector<std::vector<Value>>*& slot;
        // The member points at a local vector, so it must be cleared when an error leaves this
        // method as well as at its normal end.
        ~Gathering() { slot = nullptr; }
    } gathering{forall_returned};
    if (st.sql->bulk)
        forall_returned = &returned;
    for (long long k : keys) {
        check_break();
        ++iteration;
        loop.vars.back().value = Value::number(k);
        try {
            run_sql(*st.sql, loop);
        } catch (const RuntimeError& e) {
            // A bound over a sparse collection meets a missing element.
            if (e.code == 1403 && !st.target)
                raise(22160, "element at index [" + std::to_string(k) + "] does not exist");
            // A failed row changed nothing (its statement undid itself); a break still stops.
            if (!st.save_exceptions || e.code == 1013)
                throw;
            // Errors are recorded by the iteration's number, counted from 1, and not by the index:
            // over 5 to 7, a failure at index 6 is stored as iteration 2.
            bulk_exceptions.emplace_back(iteration, e.code);
            sql_rowcount = 0;
        }
        counts[k] = sql_rowcount;
        total += sql_rowcount;
    }
    forall_returned = nullptr;
    if (st.sql->bulk)
        store_bulk(st.sql->into, returned, sc);
    // The count left by the last iteration is replaced by the total, so that the statement as a
    // whole reports all its rows.
    sql_rowcount = total;
    sql_found = total > 0;
    bulk_rowcount = std::move(counts);
    // Raised last, when the counts and returned rows are in place, so that a handler can read them
    // along with the saved errors.
    if (!bulk_exceptions.empty())
        raise(kArrayDmlErrors, ora_text(kArrayDmlErrors));
}

Var* Interp::lookup_var(Scope& sc, const std::string& name)
{
    for (Scope* s = &sc; s; s = s->parent)
        if (Var* v = s->find_var(name))
            return v;
    return nullptr;
}

// Builds a scope with one typed variable for each parameter, in declared order, with no values.
// Its parent is the declaring scope, so the query sees the names visible there and not those at
// the OPEN.
Scope Interp::cursor_parameters(const CursorState& cur)
{
    Scope params;
    params.parent = cur.decl_scope;
    for (const Param& p : cur.decl->cursor_params) {
        Var v;
        v.name = p.name;
        v.type = resolve_type(p.type, *cur.decl_scope);
        params.vars.push_back(std::move(v));
    }
    return params;
}

// Fills the parameters and opens the query. For C(A, B DEFAULT 2) opened as C(1), A takes 1 by
// position and B its default 2. A parameter left with neither raises PLS-00306.
void Interp::open_declared(CursorState& cur, const std::vector<Arg>* args, Scope& sc)
{
    const Decl& d = *cur.decl;
    Scope params = cursor_parameters(cur);
    size_t given = args ? args->size() : 0;
    for (size_t i = 0; i < d.cursor_params.size(); ++i) {
        const Param& p = d.cursor_params[i];
        Var& v = params.vars[i];
        const Expr* value = nullptr;
        if (args) {
            for (const Arg& a : *args)
                if (a.name == p.name)
                    value = a.value.get();
            // A named argument wins. Position counts only when the argument at that place carries
            // no name of its own.
            if (!value && i < given && (*args)[i].name.empty())
                value = (*args)[i].value.get();
        }
        // Arguments are evaluated in the scope of the OPEN, but defaults in the scope that
        // declared the cursor.
        if (value)
            v.value = coerce(eval(*value, sc), *v.type, nls());
        else if (p.def)
            v.value = coerce(eval(*p.def, *cur.decl_scope), *v.type, nls());
        else
            raise_at(d.line, d.col,
                     "PLS-00306: wrong number or types of arguments in call to '" + d.name + "'");
    }
    open_cursor(cur, *d.query, params);
}

void Interp::raise_record(const ErrorRecord& err)
{
    throw error_from_record(err);
}

RuntimeError error_from_record(const ErrorRecord& err)
{
    RuntimeError e;
    e.code = err.code;
    std::string text = err.text;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    size_t nl = text.find('\n');
    std::string first = text.substr(0, nl);
    // The prefix, as in "ORA-01403: ", is 11 characters long. It is dropped because the code is
    // held separately.
    e.message = first.size() > 11 && first.rfind("ORA-", 0) == 0 ? first.substr(11) : first;
    // An error text that already carries a stack (from a unit run inside SQL) keeps it, with
    // the errors beneath its first line as they were.
    while (nl != std::string::npos) {
        size_t next = text.find('\n', nl + 1);
        std::string line =
            text.substr(nl + 1, next == std::string::npos ? std::string::npos : next - nl - 1);
        // Lines before the first ORA-06512 or ORA-04088 line belong to the message. From that line
        // on everything goes to the stack, whatever it starts with, which keeps the order.
        if (!e.stack.empty() || line.rfind("ORA-06512", 0) == 0 || line.rfind("ORA-04088", 0) == 0)
            e.stack.push_back(line);
        else
            e.message += "\n" + line;
        nl = next;
    }
    return e;
}

// Gives the text of an error without its 11-character prefix and without trailing newlines, the
// form in which RuntimeError messages are kept.
std::string ora_text(int code)
{
    std::string t = ora_error(code).text;
    if (t.size() > 11)
        t = t.substr(11);
    while (!t.empty() && t.back() == '\n')
        t.pop_back();
    return t;
}

// Runs the block in a frame of its own under an empty outer scope. On an error the frame's line is
// noted before the frame is popped, since note_frame reads the last frame.
void Interp::run_anonymous(const Unit& u)
{
    Scope global;
    frames.push_back({&u, u.block->line});
    try {
        run_block(*u.block, global);
    } catch (RuntimeError& e) {
        note_frame(e);
        frames.pop_back();
        throw;
    }
    frames.pop_back();
}

// Runs a whole trigger, or one section of a compound trigger when section is given, in which case
// shared must be given too. The interpreter's trigger row, binds and handled errors are set aside
// for the run and put back after it.
void Interp::run_trigger(const Unit& u, TriggerRow& row, const Block* section,
                         CompoundScope* shared)
{
    TriggerRow* saved_trigger = trigger;
    BindSource* saved_binds = binds;
    // A bare RAISE in the trigger must not find an error that the calling code is handling. The
    // clear that follows is needed because a moved-from vector is not sure to be empty.
    std::vector<RuntimeError> saved_handling = std::move(handling);
    handling.clear();
    trigger = &row;
    // The trigger's code has no access to the bind variables of the statement that fired it.
    binds = nullptr;
    Scope global;
    DefinerRights rights(s_.conn, definer_of(&u));
    frames.push_back({&u, u.block->line});
    auto restore = [&] {
        frames.pop_back();
        trigger = saved_trigger;
        binds = saved_binds;
        handling = std::move(saved_handling);
    };
    try {
        // A compound trigger's declarations run once, with the first section, into the shared
        // scope. Later sections then see the values earlier ones left there.
        if (section && !shared->declared) {
            shared->declared = true;
            declare(u.block->decls, shared->scope);
        }
        run_block(section ? *section : *u.block, section ? shared->scope : global);
    } catch (RuntimeError& e) {
        // The trigger's own line comes before the ORA-04088 line, and both are added before
        // restore pops the frame.
        note_frame(e);
        e.stack.push_back("ORA-04088: error during execution of trigger '" + u.owner + "." +
                          u.name + "'");
        restore();
        throw;
    }
    restore();
}

} // namespace ocilite::plsql
