// Recursive descent over the lexer's tokens: whole units, and the parser's entry points.
#include "plsql/parser.h"

#include "plsql/parser_core.h"

namespace ocilite::plsql::parsing {

// Reads one whole unit of PL/SQL and fills the Unit it is given. parse_anonymous and parse_stored
// lex the text into a new Unit, run anonymous or stored over it, then check name lengths with
// names_fit. Those two readers choose the form by its first words and hand declarations, blocks
// and expressions to the other grammar methods, which share one token cursor. After a body has
// been read, finish refuses any tokens left over. Errors travel as SyntaxError and become a
// CompileError or a null result at the entry points.
void Parser::finish()
{
    if (!at_end())
        fail("end-of-file");
}

void Parser::anonymous()
{
    // Several labels may stand before the block and the last one wins: <<a>> <<b>> BEGIN passes b
    // to block.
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

void Parser::stored()
{
    std::string kind = name();
    if (kind == "PROCEDURE" || kind == "FUNCTION") {
        // Steps back onto the keyword, because subprogram_header reads it itself to tell a
        // function from a procedure.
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
        // A schema written in the text replaces the default owner that parse_stored set.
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
        // decls stops in front of BEGIN without taking it, so a body's initialisation block is
        // still whole here. A specification falls to unit_end, where BEGIN is an error.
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
    // Goes back to the start so that the error names the first token and not the one after it.
    seek(0);
    fail("procedure function package trigger type");
}

void Parser::trigger_header()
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
    // INSERT OR UPDATE OF a, b OR DELETE gives three events in that order and the columns a and b.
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
        // Runs from REFERENCING up to the start of the next token, so blanks before that token are
        // included.
        tr.referencing_text = u_.source.substr(start, peek().pos - start);
    }
    if (tr.compound) {
        expect_word("COMPOUND");
        expect_word("TRIGGER");
        return;
    }
    // A compound trigger has returned by now, so FOR can only open FOR EACH ROW.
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
        // For WHEN (NEW.a > 1) the text kept is NEW.a > 1, without the parentheses, beside the
        // parsed tree.
        tr.when_text = u_.source.substr(start, peek().pos - start);
        expect_op(")");
    }
    if (word("CALL"))
        fail("begin declare");
}

} // namespace ocilite::plsql::parsing

namespace ocilite::plsql {

using parsing::Parser;
using parsing::SyntaxError;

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
        // Unlike an anonymous block, a unit that failed is still returned, with whatever was
        // filled before the error; the caller tells failure by the errors list.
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
    // An extra token closes the copied slice, placed where the next token of the unit starts, or
    // at the end of the source if there is none.
    Tok stop;
    stop.pos = end < unit.toks.size() ? unit.toks[end].pos : unit.source.size();
    part.toks.push_back(stop);
    Parser p(part);
    try {
        ExprP e = p.expr();
        // Tokens left after a complete expression make the whole slice invalid: for a + b c the
        // result is null.
        if (!p.at_end())
            return nullptr;
        return e;
    } catch (const SyntaxError&) {
        return nullptr;
    }
}

} // namespace ocilite::plsql
