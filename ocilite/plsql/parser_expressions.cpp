// The parser's expressions: precedence by descent, from OR down to a primary and the name
// chains, calls and attributes that follow it.
#include "plsql/parser_core.h"

namespace ocilite::plsql::parsing {
namespace {

// A word of letters and underscores only, which may stand in generated SQL text as it is.
bool plain_word(const std::string& w)
{
    // all_of is true for an empty range, so emptiness is tested apart. YEAR and TIMEZONE_HOUR
    // pass; a word with a digit or a blank does not.
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
    });
}

} // namespace

// Each level reads its operands with the next tighter one, and primary comes back here for
// parentheses and arguments, which is why the depth is counted. One pair of parentheses costs
// three counts, here, in not_expr and in unary, so starting from zero 82 nested pairs fit under
// the limit of 250 and an 83rd is refused.
ExprP Parser::expr()
{
    Nesting guard(*this);
    return or_expr();
}

ExprP Parser::make(Expr::Kind k, const Where& w)
{
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->line = w.line;
    e->col = w.col;
    return e;
}

ExprP Parser::binary(const std::string& o, ExprP a, ExprP b, const Where& w)
{
    auto e = make(Expr::Binary, w);
    e->str = o;
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
}

// Builds to the left: a OR b OR c becomes (a OR b) OR c. Both nodes carry the position of a,
// because w is taken before the first operand.
ExprP Parser::or_expr()
{
    Where w = here();
    ExprP a = and_expr();
    while (word("OR")) {
        next();
        a = binary("OR", std::move(a), and_expr(), w);
    }
    return a;
}

ExprP Parser::and_expr()
{
    Where w = here();
    ExprP a = not_expr();
    while (word("AND")) {
        next();
        a = binary("AND", std::move(a), not_expr(), w);
    }
    return a;
}

// NOT covers a whole comparison, so NOT a = b means NOT (a = b). It calls itself for a run of NOTs
// without passing through expr, so it needs a nesting count of its own.
ExprP Parser::not_expr()
{
    Nesting guard(*this);
    if (word("NOT")) {
        Where w = here();
        next();
        auto e = make(Expr::Unary, w);
        e->str = "NOT";
        e->a = not_expr();
        return e;
    }
    return comparison();
}

// Loops so that a finished comparison can be the left side of the next: a = b IS NULL tests the
// result of a = b. Operands are additive, so AND and OR stay unread for the levels above.
ExprP Parser::comparison()
{
    Where w = here();
    ExprP a = additive();
    for (;;) {
        static const char* kOps[] = {"=", "<>", "!=", "~=", "^=", "<", ">", "<=", ">="};
        bool matched = false;
        for (const char* o : kOps)
            if (op(o)) {
                next();
                std::string s = o;
                if (s == "!=" || s == "~=" || s == "^=")
                    s = "<>";
                a = binary(s, std::move(a), additive(), w);
                matched = true;
                break;
            }
        if (matched)
            continue;
        bool not_member = word("NOT") && (word("MEMBER", 1) || word("SUBMULTISET", 1));
        if (word("MEMBER") || word("SUBMULTISET") || not_member) {
            if (not_member)
                next();
            auto e = make(Expr::Binary, w);
            e->str = next().text;
            e->flag = not_member;
            accept_word("OF");
            e->a = std::move(a);
            e->b = additive();
            a = std::move(e);
            continue;
        }
        if (word("IS")) {
            next();
            bool negated = accept_word("NOT");
            if (word("EMPTY") || (word("A") && word("SET", 1))) {
                auto e = make(Expr::Unary, w);
                e->str = word("EMPTY") ? "IS EMPTY" : "IS A SET";
                next();
                accept_word("SET");
                e->flag = negated;
                e->a = std::move(a);
                a = std::move(e);
                continue;
            }
            auto e = make(Expr::IsNull, w);
            e->flag = negated;
            expect_word("NULL");
            e->a = std::move(a);
            a = std::move(e);
            continue;
        }
        // NOT is read only when LIKE, BETWEEN or IN follows; otherwise it stays for the caller and
        // the comparison ends.
        bool negated = word("NOT") && (word("LIKE", 1) || word("BETWEEN", 1) || word("IN", 1));
        if (negated)
            next();
        if (accept_word("LIKE")) {
            auto e = make(Expr::Like, w);
            e->flag = negated;
            e->a = std::move(a);
            e->b = additive();
            if (accept_word("ESCAPE"))
                e->c = additive();
            a = std::move(e);
        } else if (accept_word("BETWEEN")) {
            auto e = make(Expr::Between, w);
            e->flag = negated;
            e->a = std::move(a);
            // Reads no further than additive so that the AND of BETWEEN is left for expect_word.
            // In x BETWEEN 1 AND 5 AND y, b is 1, c is 5 and the second AND goes to and_expr.
            e->b = additive();
            expect_word("AND");
            e->c = additive();
            a = std::move(e);
        } else if (accept_word("IN")) {
            auto e = make(Expr::In, w);
            e->flag = negated;
            e->a = std::move(a);
            expect_op("(");
            do
                e->list.push_back(expr());
            while (accept_op(","));
            expect_op(")");
            a = std::move(e);
        } else {
            return a;
        }
    }
}

// Plus, minus and || share one level and group to the left: 5 - 2 + 1 is (5 - 2) + 1, which is 4.
ExprP Parser::additive()
{
    Where w = here();
    ExprP a = multiplicative();
    for (;;) {
        if (op("+") || op("-") || op("||")) {
            std::string o = next().text;
            a = binary(o, std::move(a), multiplicative(), w);
        } else if (word("MULTISET") &&
                   (word("UNION", 1) || word("INTERSECT", 1) || word("EXCEPT", 1))) {
            next();
            std::string o = "MULTISET " + next().text;
            bool distinct = accept_word("DISTINCT");
            if (!distinct)
                accept_word("ALL");
            a = binary(o, std::move(a), multiplicative(), w);
            a->flag = distinct;
        } else {
            return a;
        }
    }
}

ExprP Parser::multiplicative()
{
    Where w = here();
    ExprP a = power();
    // MOD is an operator only if no parenthesis follows: 7 MOD 2 is Binary, while in MOD(7, 2)
    // primary reads it as a name.
    while (op("*") || op("/") || (word("MOD") && !op("(", 1))) {
        std::string o = next().text;
        a = binary(o, std::move(a), power(), w);
    }
    return a;
}

ExprP Parser::power()
{
    Where w = here();
    ExprP a = unary();
    if (op("**")) {
        next();
        a = binary("**", std::move(a), unary(), w);
    }
    return a;
}

// A sign stays a node of its own: -5 is Unary over the number 5. Calls itself for repeated signs,
// hence the guard.
ExprP Parser::unary()
{
    Nesting guard(*this);
    if (op("-") || op("+")) {
        Where w = here();
        std::string o = next().text;
        auto e = make(Expr::Unary, w);
        e->str = o;
        e->a = unary();
        return e;
    }
    return primary();
}

std::vector<Arg> Parser::args()
{
    std::vector<Arg> out;
    expect_op("(");
    if (accept_op(")"))
        return out;
    do {
        Arg a;
        // In f(1, n => 2) the second argument gets the name n. A lone identifier before => is
        // taken as a name here, in a collection constructor too.
        if ((peek().kind == Tok::Ident || peek().kind == Tok::Quoted) && op("=>", 1)) {
            a.name = next().text;
            next();
        }
        a.value = expr();
        // An index key's association: aa_t(-1 => 'a', 'k' || n => 'b').
        if (a.name.empty() && accept_op("=>")) {
            a.key = std::move(a.value);
            a.value = expr();
        }
        out.push_back(std::move(a));
    } while (accept_op(","));
    expect_op(")");
    return out;
}

ExprP Parser::attribute(ExprP base)
{
    if (op("%") && peek(1).kind == Tok::Ident) {
        std::string a = peek(1).text;
        if (a == "FOUND" || a == "NOTFOUND" || a == "ROWCOUNT" || a == "ISOPEN" ||
            a == "BULK_ROWCOUNT" || a == "BULK_EXCEPTIONS") {
            Where w{base->line, base->col};
            next();
            next();
            auto e = make(Expr::Attr, w);
            e->str = a;
            e->a = std::move(base);
            if (a == "BULK_ROWCOUNT" && op("("))
                e->list.push_back(std::move(args()[0].value));
            // SQL%BULK_EXCEPTIONS is a collection: .COUNT, (j).ERROR_INDEX and the like.
            if (a == "BULK_EXCEPTIONS")
                chain(*e);
            return e;
        }
    }
    return base;
}

// Adds what follows a name in the order written: after emp, (i).sal adds a call part and then a
// name part. Whether parentheses mean a call or an index is not decided here.
void Parser::chain(Expr& e)
{
    for (;;) {
        if (op(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::Quoted)) {
            next();
            Part p;
            p.name = next().text;
            e.parts.push_back(std::move(p));
        } else if (op("(")) {
            Part p;
            p.call = true;
            p.args = args();
            e.parts.push_back(std::move(p));
        } else {
            return;
        }
    }
}

ExprP Parser::primary()
{
    Where w = here();
    // A reference into the token list, which does not change while parsing, so t stays valid after
    // next.
    const Tok& t = peek();
    switch (t.kind) {
    case Tok::Number: {
        next();
        auto e = make(Expr::Num, w);
        auto value = Decimal::parse(t.text);
        // A decimal literal that Decimal cannot hold is not an error here: flag is set, number is
        // not, and str keeps the text. In the last branch below value is known to exist, so it can
        // be dereferenced.
        e->flag = !t.binary && (!value || value->overflow());
        if (t.binary) {
            e->number = Value::binary_number(std::strtod(t.text.c_str(), nullptr));
            e->number.single = t.binary == 'f';
        } else if (!e->flag) {
            e->number = Value::number(*value);
        }
        e->str = t.text;
        return e;
    }
    case Tok::String: {
        next();
        auto e = make(Expr::Str, w);
        e->str = t.text;
        return e;
    }
    case Tok::Bind: {
        next();
        auto e = make(Expr::Bind, w);
        e->str = t.text;
        chain(*e);
        return e;
    }
    case Tok::Op:
        if (t.text == "(") {
            if (word("SELECT", 1) || word("WITH", 1))
                throw SyntaxError{t.line, t.col, "PLS-00405: subquery not allowed in this context"};
            next();
            ExprP e = expr();
            expect_op(")");
            return e;
        }
        fail("( - + case mod new not null <an identifier> <a double-quoted "
             "delimited-identifier> <a bind variable> <a number> <a single-quoted SQL "
             "string>");
    case Tok::Ident:
        if (t.text == "NULL") {
            next();
            return make(Expr::Null, w);
        }
        if (t.text == "TRUE" || t.text == "FALSE") {
            next();
            auto e = make(Expr::Bool, w);
            e->flag = t.text == "TRUE";
            return e;
        }
        if (t.text == "CASE")
            return case_expr();
        // EXTRACT(field FROM value) is SQL's: the call's name keeps the field word, so SQL
        // reads it in its own form ("EXTRACT(YEAR FROM :A1)").
        if (t.text == "EXTRACT" && op("(", 1) && peek(2).kind == Tok::Ident && word("FROM", 3) &&
            plain_word(peek(2).text)) {
            next();
            next();
            auto e = make(Expr::Name, w);
            Part head, call;
            // EXTRACT and its parenthesis are already read; this takes the field and the next call
            // takes FROM, so EXTRACT(YEAR FROM d) becomes the name EXTRACT(YEAR FROM and a call
            // with d.
            head.name = "EXTRACT(" + next().text + " FROM";
            call.call = true;
            next();
            Arg value;
            value.value = expr();
            expect_op(")");
            call.args.push_back(std::move(value));
            e->parts.push_back(std::move(head));
            e->parts.push_back(std::move(call));
            return e;
        }
        if (t.text == "CAST" && op("(", 1)) {
            next();
            next();
            auto e = make(Expr::Cast, w);
            e->a = expr();
            expect_word("AS");
            e->cast = std::make_shared<TypeSpec>(type_spec());
            expect_op(")");
            return e;
        }
        // An interval literal would make a value PL/SQL does not hold.
        if (t.text == "INTERVAL" && peek(1).kind == Tok::String)
            unbuilt("INTERVAL");
        // DATE or TIMESTAMP is a literal only when a string follows; otherwise it is an ordinary
        // name. The text is kept unconverted, flag sets it apart from a plain string, and cast
        // names the type.
        if ((t.text == "DATE" || t.text == "TIMESTAMP") && peek(1).kind == Tok::String) {
            next();
            auto e = make(Expr::Str, w);
            e->str = next().text;
            e->flag = true;
            e->cast = std::make_shared<TypeSpec>();
            e->cast->name = t.text;
            return e;
        }
        // These words close or join constructs. Without the test, IF a = THEN would read THEN as a
        // variable.
        if (is_reserved_end(t.text) || t.text == "THEN" || t.text == "LOOP" || t.text == "AND" ||
            t.text == "OR" || t.text == "BEGIN" || t.text == "IS" || t.text == "FROM" ||
            t.text == "INTO")
            fail("( - + case mod new not null <an identifier>");
        [[fallthrough]];
    // Quoted names start here, past the keyword tests, so "NULL" in double quotes is a name and
    // not the null value.
    case Tok::Quoted: {
        next();
        auto e = make(Expr::Name, w);
        Part p;
        p.name = t.text;
        e->parts.push_back(std::move(p));
        chain(*e);
        return attribute(std::move(e));
    }
    case Tok::End:
        fail("( - + case mod new not null <an identifier>");
    }
    fail("<an expression>");
}

// With an operand, as in CASE x WHEN 1 THEN 'a' ELSE 'b' END, a is x, whens holds the pair 1 and
// 'a', and c is 'b'. In the searched form a stays null, and without ELSE c does.
ExprP Parser::case_expr()
{
    Where w = here();
    expect_word("CASE");
    auto e = make(Expr::Case, w);
    if (!word("WHEN"))
        e->a = expr();
    while (accept_word("WHEN")) {
        ExprP c = expr();
        expect_word("THEN");
        e->whens.emplace_back(std::move(c), expr());
    }
    if (accept_word("ELSE"))
        e->c = expr();
    expect_word("END");
    return e;
}

} // namespace ocilite::plsql::parsing
