// The parser's declarations: types, parameters, subprogram headers, a type body's methods and
// a declare section's items.
#include "plsql/parser_core.h"
#include <cstdlib>

namespace ocilite::plsql::parsing {

// Turns a declare section into Decl records, one for each item that declares something. decls
// looks at the first word of an item, lets the matching method fill the Decl, and appends it; it
// stops in front of the word that ends the section, so its caller reads that word. type_spec is
// shared by variables, record fields, parameters and return types. A subprogram's own body comes
// back to decls through subprogram_rest, so declarations nest. What belongs to the unit as a
// whole, such as owner or authid, goes to the shared Unit.
TypeSpec Parser::type_spec()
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
    // The dot is taken only if a name follows it. For HR.EMP.SAL%TYPE the loop builds the name
    // HR.EMP.SAL and leaves % for the next step.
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
        // NUMBER(*,2) has no digits to convert, so 38, the greatest NUMBER precision, is used:
        // precision 38, scale 2.
        int v = n.kind == Tok::Number ? std::atoi(n.text.c_str()) : 38;
        if (accept_op(",")) {
            bool neg = accept_op("-");
            const Tok& s = next();
            if (s.kind != Tok::Number)
                fail("<an integer literal>");
            ts.precision = v;
            // The sign is a token of its own: NUMBER(5,-2) gives precision 5 and scale -2.
            ts.scale = (neg ? -1 : 1) * std::atoi(s.text.c_str());
        } else if (ts.name == "NUMBER" || ts.name == "DECIMAL" || ts.name == "NUMERIC" ||
                   ts.name == "FLOAT" || ts.name == "TIMESTAMP") {
            ts.precision = v;
        } else {
            // VARCHAR2(10 CHAR) gives length 10; the word CHAR or BYTE is read and not kept.
            ts.length = v;
            if (!accept_word("CHAR"))
                accept_word("BYTE");
        }
        expect_op(")");
    }
    // Renamed only now, since the test above chose precision by the plain name: TIMESTAMP(6) WITH
    // TIME ZONE keeps precision 6.
    if (ts.name == "TIMESTAMP" && accept_word("WITH")) {
        const bool local = accept_word("LOCAL");
        expect_word("TIME");
        expect_word("ZONE");
        ts.name = local ? "TIMESTAMP WITH LOCAL TIME ZONE" : "TIMESTAMP WITH TIME ZONE";
    }
    return ts;
}

// Without an opening parenthesis the result is empty and nothing is read. An opened list needs at
// least one parameter, since name fails on a closing parenthesis.
std::vector<Param> Parser::params()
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
            // Only OUT on its own clears in; IN OUT leaves in as it was and adds out.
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

// The cursor must stand on the keyword, and callers check it first: any word but FUNCTION is read
// here as a procedure. Stops after the attributes, before the IS, AS or semicolon that the caller
// deals with.
SubprogramP Parser::subprogram_header()
{
    auto sp = std::make_shared<Subprogram>();
    mark(*sp);
    // Points back at the Unit without owning it, so the Unit must stay at this address for as long
    // as the subprogram uses it.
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
    // Attributes may come in any order. AUTHID goes to the unit, not to the subprogram.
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

// A semicolon at once means a declaration without a body, and body stays null. Otherwise decls
// stops before BEGIN and block_body goes on from there.
void Parser::subprogram_rest(Subprogram& sp)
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
void Parser::unit_end()
{
    expect_word("END");
    if (peek().kind == Tok::Ident || peek().kind == Tok::Quoted)
        next();
    expect_op(";");
}

// The MEMBER and STATIC subprograms of a type body; a MEMBER one gets SELF, of the type,
// as its first parameter (IN OUT for a procedure, as Oracle passes it) unless it names it.
void Parser::type_methods(const std::string& type_name)
{
    // END is left for unit_end, which stored calls next.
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

// BEFORE, AFTER and INSTEAD end the section only while timing_points_end_decls_ is set, because
// there they open a compound trigger's timing points. Otherwise they fall through to variable_decl
// and can name a variable.
void Parser::decls(std::vector<Decl>& out, bool package_spec)
{
    while (!at_end() && !word("BEGIN") && !word("END") &&
           !(timing_points_end_decls_ && (word("BEFORE") || word("AFTER") || word("INSTEAD")))) {
        Decl d;
        mark(d);
        if (word("PROCEDURE") || word("FUNCTION")) {
            d.kind = Decl::Subprog;
            d.sub = subprogram_header();
            d.name = d.sub->name;
            // A specification holds headers only, so the semicolon must follow at once; elsewhere
            // a body may follow.
            if (package_spec)
                expect_op(";");
            else
                subprogram_rest(*d.sub);
        } else if (accept_word("PRAGMA")) {
            if (!pragma(d))
                continue;
        } else if (accept_word("CURSOR")) {
            cursor_decl(d);
        } else if (accept_word("SUBTYPE")) {
            subtype_decl(d);
        } else if (accept_word("TYPE")) {
            type_decl(d);
        } else {
            variable_decl(d);
        }
        out.push_back(std::move(d));
    }
}

// After PRAGMA; false for a pragma that declares nothing.
bool Parser::pragma(Decl& d)
{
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
        // EXCEPTION_INIT(e, -20001) arrives as a minus and the number 20001, and gives -20001.
        d.error_code = (neg ? -1 : 1) * std::atoi(n.text.c_str());
        expect_op(")");
        expect_op(";");
        return true;
    }
    if (accept_word("SERIALLY_REUSABLE"))
        u_.serially_reusable = true;
    while (!at_end() && !op(";"))
        next();
    expect_op(";");
    return false;
}

// After CURSOR: a declaration alone, or with its query.
void Parser::cursor_decl(Decl& d)
{
    d.kind = Decl::Cursor;
    d.name = name();
    d.cursor_params = params();
    if (accept_word("RETURN"))
        d.type = type_spec();
    if (accept_op(";"))
        return;
    expect_word("IS");
    // A cursor's query is written, never a text (that is OPEN ... FOR 'text').
    if (!word("SELECT") && !word("WITH") && !op("("))
        fail("( select with");
    d.query = sql_until_semicolon();
    expect_op(";");
}

void Parser::subtype_decl(Decl& d)
{
    d.kind = Decl::SubtypeDecl;
    d.name = name();
    expect_word("IS");
    d.type = type_spec();
    if (accept_word("NOT")) {
        expect_word("NULL");
        d.not_null = true;
    }
    expect_op(";");
}

// After TYPE: a record, a table or varray, or a ref cursor type.
void Parser::type_decl(Decl& d)
{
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
        // TABLE is already taken here, while VARRAY and VARYING were only looked at, so the next
        // test can tell the two kinds apart.
        d.kind = Decl::TableType;
        if (accept_word("VARRAY") || accept_word("VARYING")) {
            accept_word("ARRAY");
            expect_op("(");
            if (peek().kind != Tok::Number)
                fail("<an integer literal>");
            // VARRAY(10) OF NUMBER sets limit to 10; a TABLE type leaves it as it was.
            d.limit = std::atoll(next().text.c_str());
            expect_op(")");
        }
        expect_word("OF");
        d.type = type_spec();
        if (accept_word("NOT"))
            expect_word("NULL");
        if (accept_word("INDEX")) {
            expect_word("BY");
            // Set only for INDEX BY, which is what tells an associative array from a nested table.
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
}

// An exception, a variable or a constant.
void Parser::variable_decl(Decl& d)
{
    d.name = name();
    if (accept_word("EXCEPTION")) {
        d.kind = Decl::Exception;
        expect_op(";");
        return;
    }
    d.kind = Decl::Var;
    d.constant = accept_word("CONSTANT");
    d.type = type_spec();
    if (accept_word("NOT")) {
        expect_word("NULL");
        d.not_null = true;
    }
    // A constant must get its value here, so a missing one fails; a variable may go without.
    if (accept_op(":=") || accept_word("DEFAULT"))
        d.init = expr();
    else if (d.constant)
        fail(":=");
    if (!accept_op(";"))
        fail(":= . ( @ % ; not null range default character");
}

} // namespace ocilite::plsql::parsing
