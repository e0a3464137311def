// The PL/SQL parser's reader, shared by the files that hold its grammar: the token cursor and
// its error forms here; types and declarations, expressions, statements and whole units each in
// a parser file of their own. Private to those files.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "plsql/ast.h"
#include "translation_break.h"

namespace ocilite::plsql::parsing {

struct SyntaxError {
    int line, col;
    std::string text;
};

// Nesting deeper than this (expressions, blocks, statements) is refused rather than parsed
// with ever deeper recursion.
constexpr int kMaxNesting = 250;

inline bool is_reserved_end(const std::string& w)
{
    return w == "END" || w == "EXCEPTION" || w == "ELSE" || w == "ELSIF" || w == "WHEN";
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
                throw SyntaxError{t.line, t.col, "PLS-00114: identifier '" + t.text + "' too long"};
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

    // Whole units (parser.cpp).
    void finish();
    void anonymous();
    void stored();
    void trigger_header();

    // Types and declarations (parser_declarations.cpp).
    TypeSpec type_spec();
    std::vector<Param> params();
    SubprogramP subprogram_header();
    void subprogram_rest(Subprogram& sp);
    void unit_end();
    void type_methods(const std::string& type_name);
    void decls(std::vector<Decl>& out, bool package_spec);
    bool pragma(Decl& d);
    void cursor_decl(Decl& d);
    void subtype_decl(Decl& d);
    void type_decl(Decl& d);
    void variable_decl(Decl& d);

    // Expressions (parser_expressions.cpp).
    ExprP expr();
    ExprP make(Expr::Kind k, const Where& w);
    ExprP binary(const std::string& o, ExprP a, ExprP b, const Where& w);
    ExprP or_expr();
    ExprP and_expr();
    ExprP not_expr();
    ExprP comparison();
    ExprP additive();
    ExprP multiplicative();
    ExprP power();
    ExprP unary();
    std::vector<Arg> args();
    ExprP attribute(ExprP base);
    void chain(Expr& e);
    ExprP primary();
    ExprP case_expr();

    // Blocks, statements and the SQL they embed (parser_statements.cpp).
    void block_body(Block& b, const std::string& end_name);
    void block_until_end(Block& b);
    std::unique_ptr<Block> compound_body();
    std::unique_ptr<Block> block(const std::string& label, const std::string& end_name = {});
    StmtList statements();
    StmtP make_stmt(Stmt::Kind k, const Where& w);
    void loop_end(Stmt& s);
    StmtP statement();
    StmtP keyword_statement(const std::string& label, const Where& w);
    StmtP if_statement(const Where& w);
    StmtP case_statement(const Where& w);
    StmtP loop_statement(const std::string& label, const Where& w);
    StmtP jump_statement(const Where& w);
    StmtP transaction_statement(const Where& w);
    StmtP execute_immediate_statement(const Where& w);
    StmtP cursor_statement(const Where& w);
    StmtP assignment_or_call(const Where& w);
    void into_clause(Stmt& s);
    void using_clause(Stmt& s);
    StmtP for_loop(const std::string& label, const Where& w, bool forall);
    std::unique_ptr<Sql> sql_until_semicolon(bool stop_at_loop = false);
    ExprP target();

private:
    Unit& u_;
    const std::vector<Tok>& t_;
    size_t i_ = 0;
    BreakCounter break_counter_;
    int nesting_ = 0;
    bool timing_points_end_decls_ = false; // the declarations of a compound trigger
};

} // namespace ocilite::plsql::parsing
