// Dynamic SQL of the interpreter: EXECUTE IMMEDIATE of queries (INTO, BULK COLLECT INTO), DML
// (RETURNING INTO), anonymous blocks and DDL, with USING binds by placeholder position (by
// name for a block), and the run-time checks Oracle makes of a dynamic query's columns
// against its targets, which static SQL has at compile time.
#include <algorithm>

#include "ascii.h"
#include "conn.h"
#include "constraint_errors.h"
#include "newest_reads.h"
#include "plsql/entry.h"
#include "plsql/parser.h"
#include "plsql/runtime.h"
#include "plsql/sql_bridge.h"
#include "plsql/triggers.h"
#include "statement.h"

namespace ocilite::plsql {
namespace {

// USING values of a dynamic PL/SQL block, by the order in which its placeholder names first
// appear (a repeated name is one bind).
class UsingBinds : public BindSource {
public:
    // The names must be distinct and in order of first appearance, so that one index serves both
    // the names and the USING values. The caller matches the two counts with check_bind_count
    // first.
    UsingBinds(std::vector<std::string> names, std::vector<Value>& values)
        : names_(std::move(names)), values_(values)
    {
    }
    bool get(const std::string& name, Value& out) override
    {
        size_t i = index(name);
        // index() answers names_.size() for an unknown name. The two lists are equally long, so
        // this test catches that case too.
        if (i >= values_.size())
            return false;
        out = values_[i];
        return true;
    }
    bool set(const std::string& name, const Value& v) override
    {
        size_t i = index(name);
        if (i >= values_.size())
            return false;
        // The write goes straight into the caller's argument vector, where execute_block finds the
        // OUT values once the block has ended.
        values_[i] = v;
        return true;
    }

private:
    size_t index(const std::string& name) const
    {
        for (size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name)
                return i;
        return names_.size();
    }
    std::vector<std::string> names_;
    // A reference, not a copy: the vector must outlive this object and keep its length while the
    // block runs.
    std::vector<Value>& values_;
};

// Fewer values than placeholders, or more.
void check_bind_count(size_t values, size_t placeholders)
{
    if (values < placeholders)
        raise(1008, "not all variables bound");
    if (values > placeholders)
        raise(1006, "bind variable does not exist");
}

// A DML text's RETURNING ... INTO: where its INTO starts and how many placeholders come before.
struct ReturningInto {
    // Stays npos when the text has no RETURNING ... INTO at its top level; execute_dml tests for
    // that.
    size_t cut = std::string::npos;
    size_t inputs = 0;
    size_t spelled_return = std::string::npos; // where RETURN stands for RETURNING
};

// Walks the tokens once, tracking parentheses so that words inside a subquery or call are passed
// over. For "UPDATE t SET a = :1 WHERE b = :2 RETURNING c INTO :3" the walk stops at INTO with two
// binds counted, so inputs is 2. The INTO of "INSERT INTO t" does not match, because no RETURNING
// has been seen yet.
ReturningInto returning_into(const std::string& text, const std::vector<Token>& tokens)
{
    int depth = 0;
    bool returning = false;
    size_t binds = 0, spelled_return = std::string::npos;
    for (const Token& t : tokens) {
        if (!is_significant(t.kind))
            continue;
        std::string word = t.kind == Token::Word ? ascii_upper(text.substr(t.pos, t.len)) : "";
        if (is_op(text, t, '('))
            ++depth;
        else if (is_op(text, t, ')'))
            --depth;
        else if (depth == 0 && (word == "RETURNING" || word == "RETURN")) {
            returning = true;
            spelled_return = word == "RETURN" ? t.pos : std::string::npos;
        } else if (depth == 0 && returning && word == "INTO") {
            return {t.pos, binds, spelled_return};
        }
        // Counted at any depth, unlike the keywords: a placeholder inside VALUES (...) is an input
        // as well.
        binds += t.kind == Token::Bind ? 1 : 0;
    }
    return {};
}

// Called just for a value already known to be a date or a number, so two words are enough.
const char* type_word(const Value& v)
{
    return v.kind == Value::Date ? "DATE" : "NUMBER";
}

} // namespace

// Follows the declared types along the name without evaluating anything: for t(1).name it goes
// from the table type to its element type to the field's type. The answer is null when the first
// name is no variable found from this scope, or a later part does not fit the type reached.
TypeP Interp::target_type(const Expr& e, Scope& sc)
{
    Var* v = e.kind == Expr::Name ? lookup_var(sc, e.parts[0].name) : nullptr;
    TypeP t = v ? v->type : nullptr;
    for (size_t i = 1; t && i < e.parts.size(); ++i) {
        const Part& p = e.parts[i];
        if (p.call) {
            t = t->base == Type::Table ? t->elem : nullptr;
            continue;
        }
        // Starts null, so an unknown field name ends the walk with a null answer.
        TypeP field;
        for (const auto& [name, ft] : t->fields)
            if (name == p.name)
                field = ft;
        t = field;
    }
    return t;
}

// Compares one row with the INTO targets, first the number of columns and then their types, and
// raises before anything is stored. With fetch set, a single record target of the wrong width
// gives ORA-06504 in place of the two count errors below.
void Interp::fit_dynamic_columns(const std::vector<ExprP>& into, bool bulk,
                                 const std::vector<Value>& row, Scope& sc, bool fetch)
{
    std::vector<TypeP> types;
    for (const auto& e : into) {
        TypeP t = target_type(*e, sc);
        // A package's variable or a bind: its shape is checked when stored.
        if (!t)
            return;
        // Under BULK COLLECT one row fills one element of a collection, so the element type is
        // what a column must fit.
        types.push_back(bulk && t->base == Type::Table ? t->elem : t);
    }
    const bool record = types.size() == 1 && types[0]->base == Type::Record;
    // A lone record takes the whole row, one column for each field: a record of three fields
    // against two columns raises ORA-01007, or ORA-06504 for a fetch.
    if (record) {
        TypeP rec = types[0];
        types.clear();
        for (const auto& f : rec->fields)
            types.push_back(f.second);
    }
    if (fetch && record && types.size() != row.size())
        raise(6504, ora_text(6504));
    if (types.size() > row.size())
        raise(1007, "variable not in select list");
    if (types.size() < row.size())
        raise(932, "inconsistent datatypes: expected - got -");
    for (size_t i = 0; i < row.size(); ++i) {
        // NULL fits any type, so a row made of NULLs tests the column count alone.
        if (row[i].is_null())
            continue;
        bool number = types[i]->base == Type::Number || types[i]->base == Type::Integer;
        bool date = types[i]->base == Type::Date || types[i]->base == Type::Timestamp;
        // Just a date against a number is refused here; text passes, and its conversion is left to
        // the store.
        if ((number && row[i].kind == Value::Date) || (date && row[i].kind == Value::Num))
            raise(932, std::string("inconsistent datatypes: expected ") +
                           (number ? "NUMBER" : "DATE") + " got " + type_word(row[i]));
    }
}

void Interp::open_for_text(CursorState& c, const Stmt& st, Scope& sc)
{
    std::string text = with_definer_tables(to_text(eval(*st.value, sc), nls()));
    std::vector<Value> args;
    for (const auto& a : st.using_args)
        args.push_back(eval(*a.value, sc));
    // Repeated names count each time here, unlike in a block: "x = :a OR y = :a" needs two USING
    // values.
    check_bind_count(args.size(), classify(text, tokenize(text)).bind_names.size());
    open_dynamic(c, with_typed_placeholders(text, args), args);
}

// A block run with the USING arguments for its binds, its OUT ones assigned back.
void Interp::execute_block(const Stmt& st, const std::string& text, const StatementInfo& info,
                           std::vector<Value>& args, Scope& sc)
{
    std::vector<CompileError> errors;
    std::unique_ptr<Unit> u = parse_anonymous(text, errors);
    if (!u)
        raise_at(errors[0].line, errors[0].col, errors[0].text);
    std::vector<std::string> names;
    for (const std::string& n : info.bind_names)
        if (std::find(names.begin(), names.end(), n) == names.end())
            names.push_back(n);
    check_bind_count(args.size(), names.size());
    UsingBinds using_binds(names, args);
    // The block runs in this same interpreter, so its binds replace the caller's and the trigger
    // row is hidden meanwhile. Both must be put back on either way out, since the calling code may
    // handle the error and go on.
    BindSource* saved = binds;
    TriggerRow* saved_trigger = trigger;
    binds = &using_binds;
    trigger = nullptr;
    try {
        run_anonymous(*u);
    } catch (...) {
        binds = saved;
        trigger = saved_trigger;
        throw;
    }
    binds = saved;
    trigger = saved_trigger;
    // Done after the caller's binds are back, because a target may itself be one of them. A block
    // that raises never gets here, so its OUT arguments stay unassigned.
    for (size_t i = 0; i < st.using_args.size() && i < args.size(); ++i)
        if (st.using_args[i].out)
            assign(*st.using_args[i].value, args[i], sc);
}

// A query's rows read INTO the statement's targets.
void Interp::execute_query(const Stmt& st, std::string text, const StatementInfo& info,
                           const std::vector<Value>& args, Scope& sc)
{
    Conn& c = s_.conn;
    check_bind_count(args.size(), info.bind_names.size());
    text = with_typed_placeholders(with_definer_tables(text), args);
    Finalizer f;
    f.st = compile_sql(c, text, false, placeholder_types(args));
    bind_values(f.st, args);
    std::vector<std::vector<Value>> rows;
    int n = sqlite3_column_count(f.st);
    std::vector<Value> row;
    read_newest_commits(c);
    int rc;
    while ((rc = sqlite3_step(f.st)) == SQLITE_ROW) {
        row.clear();
        for (int i = 0; i < n; ++i)
            row.push_back(column_of(f.st, i));
        // Rows are tested as they arrive but stored after the loop, so a misfit in a later row
        // leaves the targets untouched.
        if (!st.into.empty())
            fit_dynamic_columns(st.into, st.bulk, row, sc);
        rows.push_back(row);
        // A second row already proves there are too many for a plain INTO. Leaving here keeps rc
        // at SQLITE_ROW, which the error test below therefore accepts.
        if (!st.bulk && rows.size() > 1)
            break;
        check_break();
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        raise_record(sqlite_error(c.db, sqlite3_reset(f.st)));
    sql_rowcount = static_cast<long long>(rows.size());
    sql_found = !rows.empty();
    if (st.into.empty())
        return;
    // With no row to test, a row of n NULLs still lets a wrong number of targets raise its own
    // error before the empty result is handled.
    if (rows.empty())
        fit_dynamic_columns(st.into, st.bulk, std::vector<Value>(static_cast<size_t>(n)), sc);
    store_query_rows(st.into, st.bulk, rows, sc);
}

// DDL (or any other statement) run as the session runs it; it takes no binds and fills no INTO.
void Interp::execute_other(const Stmt& st, std::string text, std::vector<Token> tokens,
                           StatementInfo info, const std::vector<Value>& args)
{
    Conn& c = s_.conn;
    if (!st.into.empty())
        raise(1007, "variable not in select list");
    if (!args.empty() && !info.bind_names.empty())
        raise(1027, "bind variables not allowed for data definition operations");
    // DDL in another schema's stored code makes and changes that owner's objects.
    if (!c.definer.empty()) {
        // Tokens hold positions in the text, so after a rewrite both they and the classification
        // must be made again.
        text = with_definer_tables(text);
        tokens = tokenize(text);
        info = classify(text, tokens);
    }
    OCIStmt sub(nullptr);
    sub.text = sub.client_text = text;
    sub.tokens = std::move(tokens);
    sub.info = info;
    // A shared_ptr with an empty owner: it points at the connection without owning it, so the end
    // of sub does not delete it.
    sub.conn = std::shared_ptr<Conn>(std::shared_ptr<Conn>(), &c);
    sub.prepared = true;
    ErrorRecord err;
    sword rc = stmt_execute(sub, 1, 0, OCI_DEFAULT, err);
    if (rc == OCI_ERROR)
        raise_record(err);
    sql_rowcount = sub.row_count;
    sql_found = sub.row_count > 0;
}

void Interp::execute_immediate(const Stmt& st, Scope& sc)
{
    std::string text = to_text(eval(*st.value, sc), nls());
    std::vector<Value> args;
    // A pure OUT argument is not evaluated; NULL holds its place so that positions still match the
    // placeholders.
    for (const auto& a : st.using_args)
        args.push_back(a.in ? eval(*a.value, sc) : Value());
    std::vector<Token> tokens = tokenize(text);
    StatementInfo info = classify(text, tokens);
    sql_fetched = true;
    // PL/SQL statements with another function code fall through to execute_other.
    if (info.cls == StmtClass::Plsql && info.fn_code == 34) {
        execute_block(st, text, info, args, sc);
        return;
    }
    if (info.cls == StmtClass::Dml || info.cls == StmtClass::Query)
        refuse_changing_tables(s_.conn, text, running_schema());
    if (info.cls == StmtClass::Dml)
        execute_dml(st, text, tokens, info, args, sc);
    else if (info.cls == StmtClass::Query)
        execute_query(st, text, info, args, sc);
    else
        execute_other(st, std::move(text), std::move(tokens), std::move(info), args);
}

void Interp::execute_dml(const Stmt& st, std::string text, const std::vector<Token>& tokens,
                         const StatementInfo& info, std::vector<Value>& args, Scope& sc)
{
    // RETURNING ... INTO :a, :b takes the values after the inputs: the targets of the
    // statement's RETURNING INTO clause, else the rest of USING (OUT binds).
    ReturningInto ri = returning_into(text, tokens);
    size_t placeholders = info.bind_names.size();
    // Without RETURNING ... INTO all placeholders are inputs, which leaves outs empty when USING
    // supplies the values.
    size_t inputs = ri.cut == std::string::npos ? placeholders : ri.inputs;
    std::vector<const Expr*> outs;
    if (!st.into.empty()) {
        check_bind_count(args.size(), inputs);
        // For "UPDATE t SET a = :1 RETURNING b INTO :2" with one INTO target, one input and one
        // target must make up the two placeholders.
        check_bind_count(inputs + st.into.size(), placeholders);
        for (const auto& e : st.into)
            outs.push_back(e.get());
    } else {
        check_bind_count(args.size(), placeholders);
        for (size_t i = inputs; i < args.size(); ++i)
            outs.push_back(st.using_args[i].value.get());
    }
    // Reached when the text's INTO is followed by no placeholder, so there is nowhere to put the
    // values.
    if (ri.cut != std::string::npos && outs.empty())
        raise(1006, "bind variable does not exist");
    // Drops the OUT places so that just the inputs are bound; outs points into the statement, not
    // into args, and stays valid.
    args.resize(inputs);
    // The cut must come before the spelling change below: RETURNING is three characters longer
    // than RETURN and would shift the INTO position.
    if (ri.cut != std::string::npos)
        text.erase(ri.cut);
    // The engine knows only the longer spelling.
    if (ri.spelled_return != std::string::npos)
        text.replace(ri.spelled_return, sizeof "RETURN" - 1, "RETURNING");
    text = with_typed_placeholders(with_definer_tables(text), args);
    Conn& c = s_.conn;
    writing();
    ErrorRecord err;
    if (!c.begin_if_needed(err))
        raise_record(err);
    std::vector<std::vector<Value>> rows;
    long long count = 0;
    // False means that nothing was run there and the statement is executed here; otherwise count,
    // and rows if asked for, are already filled.
    if (!run_dml_with_triggers(*this, text, args, count, outs.empty() ? nullptr : &rows)) {
        Finalizer f;
        f.st = compile_sql(c, text, false, placeholder_types(args));
        bind_values(f.st, args);
        // Holds a pointer to text, which must stay unchanged until the scope ends, after the last
        // step.
        ChangingScope changing(c, Conn::ChangingTable{&text, running_schema(), {}});
        if (outs.empty()) {
            count = run_to_end(c, f.st);
        } else {
            int rc;
            while ((rc = c.step(f.st)) == SQLITE_ROW) {
                std::vector<Value> row;
                for (int i = 0; i < sqlite3_column_count(f.st); ++i)
                    row.push_back(column_of(f.st, i));
                rows.push_back(std::move(row));
            }
            if (rc != SQLITE_DONE)
                raise_record(write_error(c, sqlite3_reset(f.st), writing_of(f.st), f.st));
            // RETURNING gives one row for each row changed, so the rows are the count.
            count = static_cast<long long>(rows.size());
        }
    }
    // Set before the targets are filled, so the count is in place even if the row check or an
    // assignment below raises.
    sql_rowcount = count;
    sql_found = count > 0;
    if (outs.empty())
        return;
    if (st.bulk) {
        store_bulk(st.into, rows, sc);
        return;
    }
    if (rows.size() > 1)
        raise(1422, "exact fetch returns more than requested number of rows");
    // DML that changed no row leaves its targets NULL.
    for (size_t i = 0; i < outs.size(); ++i)
        assign(*outs[i], rows.empty() || i >= rows[0].size() ? Value() : rows[0][i], sc);
}

} // namespace ocilite::plsql
