// The parser's blocks and statements. Embedded SQL is not parsed here: its token span is kept
// (with the INTO targets of SELECT INTO parsed as expressions) for the SQL bridge.
#include "plsql/parser_core.h"

namespace ocilite::plsql::parsing {

// BEGIN stmts [EXCEPTION handlers] END [name];
void Parser::block_body(Block& b, const std::string& end_name)
{
    block_until_end(b);
    // The name after END is skipped, not compared with the block's own. When the block has neither
    // a name nor a label it stays unread, and the ";" check below then rejects it.
    if (peek().kind == Tok::Ident || peek().kind == Tok::Quoted) {
        if (!end_name.empty() || !b.label.empty())
            next();
    }
    expect_op(";");
}

// BEGIN stmts [EXCEPTION handlers] END
void Parser::block_until_end(Block& b)
{
    expect_word("BEGIN");
    // statements() stops at the word that ends the list without consuming it, so EXCEPTION or END
    // is still the current token here.
    b.body = statements();
    if (accept_word("EXCEPTION")) {
        while (word("WHEN")) {
            Handler h;
            mark(h);
            next();
            do {
                // Qualified names are joined with dots and alternatives kept apart: WHEN pkg.e1 OR
                // e2 THEN gives the names "pkg.e1" and "e2" on one handler.
                std::string n = name();
                while (accept_op("."))
                    n += "." + name();
                h.names.push_back(n);
            } while (accept_word("OR"));
            expect_word("THEN");
            h.body = statements();
            b.handlers.push_back(std::move(h));
        }
        if (b.handlers.empty())
            fail("when");
    }
    // Taken before END is consumed, so the block's end position is that of the END word itself.
    b.end = here();
    expect_word("END");
}

// The declarations of a compound trigger, then its timing points, each ended by its name:
// BEFORE STATEMENT IS BEGIN ... END BEFORE STATEMENT; ... END [name];
std::unique_ptr<Block> Parser::compound_body()
{
    auto b = std::make_unique<Block>();
    mark(*b);
    // On only while the trigger-wide declarations are read. It must be off again before the
    // sections below call decls() for their own items.
    timing_points_end_decls_ = true;
    decls(b->decls, false);
    timing_points_end_decls_ = false;
    while (word("BEFORE") || word("AFTER") || word("INSTEAD")) {
        TriggerSection section;
        // Collects the words that open the timing point, because the same words must follow its
        // END. BEFORE EACH ROW IS fills it with BEFORE, EACH, ROW, and the loop after the body
        // expects those three in that order.
        std::vector<std::string> point{next().text};
        if (point[0] == "INSTEAD") {
            expect_word("OF");
            point.push_back("OF");
        }
        section.timing = point[0] == "INSTEAD" ? "INSTEAD OF" : point[0];
        if (accept_word("EACH")) {
            expect_word("ROW");
            section.row_level = true;
            point.insert(point.end(), {"EACH", "ROW"});
        } else {
            expect_word("STATEMENT");
            point.push_back("STATEMENT");
        }
        expect_word("IS");
        section.body = std::make_unique<Block>();
        mark(*section.body);
        // A timing point may declare its own items, fresh each time it runs.
        decls(section.body->decls, false);
        block_until_end(*section.body);
        for (const auto& w : point)
            expect_word(w.c_str());
        expect_op(";");
        // The sections go to the unit's trigger, while the returned block carries only the shared
        // declarations and the start and end positions.
        u_.trigger.sections.push_back(std::move(section));
    }
    if (u_.trigger.sections.empty())
        fail("before after instead");
    b->end = here();
    expect_word("END");
    if (peek().kind == Tok::Ident || peek().kind == Tok::Quoted)
        next();
    expect_op(";");
    return b;
}

// A block; `end_name` is the name its END may repeat (a trigger's own), else its label.
std::unique_ptr<Block> Parser::block(const std::string& label, const std::string& end_name)
{
    auto b = std::make_unique<Block>();
    mark(*b);
    b->label = label;
    if (accept_word("DECLARE"))
        decls(b->decls, false);
    // With no name of its own the block may repeat its label after END, so one argument serves
    // both cases.
    block_body(*b, end_name.empty() ? label : end_name);
    return b;
}

// Reads statements up to a reserved ending word or the end of input and leaves that word for the
// caller to check. Only a plain identifier ends the list; a quoted "END" is an ordinary name. An
// empty list is an error, so a branch, loop or handler with nothing to do needs NULL; in it.
StmtList Parser::statements()
{
    StmtList out;
    while (!at_end() && !(peek().kind == Tok::Ident && is_reserved_end(peek().text)))
        out.push_back(statement());
    if (out.empty())
        fail("begin case declare exit for goto if loop mod null pragma raise return select "
             "update while with <an identifier> <a double-quoted delimited-identifier> "
             "<a bind variable> << continue close current delete fetch lock insert open "
             "rollback savepoint set sql execute commit forall merge pipe purge");
    return out;
}

// The position comes from the caller, which took it before consuming the keyword, so errors and
// line numbers point at the statement's first word.
StmtP Parser::make_stmt(Stmt::Kind k, const Where& w)
{
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->line = w.line;
    s->col = w.col;
    return s;
}

void Parser::loop_end(Stmt& s)
{
    expect_word("END");
    expect_word("LOOP");
    // A repeated label is skipped without being compared, and only when the loop has a label;
    // otherwise the name fails the ";" check.
    if (peek().kind == Tok::Ident && !s.label.empty())
        next();
    expect_op(";");
}

// Reads labels first, then tries the keywords, and takes what is left as an assignment or a call.
// The guard lives until the statement is complete, so it spans the nested calls made through
// blocks, branches and loops.
StmtP Parser::statement()
{
    Nesting guard(*this);
    std::string label;
    // Several labels may precede a statement, but the last one wins: after <<a>> <<b>> the label
    // is b. Only blocks and loops receive it.
    while (accept_op("<<")) {
        label = name();
        expect_op(">>");
    }
    Where w = here();
    const Tok& t = peek();
    if (t.kind == Tok::Ident) {
        // A null result means that no token was consumed, so t is still the current token for the
        // checks below.
        if (StmtP s = keyword_statement(label, w))
            return s;
        if (t.text == "GOTO")
            throw SyntaxError{t.line, t.col,
                              "PLS-00999: implementation restriction (may be temporary) "
                              "GOTO is not supported"};
    }
    if (t.kind != Tok::Ident && t.kind != Tok::Quoted && t.kind != Tok::Bind)
        fail("begin case declare end exception exit for goto if loop mod null pragma raise "
             "return select update while with <an identifier> <a double-quoted "
             "delimited-identifier> <a bind variable> << continue close current delete "
             "fetch lock insert open rollback savepoint set sql execute commit forall "
             "merge pipe purge");
    return assignment_or_call(w);
}

// The statement a keyword starts, or null when the word starts none (an assignment or a
// call follows).
StmtP Parser::keyword_statement(const std::string& label, const Where& w)
{
    const std::string k = peek().text;
    if (k == "BEGIN" || k == "DECLARE") {
        auto s = make_stmt(Stmt::Nested, w);
        s->label = label;
        s->block = block(label);
        return s;
    }
    // NULL is a statement only when ";" follows directly, which is why two tokens are consumed:
    // the word and its semicolon.
    if (k == "NULL" && op(";", 1)) {
        next();
        next();
        return make_stmt(Stmt::Null, w);
    }
    if (k == "IF" || k == "CASE")
        return k == "IF" ? if_statement(w) : case_statement(w);
    if (k == "LOOP" || k == "WHILE")
        return loop_statement(label, w);
    if (k == "FOR" || k == "FORALL")
        return for_loop(label, w, k == "FORALL");
    if (k == "EXIT" || k == "CONTINUE" || k == "RETURN" || k == "RAISE")
        return jump_statement(w);
    if (k == "COMMIT" || k == "ROLLBACK" || k == "SAVEPOINT")
        return transaction_statement(w);
    // SET counts as SQL only before TRANSACTION, and EXECUTE below only before IMMEDIATE.
    // Otherwise these words fall through and can still name a variable or procedure.
    if (k == "SELECT" || k == "INSERT" || k == "UPDATE" || k == "DELETE" || k == "MERGE" ||
        k == "WITH" || k == "LOCK" || (k == "SET" && word("TRANSACTION", 1))) {
        auto s = make_stmt(Stmt::SqlStmt, w);
        s->sql = sql_until_semicolon();
        expect_op(";");
        return s;
    }
    if (k == "EXECUTE" && word("IMMEDIATE", 1))
        return execute_immediate_statement(w);
    if (k == "OPEN" || k == "FETCH" || k == "CLOSE")
        return cursor_statement(w);
    if (k == "PIPE") {
        next();
        expect_word("ROW");
        auto s = make_stmt(Stmt::PipeRow, w);
        expect_op("(");
        s->value = expr();
        expect_op(")");
        expect_op(";");
        return s;
    }
    return nullptr;
}

StmtP Parser::if_statement(const Where& w)
{
    next();
    auto s = make_stmt(Stmt::If, w);
    ExprP c = expr();
    expect_word("THEN");
    // Branches keep their source order, each a condition with its statements. ELSIF adds further
    // pairs to the same list, so an IF with two ELSIFs is one statement with three branches rather
    // than nested IFs.
    s->branches.emplace_back(std::move(c), statements());
    while (accept_word("ELSIF")) {
        ExprP c2 = expr();
        expect_word("THEN");
        s->branches.emplace_back(std::move(c2), statements());
    }
    if (accept_word("ELSE")) {
        s->has_else = true;
        s->otherwise = statements();
    }
    expect_word("END");
    expect_word("IF");
    expect_op(";");
    return s;
}

StmtP Parser::case_statement(const Where& w)
{
    next();
    auto s = make_stmt(Stmt::Case, w);
    // A selector makes this a simple CASE, whose WHEN expressions are values to match. Without
    // one, value stays null and each WHEN holds a condition.
    if (!word("WHEN"))
        s->value = expr();
    while (accept_word("WHEN")) {
        ExprP c = expr();
        expect_word("THEN");
        s->branches.emplace_back(std::move(c), statements());
    }
    if (accept_word("ELSE")) {
        // Kept apart from the statements because PL/SQL raises CASE_NOT_FOUND when no branch
        // matches and ELSE was not written.
        s->has_else = true;
        s->otherwise = statements();
    }
    expect_word("END");
    expect_word("CASE");
    if (peek().kind == Tok::Ident)
        next();
    expect_op(";");
    return s;
}

// LOOP and WHILE.
StmtP Parser::loop_statement(const std::string& label, const Where& w)
{
    // Consumes the opening word and tells the two forms apart; a plain LOOP leaves cond null.
    bool is_while = next().text == "WHILE";
    auto s = make_stmt(is_while ? Stmt::While : Stmt::Loop, w);
    s->label = label;
    if (is_while) {
        s->cond = expr();
        expect_word("LOOP");
    }
    s->body = statements();
    loop_end(*s);
    return s;
}

// EXIT, CONTINUE, RETURN and RAISE.
StmtP Parser::jump_statement(const Where& w)
{
    const std::string k = next().text;
    if (k == "EXIT" || k == "CONTINUE") {
        auto s = make_stmt(k == "EXIT" ? Stmt::Exit : Stmt::Continue, w);
        // WHEN is excluded so that it is not taken for a label: EXIT outer WHEN x stores the label
        // outer, EXIT WHEN x stores none.
        if (peek().kind == Tok::Ident && !word("WHEN"))
            s->label = next().text;
        if (accept_word("WHEN"))
            s->cond = expr();
        expect_op(";");
        return s;
    }
    auto s = make_stmt(k == "RETURN" ? Stmt::Return : Stmt::Raise, w);
    // A bare RETURN or RAISE leaves value and target null. RETURN takes a whole expression, RAISE
    // only an exception's name.
    if (!op(";")) {
        if (k == "RETURN")
            s->value = expr();
        else
            s->target = target();
    }
    expect_op(";");
    return s;
}

// COMMIT, ROLLBACK and SAVEPOINT.
StmtP Parser::transaction_statement(const Where& w)
{
    const std::string k = next().text;
    if (k == "COMMIT") {
        accept_word("WORK");
        // The remaining words of a COMMIT, such as COMMENT or WRITE options, are read past and
        // leave nothing in the statement.
        while (!at_end() && !op(";"))
            next();
        expect_op(";");
        return make_stmt(Stmt::Commit, w);
    }
    if (k == "ROLLBACK") {
        accept_word("WORK");
        auto s = make_stmt(Stmt::Rollback, w);
        // ROLLBACK TO a and ROLLBACK TO SAVEPOINT a both store a. Empty text means the whole
        // transaction is rolled back.
        if (accept_word("TO")) {
            accept_word("SAVEPOINT");
            s->text = name();
        }
        expect_op(";");
        return s;
    }
    auto s = make_stmt(Stmt::Savepoint, w);
    s->text = name();
    expect_op(";");
    return s;
}

// The clauses are read in a fixed order: the text, INTO, USING, then RETURNING INTO. The targets
// of INTO and of RETURNING INTO land in the same into list.
StmtP Parser::execute_immediate_statement(const Where& w)
{
    next();
    next();
    auto s = make_stmt(Stmt::ExecImmediate, w);
    s->value = expr();
    into_clause(*s);
    if (accept_word("USING"))
        using_clause(*s);
    if (accept_word("RETURNING") || accept_word("RETURN")) {
        into_clause(*s);
        if (s->into.empty())
            fail("INTO BULK");
    }
    expect_op(";");
    return s;
}

// OPEN, FETCH and CLOSE.
StmtP Parser::cursor_statement(const Where& w)
{
    const std::string k = next().text;
    auto s = make_stmt(k == "OPEN" ? Stmt::Open : k == "FETCH" ? Stmt::Fetch : Stmt::Close, w);
    s->target = target();
    if (k == "OPEN" && accept_word("FOR")) {
        // A query written in place is kept as a token span. Anything else is an expression giving
        // the query's text, and only that form takes USING arguments.
        if (word("SELECT") || word("WITH")) {
            s->sql = sql_until_semicolon();
        } else {
            s->value = expr();
            if (accept_word("USING"))
                using_clause(*s);
        }
    } else if (k == "FETCH") {
        into_clause(*s);
        // into_clause() returns quietly when there is no INTO, so the requirement has to be
        // enforced here.
        if (s->into.empty())
            fail("into bulk");
        if (accept_word("LIMIT"))
            s->limit = expr();
    }
    expect_op(";");
    return s;
}

// An assignment and a call begin alike, so the leading name is parsed first and the next token
// decides: with ":=" it becomes the assignment's target, otherwise the call itself.
StmtP Parser::assignment_or_call(const Where& w)
{
    ExprP target_expr = target();
    if (accept_op(":=")) {
        auto s = make_stmt(Stmt::Assign, w);
        s->target = std::move(target_expr);
        s->value = expr();
        if (!accept_op(";"))
            fail("* & = - + ; < / > at in is mod remainder not rem <an exponent (**)> <> "
                 "or != or ~= >= <= <> and or like like2 like4 likec between || "
                 "multiset member submultiset");
        return s;
    }
    auto s = make_stmt(Stmt::Call, w);
    s->target = std::move(target_expr);
    if (!accept_op(";"))
        fail(":= . ( @ % ;");
    return s;
}

// Without INTO or BULK the statement is left unchanged, and the caller decides whether that is an
// error. Targets are appended, so a second call adds to those already read.
void Parser::into_clause(Stmt& s)
{
    if (accept_word("BULK")) {
        expect_word("COLLECT");
        s.bulk = true;
        expect_word("INTO");
    } else if (!accept_word("INTO")) {
        return;
    }
    do
        s.into.push_back(target());
    while (accept_op(","));
}

void Parser::using_clause(Stmt& s)
{
    do {
        UsingArg a;
        // With no mode word both flags keep their defaults. IN OUT adds out; OUT alone also clears
        // in.
        if (accept_word("IN")) {
            if (accept_word("OUT"))
                a.out = true;
        } else if (accept_word("OUT")) {
            a.in = false;
            a.out = true;
        }
        a.value = expr();
        s.using_args.push_back(std::move(a));
    } while (accept_op(","));
}

// Starts as a numeric FOR or a FORALL; a FOR becomes a cursor loop once its source turns out to be
// a query or a cursor name. FORALL has no LOOP and no END LOOP, only one SQL statement.
StmtP Parser::for_loop(const std::string& label, const Where& w, bool forall)
{
    next();
    auto s = make_stmt(forall ? Stmt::ForAll : Stmt::ForNum, w);
    s->label = label;
    s->var = name();
    expect_word("IN");
    // INDICES OF and VALUES OF take their iterations from a collection, so target is set and the
    // bounds stay null.
    if (forall && (word("INDICES") || word("VALUES"))) {
        bool values = next().text == "VALUES";
        expect_word("OF");
        s->target = target();
        s->text = values ? "VALUES" : "INDICES";
    } else {
        s->reverse = accept_word("REVERSE");
        // Remembered because a cursor and a lower bound look alike until the token after them. For
        // c LOOP the trial expression is the cursor; for 1 .. 10 LOOP it stops at "..", so parsing
        // returns here and reads 1 again as the lower bound.
        size_t save = index();
        bool cursor_loop = false;
        if (!forall) {
            // Only "(" directly before SELECT or WITH opens a query. A bound such as (a + b) .. c
            // goes through the trial expression instead.
            if (op("(") && (word("SELECT", 1) || word("WITH", 1))) {
                next();
                s->kind = Stmt::ForCursor;
                s->sql = sql_until_semicolon();
                expect_op(")");
                cursor_loop = true;
            } else {
                // A name followed by LOOP or by arguments and LOOP is a cursor.
                ExprP e = expr();
                if (word("LOOP")) {
                    s->kind = Stmt::ForCursor;
                    s->target = std::move(e);
                    cursor_loop = true;
                } else {
                    seek(save);
                }
            }
        }
        if (!cursor_loop) {
            s->lo = additive();
            expect_op("..");
            s->hi = additive();
            if (!forall && accept_word("BY"))
                s->step = additive();
        }
    }
    if (forall) {
        if (accept_word("SAVE")) {
            expect_word("EXCEPTIONS");
            s->save_exceptions = true;
        }
        s->sql = sql_until_semicolon();
        expect_op(";");
        return s;
    }
    expect_word("LOOP");
    s->body = statements();
    loop_end(*s);
    return s;
}

// Tokens up to the ";" at depth 0 (not consumed).
std::unique_ptr<Sql> Parser::sql_until_semicolon(bool stop_at_loop)
{
    auto s = std::make_unique<Sql>();
    mark(*s);
    // The span is kept as token indexes into this unit, which the statement points to but does not
    // own. The range from begin to end excludes the token that stopped the scan.
    s->unit = &u_;
    s->head = peek().text;
    s->begin = i_;
    int depth = 0;
    bool select = s->head == "SELECT" || s->head == "WITH";
    // DML's RETURNING ... INTO: the targets are the unit's, as a SELECT's INTO list is.
    bool dml = s->head == "INSERT" || s->head == "UPDATE" || s->head == "DELETE";
    while (!at_end()) {
        // Until RETURNING is seen, INTO in DML is not a target list. In INSERT INTO t VALUES (1)
        // RETURNING id INTO v the first INTO is passed over and the second yields v.
        if (dml && depth == 0 && (word("RETURNING") || word("RETURN")))
            select = true;
        if (depth == 0 && op(";"))
            break;
        if (op("("))
            ++depth;
        if (op(")")) {
            // An unmatched ")" belongs to whatever encloses the query, such as the parentheses of
            // a cursor FOR loop, so it ends the span unread.
            if (depth == 0)
                break;
            --depth;
        }
        if (stop_at_loop && depth == 0 && word("LOOP"))
            break;
        if (dml && depth == 0 && word("CURRENT") && word("OF", 1))
            unbuilt("WHERE CURRENT OF");
        // Only the first INTO outside parentheses is taken. Zero can mean "none yet" because the
        // statement's head word comes before any INTO, making a real index at least 1.
        if (select && depth == 0 && !s->into_begin && (word("INTO") || word("BULK"))) {
            s->into_begin = i_;
            if (accept_word("BULK")) {
                expect_word("COLLECT");
                s->bulk = true;
            }
            expect_word("INTO");
            do
                s->into.push_back(target());
            while (accept_op(","));
            s->into_end = i_;
            // The targets have already been consumed. Falling through to next() would drop the
            // token after them: FROM in SELECT a INTO v FROM t, or the ";" that ends a RETURNING.
            continue;
        }
        next();
    }
    s->end = i_;
    if (at_end())
        fail(";");
    return s;
}

// An assignment target or INTO target: a name chain or a bind.
ExprP Parser::target()
{
    Where w = here();
    if (peek().kind == Tok::Bind) {
        // A bind keeps its name in str and starts with no parts, whereas a plain name puts its
        // first word in parts[0]. chain() then continues either form.
        auto e = make(Expr::Bind, w);
        e->str = next().text;
        chain(*e);
        return e;
    }
    auto e = make(Expr::Name, w);
    Part p;
    p.name = name();
    e->parts.push_back(std::move(p));
    chain(*e);
    return e;
}

} // namespace ocilite::plsql::parsing
