// Recursive descent over the lexer's tokens. Embedded SQL is not parsed here: its token span
// is kept (with the INTO targets of SELECT INTO parsed as expressions) for the SQL bridge.
#include "plsql/parser.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "time_zone.h"
#include "translation_break.h"

namespace ocilite::plsql {
namespace {

struct SyntaxError {
    int line, col;
    std::string text;
};

// Nesting deeper than this (expressions, blocks, statements) is refused rather than parsed
// with ever deeper recursion.
constexpr int kMaxNesting = 250;

bool is_reserved_end(const std::string& w)
{
    return w == "END" || w == "EXCEPTION" || w == "ELSE" || w == "ELSIF" || w == "WHEN";
}

// A word of letters and underscores only, which may stand in generated SQL text as it is.
bool plain_word(const std::string& w)
{
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_';
    });
}

class Parser {
public:
    Parser(Unit& u) : u_(u), t_(u.toks) {}

    const Tok& peek(size_t k = 0) const { return t_[std::min(i_ + k, t_.size() - 1)]; }
    bool at_end() const { return peek().kind == Tok::End; }
    bool word(const char* w, size_t k = 0) const
    {
        const Tok& t = peek(k);
        return t.kind == Tok::Ident && t.text == w;
    }
    bool op(const char* o, size_t k = 0) const
    {
        const Tok& t = peek(k);
        return t.kind == Tok::Op && t.text == o;
    }
    const Tok& next()
    {
        // A long block takes long to read: a break ends the reading (stmt_run_block).
        break_counter_.step();
        return t_[std::min(i_++, t_.size() - 1)];
    }
    bool accept_word(const char* w)
    {
        if (!word(w))
            return false;
        ++i_;
        return true;
    }
    bool accept_op(const char* o)
    {
        if (!op(o))
            return false;
        ++i_;
        return true;
    }
    // Names are at most 128 bytes, quoted or not, wherever the unit writes them.
    void names_fit() const
    {
        constexpr size_t kLongestName = 128;
        for (const Tok& t : u_.toks)
            if ((t.kind == Tok::Ident || t.kind == Tok::Quoted) && t.text.size() > kLongestName)
                throw SyntaxError{t.line, t.col,
                                  "PLS-00114: identifier '" + t.text + "' too long"};
    }
    [[noreturn]] void fail(const char* expecting) const
    {
        const Tok& t = peek();
        std::string sym = t.kind == Tok::End      ? "end-of-file"
                          : t.kind == Tok::String ? "'" + t.text + "'"
                          : t.kind == Tok::Bind   ? ":" + t.text
                                                  : t.text;
        throw SyntaxError{t.line, t.col,
                          "PLS-00103: Encountered the symbol \"" + sym +
                              "\" when expecting one of the following:\n\n   " + expecting + "\n"};
    }
    void expect_word(const char* w)
    {
        if (!accept_word(w))
            fail(w);
    }
    void expect_op(const char* o)
    {
        if (!accept_op(o))
            fail(o);
    }
    std::string name()
    {
        const Tok& t = peek();
        if (t.kind != Tok::Ident && t.kind != Tok::Quoted)
            fail("<an identifier> <a double-quoted delimited-identifier>");
        ++i_;
        return t.text;
    }
    // [schema.]name
    std::pair<std::string, std::string> qualified_name()
    {
        std::string a = name();
        if (accept_op(".")) {
            std::string b = name();
            return {a, b};
        }
        return {"", a};
    }
    Where here() const { return Where{peek().line, peek().col}; }
    template <class T> void mark(T& node) const
    {
        node.line = peek().line;
        node.col = peek().col;
    }
    size_t index() const { return i_; }
    void seek(size_t i) { i_ = i; }

    // ---- types ----
    TypeSpec type_spec()
    {
        TypeSpec ts;
        mark(ts);
        // PL/SQL holds no interval values.
        if (word("INTERVAL") && word("DAY", 1))
            unbuilt("INTERVAL DAY TO SECOND");
        if (word("INTERVAL") && word("YEAR", 1))
            unbuilt("INTERVAL YEAR TO MONTH");
        ts.name = name();
        if (ts.name == "DOUBLE" && word("PRECISION"))
            ts.name += " " + next().text;
        if (ts.name == "LONG" && word("RAW"))
            ts.name += " " + next().text;
        if (ts.name == "CHARACTER" && word("VARYING"))
            ts.name = "VARCHAR2", next();
        while (op(".") && (peek(1).kind == Tok::Ident || peek(1).kind == Tok::Quoted)) {
            next();
            ts.name += "." + name();
        }
        if (accept_op("%")) {
            std::string a = name();
            if (a == "TYPE")
                ts.pct_type = true;
            else if (a == "ROWTYPE")
                ts.pct_rowtype = true;
            else
                fail("TYPE ROWTYPE");
            return ts;
        }
        if (accept_op("(")) {
            const Tok& n = next();
            if (n.kind != Tok::Number && !(n.kind == Tok::Op && n.text == "*"))
                fail("<an integer literal>");
            int v = n.kind == Tok::Number ? std::atoi(n.text.c_str()) : 38;
            if (accept_op(",")) {
                bool neg = accept_op("-");
                const Tok& s = next();
                if (s.kind != Tok::Number)
                    fail("<an integer literal>");
                ts.precision = v;
                ts.scale = (neg ? -1 : 1) * std::atoi(s.text.c_str());
            } else if (ts.name == "NUMBER" || ts.name == "DECIMAL" || ts.name == "NUMERIC" ||
                       ts.name == "FLOAT" || ts.name == "TIMESTAMP") {
                ts.precision = v;
            } else {
                ts.length = v;
                if (!accept_word("CHAR"))
                    accept_word("BYTE");
            }
            expect_op(")");
        }
        if (ts.name == "TIMESTAMP" && accept_word("WITH")) {
            const bool local = accept_word("LOCAL");
            expect_word("TIME");
            expect_word("ZONE");
            ts.name = local ? "TIMESTAMP WITH LOCAL TIME ZONE" : "TIMESTAMP WITH TIME ZONE";
        }
        return ts;
    }

    // What the interpreter does not run is refused at its first word, named.
    [[noreturn]] void unbuilt(const std::string& feature)
    {
        const Tok& t = peek();
        throw SyntaxError{t.line, t.col, "ORA-03001: unimplemented feature: " + feature};
    }

    struct Nesting {
        Parser& p;
        explicit Nesting(Parser& parser) : p(parser)
        {
            if (++p.nesting_ > kMaxNesting) {
                --p.nesting_;
                const Tok& t = p.peek();
                throw SyntaxError{t.line, t.col, "PLS-00123: program too large (Diana nodes)"};
            }
        }
        ~Nesting() { --p.nesting_; }
    };

    // ---- expressions ----
    ExprP expr()
    {
        Nesting guard(*this);
        return or_expr();
    }
    ExprP make(Expr::Kind k, const Where& w)
    {
        auto e = std::make_unique<Expr>();
        e->kind = k;
        e->line = w.line;
        e->col = w.col;
        return e;
    }
    ExprP binary(const std::string& o, ExprP a, ExprP b, const Where& w)
    {
        auto e = make(Expr::Binary, w);
        e->str = o;
        e->a = std::move(a);
        e->b = std::move(b);
        return e;
    }
    ExprP or_expr()
    {
        Where w = here();
        ExprP a = and_expr();
        while (word("OR")) {
            next();
            a = binary("OR", std::move(a), and_expr(), w);
        }
        return a;
    }
    ExprP and_expr()
    {
        Where w = here();
        ExprP a = not_expr();
        while (word("AND")) {
            next();
            a = binary("AND", std::move(a), not_expr(), w);
        }
        return a;
    }
    ExprP not_expr()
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
    ExprP comparison()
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
    ExprP additive()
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
    ExprP multiplicative()
    {
        Where w = here();
        ExprP a = power();
        while (op("*") || op("/") || (word("MOD") && !op("(", 1))) {
            std::string o = next().text;
            a = binary(o, std::move(a), power(), w);
        }
        return a;
    }
    ExprP power()
    {
        Where w = here();
        ExprP a = unary();
        if (op("**")) {
            next();
            a = binary("**", std::move(a), unary(), w);
        }
        return a;
    }
    ExprP unary()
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
    std::vector<Arg> args()
    {
        std::vector<Arg> out;
        expect_op("(");
        if (accept_op(")"))
            return out;
        do {
            Arg a;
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
    ExprP attribute(ExprP base)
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
    void chain(Expr& e)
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
    ExprP primary()
    {
        Where w = here();
        const Tok& t = peek();
        switch (t.kind) {
        case Tok::Number: {
            next();
            auto e = make(Expr::Num, w);
            auto value = Decimal::parse(t.text);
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
                    throw SyntaxError{t.line, t.col,
                                      "PLS-00405: subquery not allowed in this context"};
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
            if (t.text == "EXTRACT" && op("(", 1) && peek(2).kind == Tok::Ident &&
                word("FROM", 3) && plain_word(peek(2).text)) {
                next();
                next();
                auto e = make(Expr::Name, w);
                Part head, call;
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
            if ((t.text == "DATE" || t.text == "TIMESTAMP") && peek(1).kind == Tok::String) {
                next();
                auto e = make(Expr::Str, w);
                e->str = next().text;
                e->flag = true;
                e->cast = std::make_shared<TypeSpec>();
                e->cast->name = t.text;
                return e;
            }
            if (is_reserved_end(t.text) || t.text == "THEN" || t.text == "LOOP" ||
                t.text == "AND" || t.text == "OR" || t.text == "BEGIN" || t.text == "IS" ||
                t.text == "FROM" || t.text == "INTO")
                fail("( - + case mod new not null <an identifier>");
            [[fallthrough]];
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
    ExprP case_expr()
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

    // ---- SQL spans ----
    // Tokens up to the ";" at depth 0 (not consumed).
    std::unique_ptr<Sql> sql_until_semicolon(bool stop_at_loop = false)
    {
        auto s = std::make_unique<Sql>();
        mark(*s);
        s->unit = &u_;
        s->head = peek().text;
        s->begin = i_;
        int depth = 0;
        bool select = s->head == "SELECT" || s->head == "WITH";
        // DML's RETURNING ... INTO: the targets are the unit's, as a SELECT's INTO list is.
        bool dml = s->head == "INSERT" || s->head == "UPDATE" || s->head == "DELETE";
        while (!at_end()) {
            if (dml && depth == 0 && (word("RETURNING") || word("RETURN")))
                select = true;
            if (depth == 0 && op(";"))
                break;
            if (op("("))
                ++depth;
            if (op(")")) {
                if (depth == 0)
                    break;
                --depth;
            }
            if (stop_at_loop && depth == 0 && word("LOOP"))
                break;
            if (dml && depth == 0 && word("CURRENT") && word("OF", 1))
                unbuilt("WHERE CURRENT OF");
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
    ExprP target()
    {
        Where w = here();
        if (peek().kind == Tok::Bind) {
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

    // ---- declarations ----
    std::vector<Param> params()
    {
        std::vector<Param> out;
        if (!accept_op("("))
            return out;
        do {
            Param p;
            mark(p);
            p.name = name();
            if (accept_word("IN")) {
                if (accept_word("OUT")) {
                    p.out = true;
                }
            } else if (accept_word("OUT")) {
                p.in = false;
                p.out = true;
            }
            accept_word("NOCOPY");
            p.type = type_spec();
            if (accept_op(":=") || accept_word("DEFAULT"))
                p.def = expr();
            out.push_back(std::move(p));
        } while (accept_op(","));
        expect_op(")");
        return out;
    }
    SubprogramP subprogram_header()
    {
        auto sp = std::make_shared<Subprogram>();
        mark(*sp);
        sp->unit = &u_;
        sp->function = next().text == "FUNCTION";
        auto [owner, n] = qualified_name();
        // The schema a stored unit is made in is the one it names, never the creator's instead.
        if (!owner.empty())
            u_.owner = owner;
        sp->name = n;
        sp->params = params();
        if (sp->function) {
            expect_word("RETURN");
            sp->ret = type_spec();
        }
        for (;;) {
            if (accept_word("DETERMINISTIC"))
                sp->deterministic = true;
            else if (accept_word("PIPELINED"))
                sp->pipelined = true;
            else if (accept_word("PARALLEL_ENABLE") || accept_word("RESULT_CACHE"))
                continue;
            else if (accept_word("AUTHID")) {
                u_.authid = name();
            } else if (word("ACCESSIBLE")) {
                unbuilt("ACCESSIBLE BY");
            } else
                break;
        }
        return sp;
    }
    void subprogram_rest(Subprogram& sp)
    {
        if (accept_op(";"))
            return;
        if (!accept_word("IS") && !accept_word("AS"))
            fail("; is as");
        sp.body = std::make_unique<Block>();
        mark(*sp.body);
        decls(sp.body->decls, false);
        block_body(*sp.body, sp.name);
    }
    // END [name] ; of a package or type body.
    void unit_end()
    {
        expect_word("END");
        if (peek().kind == Tok::Ident || peek().kind == Tok::Quoted)
            next();
        expect_op(";");
    }
    // The MEMBER and STATIC subprograms of a type body; a MEMBER one gets SELF, of the type,
    // as its first parameter (IN OUT for a procedure, as Oracle passes it) unless it names it.
    void type_methods(const std::string& type_name)
    {
        while (!at_end() && !word("END")) {
            Decl d;
            mark(d);
            while (accept_word("OVERRIDING") || accept_word("FINAL") || accept_word("MAP") ||
                   accept_word("ORDER")) {
            }
            if (word("CONSTRUCTOR"))
                unbuilt("CONSTRUCTOR FUNCTION");
            bool member = accept_word("MEMBER");
            if (!member && !accept_word("STATIC"))
                fail("member static constructor map order overriding final");
            if (!word("FUNCTION") && !word("PROCEDURE"))
                fail("function procedure");
            d.kind = Decl::Subprog;
            d.sub = subprogram_header();
            d.sub->member = member;
            // SELF written as the first formal is the one Oracle passes.
            const auto& given = d.sub->params;
            if (member && (given.empty() || given.front().name != "SELF")) {
                Param self;
                mark(self);
                self.name = "SELF";
                self.type.name = type_name;
                self.out = !d.sub->function;
                d.sub->params.insert(d.sub->params.begin(), std::move(self));
            }
            d.name = d.sub->name;
            subprogram_rest(*d.sub);
            u_.decls.push_back(std::move(d));
        }
    }
    void decls(std::vector<Decl>& out, bool package_spec)
    {
        while (
            !at_end() && !word("BEGIN") && !word("END") &&
            !(timing_points_end_decls_ && (word("BEFORE") || word("AFTER") || word("INSTEAD")))) {
            Decl d;
            mark(d);
            if (word("PROCEDURE") || word("FUNCTION")) {
                d.kind = Decl::Subprog;
                d.sub = subprogram_header();
                d.name = d.sub->name;
                if (package_spec)
                    expect_op(";");
                else
                    subprogram_rest(*d.sub);
                out.push_back(std::move(d));
                continue;
            }
            if (accept_word("PRAGMA")) {
                // The block would run in its caller's transaction, and commit the caller's work.
                if (word("AUTONOMOUS_TRANSACTION"))
                    unbuilt("PRAGMA AUTONOMOUS_TRANSACTION");
                if (accept_word("EXCEPTION_INIT")) {
                    expect_op("(");
                    d.kind = Decl::ExceptionInit;
                    d.name = name();
                    expect_op(",");
                    bool neg = accept_op("-");
                    const Tok& n = next();
                    if (n.kind != Tok::Number)
                        fail("<an integer literal>");
                    d.error_code = (neg ? -1 : 1) * std::atoi(n.text.c_str());
                    expect_op(")");
                    expect_op(";");
                    out.push_back(std::move(d));
                } else {
                    if (accept_word("SERIALLY_REUSABLE"))
                        u_.serially_reusable = true;
                    while (!at_end() && !op(";"))
                        next();
                    expect_op(";");
                }
                continue;
            }
            if (accept_word("CURSOR")) {
                d.kind = Decl::Cursor;
                d.name = name();
                d.cursor_params = params();
                if (accept_word("RETURN"))
                    d.type = type_spec();
                if (accept_op(";")) {
                    out.push_back(std::move(d));
                    continue;
                }
                expect_word("IS");
                // A cursor's query is written, never a text (that is OPEN ... FOR 'text').
                if (!word("SELECT") && !word("WITH") && !op("("))
                    fail("( select with");
                d.query = sql_until_semicolon();
                expect_op(";");
                out.push_back(std::move(d));
                continue;
            }
            if (accept_word("SUBTYPE")) {
                d.kind = Decl::SubtypeDecl;
                d.name = name();
                expect_word("IS");
                d.type = type_spec();
                if (accept_word("NOT")) {
                    expect_word("NULL");
                    d.not_null = true;
                }
                expect_op(";");
                out.push_back(std::move(d));
                continue;
            }
            if (accept_word("TYPE")) {
                d.name = name();
                if (!accept_word("IS"))
                    expect_word("AS");
                if (accept_word("RECORD")) {
                    d.kind = Decl::RecordType;
                    expect_op("(");
                    do {
                        Field f;
                        mark(f);
                        f.name = name();
                        f.type = type_spec();
                        if (accept_word("NOT")) {
                            expect_word("NULL");
                            f.not_null = true;
                        }
                        if (accept_op(":=") || accept_word("DEFAULT"))
                            f.def = expr();
                        d.fields.push_back(std::move(f));
                    } while (accept_op(","));
                    expect_op(")");
                } else if (accept_word("TABLE") || word("VARRAY") || word("VARYING")) {
                    d.kind = Decl::TableType;
                    if (accept_word("VARRAY") || accept_word("VARYING")) {
                        accept_word("ARRAY");
                        expect_op("(");
                        if (peek().kind != Tok::Number)
                            fail("<an integer literal>");
                        d.limit = std::atoll(next().text.c_str());
                        expect_op(")");
                    }
                    expect_word("OF");
                    d.type = type_spec();
                    if (accept_word("NOT"))
                        expect_word("NULL");
                    if (accept_word("INDEX")) {
                        expect_word("BY");
                        d.index_by = type_spec();
                    }
                } else if (accept_word("REF")) {
                    expect_word("CURSOR");
                    d.kind = Decl::RefCursorType;
                    if (accept_word("RETURN"))
                        d.type = type_spec();
                } else {
                    fail("RECORD TABLE VARRAY REF");
                }
                expect_op(";");
                out.push_back(std::move(d));
                continue;
            }
            d.name = name();
            if (accept_word("EXCEPTION")) {
                d.kind = Decl::Exception;
                expect_op(";");
                out.push_back(std::move(d));
                continue;
            }
            d.kind = Decl::Var;
            d.constant = accept_word("CONSTANT");
            d.type = type_spec();
            if (accept_word("NOT")) {
                expect_word("NULL");
                d.not_null = true;
            }
            if (accept_op(":=") || accept_word("DEFAULT"))
                d.init = expr();
            else if (d.constant)
                fail(":=");
            if (!accept_op(";"))
                fail(":= . ( @ % ; not null range default character");
            out.push_back(std::move(d));
        }
    }

    // ---- blocks and statements ----
    // BEGIN stmts [EXCEPTION handlers] END [name];
    void block_body(Block& b, const std::string& end_name)
    {
        block_until_end(b);
        if (peek().kind == Tok::Ident || peek().kind == Tok::Quoted) {
            if (!end_name.empty() || !b.label.empty())
                next();
        }
        expect_op(";");
    }
    // BEGIN stmts [EXCEPTION handlers] END
    void block_until_end(Block& b)
    {
        expect_word("BEGIN");
        b.body = statements();
        if (accept_word("EXCEPTION")) {
            while (word("WHEN")) {
                Handler h;
                mark(h);
                next();
                do {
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
        b.end = here();
        expect_word("END");
    }
    // The declarations of a compound trigger, then its timing points, each ended by its name:
    // BEFORE STATEMENT IS BEGIN ... END BEFORE STATEMENT; ... END [name];
    std::unique_ptr<Block> compound_body()
    {
        auto b = std::make_unique<Block>();
        mark(*b);
        timing_points_end_decls_ = true;
        decls(b->decls, false);
        timing_points_end_decls_ = false;
        while (word("BEFORE") || word("AFTER") || word("INSTEAD")) {
            TriggerSection section;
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
    std::unique_ptr<Block> block(const std::string& label, const std::string& end_name = {})
    {
        auto b = std::make_unique<Block>();
        mark(*b);
        b->label = label;
        if (accept_word("DECLARE"))
            decls(b->decls, false);
        block_body(*b, end_name.empty() ? label : end_name);
        return b;
    }
    StmtList statements()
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
    StmtP make_stmt(Stmt::Kind k, const Where& w)
    {
        auto s = std::make_unique<Stmt>();
        s->kind = k;
        s->line = w.line;
        s->col = w.col;
        return s;
    }
    void loop_end(Stmt& s)
    {
        expect_word("END");
        expect_word("LOOP");
        if (peek().kind == Tok::Ident && !s.label.empty())
            next();
        expect_op(";");
    }
    StmtP statement()
    {
        Nesting guard(*this);
        std::string label;
        while (accept_op("<<")) {
            label = name();
            expect_op(">>");
        }
        Where w = here();
        const Tok& t = peek();
        if (t.kind == Tok::Ident) {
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
    StmtP keyword_statement(const std::string& label, const Where& w)
    {
        const std::string k = peek().text;
        if (k == "BEGIN" || k == "DECLARE") {
            auto s = make_stmt(Stmt::Nested, w);
            s->label = label;
            s->block = block(label);
            return s;
        }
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
    StmtP if_statement(const Where& w)
    {
        next();
        auto s = make_stmt(Stmt::If, w);
        ExprP c = expr();
        expect_word("THEN");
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
    StmtP case_statement(const Where& w)
    {
        next();
        auto s = make_stmt(Stmt::Case, w);
        if (!word("WHEN"))
            s->value = expr();
        while (accept_word("WHEN")) {
            ExprP c = expr();
            expect_word("THEN");
            s->branches.emplace_back(std::move(c), statements());
        }
        if (accept_word("ELSE")) {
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
    StmtP loop_statement(const std::string& label, const Where& w)
    {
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
    StmtP jump_statement(const Where& w)
    {
        const std::string k = next().text;
        if (k == "EXIT" || k == "CONTINUE") {
            auto s = make_stmt(k == "EXIT" ? Stmt::Exit : Stmt::Continue, w);
            if (peek().kind == Tok::Ident && !word("WHEN"))
                s->label = next().text;
            if (accept_word("WHEN"))
                s->cond = expr();
            expect_op(";");
            return s;
        }
        auto s = make_stmt(k == "RETURN" ? Stmt::Return : Stmt::Raise, w);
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
    StmtP transaction_statement(const Where& w)
    {
        const std::string k = next().text;
        if (k == "COMMIT") {
            accept_word("WORK");
            while (!at_end() && !op(";"))
                next();
            expect_op(";");
            return make_stmt(Stmt::Commit, w);
        }
        if (k == "ROLLBACK") {
            accept_word("WORK");
            auto s = make_stmt(Stmt::Rollback, w);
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
    StmtP execute_immediate_statement(const Where& w)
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
    StmtP cursor_statement(const Where& w)
    {
        const std::string k = next().text;
        auto s = make_stmt(k == "OPEN" ? Stmt::Open : k == "FETCH" ? Stmt::Fetch : Stmt::Close, w);
        s->target = target();
        if (k == "OPEN" && accept_word("FOR")) {
            if (word("SELECT") || word("WITH")) {
                s->sql = sql_until_semicolon();
            } else {
                s->value = expr();
                if (accept_word("USING"))
                    using_clause(*s);
            }
        } else if (k == "FETCH") {
            into_clause(*s);
            if (s->into.empty())
                fail("into bulk");
            if (accept_word("LIMIT"))
                s->limit = expr();
        }
        expect_op(";");
        return s;
    }
    StmtP assignment_or_call(const Where& w)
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
    void into_clause(Stmt& s)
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
    void using_clause(Stmt& s)
    {
        do {
            UsingArg a;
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
    StmtP for_loop(const std::string& label, const Where& w, bool forall)
    {
        next();
        auto s = make_stmt(forall ? Stmt::ForAll : Stmt::ForNum, w);
        s->label = label;
        s->var = name();
        expect_word("IN");
        if (forall && (word("INDICES") || word("VALUES"))) {
            bool values = next().text == "VALUES";
            expect_word("OF");
            s->target = target();
            s->text = values ? "VALUES" : "INDICES";
        } else {
            s->reverse = accept_word("REVERSE");
            size_t save = index();
            bool cursor_loop = false;
            if (!forall) {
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

    // ---- units ----
    void finish()
    {
        if (!at_end())
            fail("end-of-file");
    }
    void anonymous()
    {
        std::string label;
        while (accept_op("<<")) {
            label = name();
            expect_op(">>");
        }
        if (!word("BEGIN") && !word("DECLARE"))
            fail("begin declare");
        u_.block = block(label);
        finish();
    }
    void stored()
    {
        std::string kind = name();
        if (kind == "PROCEDURE" || kind == "FUNCTION") {
            seek(index() - 1);
            u_.type = kind;
            u_.sub = subprogram_header();
            u_.name = u_.sub->name;
            if (!accept_word("IS") && !accept_word("AS"))
                fail("( return compress compiled wrapped");
            u_.sub->body = std::make_unique<Block>();
            mark(*u_.sub->body);
            decls(u_.sub->body->decls, false);
            block_body(*u_.sub->body, u_.name);
            finish();
            return;
        }
        if (kind == "PACKAGE" || kind == "TYPE") {
            bool body = accept_word("BODY");
            u_.type = body ? kind + " BODY" : kind;
            auto [owner, n] = qualified_name();
            u_.owner = owner.empty() ? u_.owner : owner;
            u_.name = n;
            if (kind == "TYPE" && !body) {
                // A type's specification is read by the catalog's own reader.
                while (!at_end())
                    next();
                return;
            }
            if (kind == "TYPE") {
                if (!accept_word("IS") && !accept_word("AS"))
                    fail("is as");
                type_methods(n);
                unit_end();
                finish();
                return;
            }
            while (accept_word("AUTHID"))
                u_.authid = name();
            // Who may call a unit is not kept: a unit that names its callers is refused.
            if (word("ACCESSIBLE"))
                unbuilt("ACCESSIBLE BY");
            if (!accept_word("IS") && !accept_word("AS"))
                fail("is as authid");
            decls(u_.decls, !body);
            if (body && word("BEGIN")) {
                u_.init = std::make_unique<Block>();
                mark(*u_.init);
                block_body(*u_.init, n);
            } else {
                unit_end();
            }
            finish();
            return;
        }
        if (kind == "TRIGGER") {
            u_.type = "TRIGGER";
            auto [owner, n] = qualified_name();
            u_.owner = owner.empty() ? u_.owner : owner;
            u_.name = n;
            trigger_header();
            u_.body_line = peek().line;
            u_.body_col = peek().col;
            u_.block = u_.trigger.compound ? compound_body() : block("", n);
            finish();
            return;
        }
        seek(0);
        fail("procedure function package trigger type");
    }
    void trigger_header()
    {
        TriggerSpec& tr = u_.trigger;
        if (accept_word("FOR"))
            tr.compound = true;
        else if (accept_word("BEFORE"))
            tr.timing = "BEFORE";
        else if (accept_word("AFTER"))
            tr.timing = "AFTER";
        else if (accept_word("INSTEAD")) {
            expect_word("OF");
            tr.timing = "INSTEAD OF";
        } else
            fail("before after instead");
        do {
            if (accept_word("INSERT"))
                tr.events.push_back("INSERT");
            else if (accept_word("DELETE"))
                tr.events.push_back("DELETE");
            else if (accept_word("UPDATE")) {
                tr.events.push_back("UPDATE");
                if (accept_word("OF")) {
                    do
                        tr.update_columns.push_back(name());
                    while (accept_op(","));
                }
            } else
                fail("insert update delete");
        } while (accept_word("OR"));
        expect_word("ON");
        auto [owner, table] = qualified_name();
        tr.table_owner = owner;
        tr.table = table;
        if (word("REFERENCING")) {
            size_t start = peek().pos;
            next();
            while (word("NEW") || word("OLD") || word("PARENT")) {
                std::string which = next().text;
                accept_word("AS");
                std::string alias = name();
                if (which == "NEW")
                    tr.new_name = alias;
                else if (which == "OLD")
                    tr.old_name = alias;
            }
            tr.referencing_text = u_.source.substr(start, peek().pos - start);
        }
        if (tr.compound) {
            expect_word("COMPOUND");
            expect_word("TRIGGER");
            return;
        }
        if (accept_word("FOR")) {
            expect_word("EACH");
            expect_word("ROW");
            tr.row_level = true;
        }
        for (;;) {
            if (accept_word("FOLLOWS") || accept_word("PRECEDES"))
                qualified_name();
            else if (!accept_word("ENABLE") && !accept_word("DISABLE"))
                break;
        }
        if (accept_word("WHEN")) {
            expect_op("(");
            size_t start = peek().pos;
            tr.when = expr();
            tr.when_text = u_.source.substr(start, peek().pos - start);
            expect_op(")");
        }
        if (word("CALL"))
            fail("begin declare");
    }

private:
    Unit& u_;
    const std::vector<Tok>& t_;
    size_t i_ = 0;
    BreakCounter break_counter_;
    int nesting_ = 0;
    bool timing_points_end_decls_ = false; // the declarations of a compound trigger
};

} // namespace

std::unique_ptr<Unit> parse_anonymous(const std::string& text, std::vector<CompileError>& errors)
{
    auto u = std::make_unique<Unit>();
    u->type = "ANONYMOUS BLOCK";
    u->source = text;
    u->toks = lex(u->source);
    Parser p(*u);
    try {
        p.anonymous();
        p.names_fit();
    } catch (const SyntaxError& e) {
        errors.push_back({e.line, e.col, e.text});
        return nullptr;
    }
    return u;
}

std::unique_ptr<Unit> parse_stored(const std::string& source, const std::string& default_owner,
                                   std::vector<CompileError>& errors)
{
    auto u = std::make_unique<Unit>();
    u->source = source;
    u->owner = default_owner;
    u->toks = lex(u->source);
    Parser p(*u);
    try {
        p.stored();
        p.names_fit();
    } catch (const SyntaxError& e) {
        errors.push_back({e.line, e.col, e.text});
    }
    return u;
}

ExprP parse_expression(const Unit& unit, size_t begin, size_t end)
{
    Unit part;
    part.source = unit.source;
    part.toks.assign(unit.toks.begin() + static_cast<long>(begin),
                     unit.toks.begin() + static_cast<long>(end));
    Tok stop;
    stop.pos = end < unit.toks.size() ? unit.toks[end].pos : unit.source.size();
    part.toks.push_back(stop);
    Parser p(part);
    try {
        ExprP e = p.expr();
        if (!p.at_end())
            return nullptr;
        return e;
    } catch (const SyntaxError&) {
        return nullptr;
    }
}

} // namespace ocilite::plsql
