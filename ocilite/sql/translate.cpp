// The rewrite passes, each over the significant tokens of the statement.
#include "translate.h"
#include "ascii.h"
#include "engine_names.h"
#include "order_tokens.h"
#include "quoted_name.h"
#include "schema_cache.h"
#include "time_zone.h"
#include "translate_pass.h"

#include <algorithm>
#include <optional>
#include <set>

namespace ocilite {
namespace {

// A name as Oracle reads it when unquoted or quoted in capitals ("DBMS_LOB" is DBMS_LOB); empty
// for other tokens.
std::string plain_name(const OutTok& t)
{
    if (t.kind == Token::Word)
        return t.text;
    if (t.kind != Token::Quoted || t.text.size() < 3)
        return {};
    std::string inner = t.text.substr(1, t.text.size() - 2);
    return inner == ascii_upper(inner) && inner.find('"') == std::string::npos ? inner
                                                                               : std::string();
}

// A name token as the dictionary holds it (a quoted name as written, its doubled quotes once),
// written as a string literal: whatever the quoted name holds stays inside the literal.
std::string name_literal(const OutTok& t)
{
    std::string name = t.text;
    if (t.kind == Token::Quoted && name.size() >= 2 && name.front() == '"') {
        std::string inner;
        for (size_t i = 1; i + 1 < name.size(); ++i) {
            inner += name[i];
            if (name[i] == '"' && name[i + 1] == '"')
                ++i;
        }
        name = inner;
    }
    return string_literal(name);
}

// True when the token at k can end an operand (so a + or - after it is binary).
bool ends_term(Pass& p, size_t k)
{
    return p.is(k, ")") || p.word(k, "END") || primary(p, k);
}

bool arithmetic(Pass& p, size_t k)
{
    return p.is(k, "*") || p.is(k, "*1.0/") || p.is(k, "+") || p.is(k, "-");
}

// First index of the operand that ends at k (k is its last token).
size_t operand_start(Pass& p, size_t k)
{
    for (;;) {
        size_t start;
        if (p.is(k, ")")) {
            start = p.match(k);
            if (start == Pass::npos)
                return k;
            if (start > 0 && p.at(start - 1).kind == Token::Word && primary(p, start - 1))
                --start;
        } else if (p.word(k, "END")) {
            size_t c = case_partner(p, k, false);
            start = c == Pass::npos ? k : c;
        } else if (primary(p, k)) {
            start = k;
        } else {
            return k + 1;
        }
        if (start >= 2 && p.is(start - 1, ".")) {
            k = start - 2;
            continue;
        }
        // A sign right after another operator is its operand's own (a * -b).
        if (start >= 3 && (p.is(start - 1, "-") || p.is(start - 1, "+")) &&
            arithmetic(p, start - 2) && !p.is(start - 3, "||")) {
            k = start - 3;
            continue;
        }
        if (start >= 2 && arithmetic(p, start - 1) && !p.is(start - 2, "||")) {
            k = start - 2;
            continue;
        }
        // CONNECT_BY_ROOT and PRIOR take the operand after them.
        if (start >= 1 && (p.word(start - 1, "CONNECT_BY_ROOT") || p.word(start - 1, "PRIOR")))
            return start - 1;
        return start;
    }
}

// Last index of the operand that starts at k.
size_t operand_end(Pass& p, size_t k)
{
    for (;;) {
        size_t end;
        while (k < p.size() && (p.is(k, "-") || p.is(k, "+") || p.word(k, "CONNECT_BY_ROOT") ||
                                p.word(k, "PRIOR")))
            ++k;
        if (k >= p.size())
            return k - 1;
        if (p.is(k, "(")) {
            end = p.match(k);
        } else if (p.word(k, "CASE")) {
            size_t e = case_partner(p, k, true);
            end = e == Pass::npos ? k : e;
        } else if (primary(p, k)) {
            end = k;
            if (p.at(k).kind == Token::Word && p.is(k + 1, "("))
                end = p.match(k + 1);
        } else {
            return k - 1;
        }
        if (end == Pass::npos)
            return p.size() - 1;
        if (p.is(end + 1, ".")) {
            k = end + 2;
            continue;
        }
        if (arithmetic(p, end + 1) && end + 2 < p.size()) {
            k = end + 2;
            continue;
        }
        return end;
    }
}

// Where in the text before `start` the calls put around all of [start, end] have opened, and
// where in the text after `end` the innermost of them closes (its end when none does): the
// parentheses of the wrapping are counted, outside quotes.
std::pair<size_t, size_t> around_chain(Pass& p, size_t start, size_t end)
{
    std::vector<size_t> open; // places in the text before start of "(" still open
    size_t nested = 0;        // parentheses opened after those
    auto count = [&](const std::string& text, bool leading) {
        bool quoted = false;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\'')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (text[i] == '(' && leading)
                open.push_back(i + 1);
            else if (text[i] == '(')
                ++nested;
            else if (text[i] == ')' && nested)
                --nested;
            else if (text[i] == ')' && !open.empty())
                open.pop_back();
        }
    };
    count(p.at(start).before, true);
    for (size_t k = start; k <= end; ++k) {
        if (k > start)
            count(p.at(k).before, false);
        if (p.at(k).kind != Token::String)
            count(p.at(k).text, false);
        if (k < end)
            count(p.at(k).after, false);
    }
    const size_t inside = open.empty() ? 0 : open.back();
    const std::string& after = p.at(end).after;
    size_t closing = after.size();
    bool quoted = false;
    for (size_t i = 0; i < after.size() && !open.empty(); ++i) {
        if (after[i] == '\'')
            quoted = !quoted;
        else if (!quoted && after[i] == '(')
            ++nested;
        else if (!quoted && after[i] == ')' && nested)
            --nested;
        else if (!quoted && after[i] == ')') {
            closing = i;
            break;
        }
    }
    return {inside, closing};
}

constexpr int kConcatArguments = 100;

// a || b || c  ->  OCILITE_CONCAT(a, b, c): NULL counts as '' and numbers read as Oracle writes
// them. Up to its first operand that may be a LOB, a chain is a VARCHAR2, bounded as Oracle
// bounds one (OCILITE_VARCHAR2_CONCAT).
void concat_pass(std::vector<OutTok>& toks)
{
    for (;;) {
        Pass p(toks);
        size_t first = Pass::npos;
        for (size_t k = 0; k < p.size(); ++k)
            if (p.is(k, "||")) {
                first = k;
                break;
            }
        if (first == Pass::npos || first == 0)
            return;
        size_t start = operand_start(p, first - 1);
        size_t last = first;
        size_t end = operand_end(p, first + 1);
        while (p.is(end + 1, "||")) {
            last = end + 1;
            end = operand_end(p, last + 1);
        }
        std::vector<size_t> ops;
        for (size_t k = first; k <= last; ++k)
            if (p.is(k, "||") && p.depth(k) == p.depth(first))
                ops.push_back(k);
        // Up to the first operand that may be a LOB the value is a VARCHAR2, from there a CLOB.
        size_t varchar2 = 0;
        while (varchar2 < ops.size() && p.at(ops[varchar2]).joins_varchar2)
            ++varchar2;
        // The engine takes so many arguments in one call: a longer chain goes into calls of
        // calls, the first of them innermost.
        std::vector<const char*> calls;
        for (size_t i = 0; i < ops.size(); ++i) {
            if (i == 0 || i == varchar2 || i % kConcatArguments == 0) {
                if (i > 0)
                    p.at(ops[i] - 1).after += ")";
                calls.push_back(i < varchar2 ? "OCILITE_VARCHAR2_CONCAT(" : "OCILITE_CONCAT(");
            }
            p.at(ops[i]).text.assign(1, ',');
        }
        std::string opened;
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            opened += *it;
        // A call put around the whole chain before (a conversion of it) stays around the
        // concatenation.
        auto [inside, closing] = around_chain(p, start, end);
        p.at(start).before.insert(inside, opened);
        p.at(end).after.insert(closing, ")");
    }
}

// A number alone as a GROUP BY item is a constant to Oracle, one group for all rows, where the
// engine would read a column's position: it becomes an expression of the same constant. An
// item is one of the list, of a ROLLUP, CUBE or GROUPING SETS in it, or of a parenthesised
// element of those; a call's argument is none.
void group_by_constants(Pass& p)
{
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        if (!(p.word(k, "GROUP") && p.word(k + 1, "BY")))
            continue;
        int d = p.depth(k);
        auto in_list = [&](size_t j) {
            for (size_t at = j; p.depth(at) > d;) {
                size_t open = at;
                while (open > 0 && !(p.is(open, "(") && p.depth(open) == p.depth(at) - 1))
                    --open;
                if (p.word(open - 1, "ROLLUP") || p.word(open - 1, "CUBE") || p.word(open - 1, "SETS"))
                    return true;
                if (!(p.is(open - 1, ",") || p.is(open - 1, "(") || p.word(open - 1, "BY")))
                    return false;
                at = open;
            }
            return true;
        };
        for (size_t j = k + 2; j < p.size() && p.depth(j) >= d; ++j) {
            if (p.depth(j) == d &&
                (p.word(j, "HAVING") || p.word(j, "ORDER") || set_operator(p, j) || p.is(j, ";") ||
                 p.word(j, "FETCH") || p.word(j, "OFFSET") || p.word(j, "FOR")))
                break;
            size_t first = p.is(j - 1, "-") ? j - 1 : j;
            bool item_start =
                p.word(first - 1, "BY") || p.is(first - 1, ",") || p.is(first - 1, "(");
            bool item_end = j + 1 == p.size() || p.is(j + 1, ",") || p.is(j + 1, ")") ||
                            (p.depth(j + 1) == d && p.at(j + 1).kind == Token::Word);
            if (p.at(j).kind == Token::Number && item_start && item_end && in_list(j)) {
                p.at(first).before.insert(0, "(");
                p.at(j).after += " + 0)";
            }
        }
    }
}

void simple_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    group_by_constants(p);
    for (size_t k = 0; k < p.size(); ++k) {
        OutTok& t = p.at(k);
        if (t.kind == Token::String && t.text == "''")
            t.text = "NULL";
        else if (t.kind == Token::Word && t.text == "MINUS")
            t.text = "EXCEPT";
        // DATE '2024-01-31' and TIMESTAMP '...' literals take the stored form of their type.
        if ((p.word(k, "DATE") || p.word(k, "TIMESTAMP")) && k + 1 < p.size() &&
            p.at(k + 1).kind == Token::String) {
            const std::string& literal = p.at(k + 1).text;
            bool zoned =
                t.text == "TIMESTAMP" && literal.size() > 2 &&
                literal_zone_start(std::string_view(literal).substr(1, literal.size() - 2)) !=
                    std::string_view::npos;
            p.at(k + 1).before.insert(0, t.text == "DATE" ? "TO_DATE("
                                         : zoned          ? "OCILITE_TIMESTAMP_LITERAL("
                                                          : "TO_TIMESTAMP(");
            p.at(k + 1).after += ")";
            // What opens before the keyword opens before the literal, which passes that find
            // operands by their text take as the operand's start.
            p.at(k + 1).before.insert(0, t.before);
            t.before.clear();
            t.text.clear();
        }
        // Package functions that the session provides under one name.
        if (p.is(k + 1, ".") && k + 2 < p.size() && session_package(plain_name(t)) &&
            !plain_name(p.at(k + 2)).empty()) {
            t.text = plain_name(t) + "_" + plain_name(p.at(k + 2));
            t.kind = Token::Word;
            // Called without arguments, Oracle's way, they still are calls.
            if (!p.is(k + 3, "("))
                t.text += "()";
            p.at(k + 1).text.clear();
            p.at(k + 2).text.clear();
        }
        // pkg.f(...) and schema.pkg.f(...): one function name, which the session resolves to
        // the stored function when a statement first calls it.
        bool names_table =
            k > 0 && (p.word(k - 1, "INTO") || p.word(k - 1, "REFERENCES") || p.word(k - 1, "ON") ||
                      p.word(k - 1, "TABLE") || p.word(k - 1, "UPDATE") || p.word(k - 1, "FROM") ||
                      p.word(k - 1, "JOIN") || p.word(k - 1, "VIEW"));
        if (t.kind == Token::Word && !t.text.empty() && !names_table &&
            (k == 0 || !p.is(k - 1, ".")) && p.is(k + 1, ".") && k + 2 < p.size() &&
            p.at(k + 2).kind == Token::Word) {
            size_t last = k + 2;
            if (p.is(last + 1, ".") && last + 2 < p.size() && p.at(last + 2).kind == Token::Word)
                last += 2;
            bool outer_join = p.is(last + 2, "+") && p.is(last + 3, ")");
            if (p.is(last + 1, "(") && !outer_join) {
                std::string name;
                for (size_t j = k; j <= last; j += 2)
                    name += (name.empty() ? "" : ".") + p.at(j).text;
                for (size_t j = k + 1; j <= last; ++j)
                    p.at(j).text.clear();
                t.text = "\"" + name + "\"";
            }
        }
        // seq.NEXTVAL / schema.seq.CURRVAL become calls that the session answers; the server's
        // dictionary writes them quoted ("U"."S"."NEXTVAL"), which reads the same.
        const bool next =
            p.word(k, "NEXTVAL") || (t.kind == Token::Quoted && t.text == "\"NEXTVAL\"");
        const bool current =
            p.word(k, "CURRVAL") || (t.kind == Token::Quoted && t.text == "\"CURRVAL\"");
        if ((next || current) && k >= 2 && p.is(k - 1, ".")) {
            std::string name = name_literal(p.at(k - 2));
            std::string schema = "''";
            size_t first = k - 2;
            if (first >= 2 && p.is(first - 1, ".")) {
                schema = name_literal(p.at(first - 2));
                first -= 2;
            }
            std::string fn = next ? "OCILITE_NEXTVAL" : "OCILITE_CURRVAL";
            for (size_t j = first + 1; j <= k; ++j)
                p.at(j).text.clear();
            p.at(first).text = fn + "(" + schema + ", " + name + ")";
        }
    }
}

bool sum_or_concatenation(Pass& p, size_t k)
{
    return p.is(k, "+") || p.is(k, "-") || p.is(k, "||");
}

// Binary + and - work on dates too (days), as in Oracle: a - b + c becomes
// OCILITE_ADD(OCILITE_SUB(a, b), c), a long chain one OCILITE_ARITHMETIC call. || is of their
// level, left to right: a + b || c is (a + b) || c, and a || b + c is (a || b) + c. A chain of
// || alone is concat_pass's.
void arithmetic_pass(std::vector<OutTok>& toks)
{
    for (;;) {
        Pass p(toks);
        size_t op = Pass::npos;
        for (size_t k = 1; k < p.size() && op == Pass::npos; ++k)
            if ((p.is(k, "+") || p.is(k, "-")) && ends_term(p, k - 1) && k + 1 < p.size())
                op = k;
        if (op == Pass::npos)
            return;
        std::vector<size_t> ops{op};
        size_t start = operand_first(p, op - 1, true);
        while (start >= 2 && p.is(start - 1, "||")) {
            ops.insert(ops.begin(), start - 1);
            start = operand_first(p, start - 2, true);
        }
        size_t end = operand_last(p, op + 1, true);
        while (end + 2 < p.size() && sum_or_concatenation(p, end + 1)) {
            ops.push_back(end + 1);
            end = operand_last(p, end + 2, true);
        }
        write_operator_chain(p, start, ops, end, true);
    }
}

// Oracle sorts NULLs last when ascending and first when descending; SQLite the other way round.
// The words go in as tokens of their own, so that the passes that make calls of an item's
// operators see where the item ends and close their calls before them.
void order_nulls_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    std::vector<std::pair<size_t, bool>> ends; // raw index of an item's last token, DESC
    for (size_t k = 0; k + 1 < p.size(); ++k)
        if (p.word(k, "ORDER") && (p.word(k + 1, "BY") || p.word(k + 1, "SIBLINGS")))
            for (const OrderItem& item : order_items(p, k)) {
                if (item.nulls_written)
                    p.at(item.last).ends_order_item = true;
                else
                    ends.emplace_back(&p.at(item.last) - toks.data(), item.desc);
            }
    std::sort(ends.begin(), ends.end());
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) {
        const OutTok& last = toks[it->first];
        std::vector<OutTok> words =
            TokenBuilder(last).word("NULLS").raw(Token::Word, it->second ? "FIRST" : "LAST").out;
        words[words.size() - 1].ends_order_item = true;
        toks.insert(toks.begin() + static_cast<std::ptrdiff_t>(it->first) + 1, words.begin(),
                    words.end());
    }
}

// The FROM and WHERE of the query level whose SELECT is at k, and where the level ends; false
// when it has not both.
bool from_and_where(Pass& p, size_t k, size_t& from, size_t& where, size_t& end)
{
    const int d = p.depth(k);
    from = where = Pass::npos;
    end = p.size();
    for (size_t j = k + 1; j < p.size(); ++j) {
        if (p.depth(j) < d || (p.depth(j) == d && p.is(j, ";"))) {
            end = j;
            break;
        }
        if (p.depth(j) != d)
            continue;
        if (p.word(j, "FROM") && from == Pass::npos)
            from = j;
        else if (p.word(j, "WHERE") && from != Pass::npos)
            where = j;
        else if (p.word(j, "GROUP") || p.word(j, "ORDER") || p.word(j, "HAVING") ||
                 p.word(j, "UNION") || p.word(j, "MINUS") || p.word(j, "EXCEPT") ||
                 p.word(j, "INTERSECT") || p.word(j, "CONNECT") || p.word(j, "START")) {
            if (where != Pass::npos || from != Pass::npos) {
                end = j;
                break;
            }
        } else if (p.word(j, "SELECT")) {
            break;
        }
    }
    return from != Pass::npos && where != Pass::npos;
}

// The (+) terms of one level's WHERE (from, where and end at depth d) moved into the ON of the
// join of the table they make optional.
void join_outer_terms(Pass& p, int d, size_t from, size_t where, size_t end)
{
    // FROM items: [start, end) index ranges and their names (alias or table).
    struct Item {
        size_t first, last;
        std::string name;
        std::vector<size_t> terms;
    };
    std::vector<Item> items;
    size_t s = from + 1;
    for (size_t j = from + 1; j <= where; ++j) {
        if (j == where || (p.is(j, ",") && p.depth(j) == d)) {
            if (j > s)
                items.push_back({s, j - 1, p.at(j - 1).text, {}});
            s = j + 1;
        }
    }
    // AND terms of the WHERE clause that hold "(+)".
    struct Term {
        size_t first, last;
        std::string outer;
    };
    std::vector<Term> terms;
    s = where + 1;
    for (size_t j = where + 1; j <= end; ++j) {
        if (j == end || (p.word(j, "AND") && p.depth(j) == d)) {
            std::string outer;
            for (size_t m = s; m + 2 < j; ++m)
                if (m >= 3 && p.is(m, "(") && p.is(m + 1, "+") && p.is(m + 2, ")") &&
                    p.is(m - 2, "."))
                    outer = p.at(m - 3).text; // the alias in alias.column(+)
            if (!outer.empty())
                terms.push_back({s, j - 1, outer});
            s = j + 1;
        }
    }
    if (terms.empty())
        return;
    for (size_t ti = 0; ti < terms.size(); ++ti)
        for (auto& it : items)
            if (it.name == terms[ti].outer)
                it.terms.push_back(ti);
    // Move each outer table's terms into ON; the WHERE keeps "1 = 1" in their place.
    // With two tables the first may be the optional one: the second then drives (RIGHT JOIN).
    bool right = items.size() == 2 && !items[0].terms.empty() && items[1].terms.empty();
    if (right)
        std::swap(items[0].terms, items[1].terms);
    for (size_t ii = 1; ii < items.size(); ++ii) {
        Item& it = items[ii];
        if (it.terms.empty())
            continue;
        std::string on;
        for (size_t ti : it.terms) {
            const Term& term = terms[ti];
            if (!on.empty())
                on += " AND ";
            for (size_t m = term.first; m <= term.last; ++m) {
                if (p.is(m, "(") && p.is(m + 1, "+") && p.is(m + 2, ")")) {
                    m += 2;
                    continue;
                }
                on += p.at(m).full() + " ";
                p.at(m).text.clear();
            }
            for (size_t m = term.first; m <= term.last; ++m)
                p.at(m).text.clear();
            p.at(term.first).text = "1 = 1";
        }
        p.at(it.first - 1).text = right ? " RIGHT JOIN" : " LEFT JOIN";
        p.at(it.last).after += " ON " + on;
    }
}

// Oracle (+) outer joins: "FROM a, b WHERE a.x = b.y(+)" becomes "FROM a LEFT JOIN b ON a.x = b.y".
void outer_join_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k) {
        size_t from, where, end;
        if (p.word(k, "SELECT") && from_and_where(p, k, from, where, end))
            join_outer_terms(p, p.depth(k), from, where, end);
    }
}

// The "(" that opens a new table's column list; npos for CREATE TABLE ... AS SELECT.
size_t column_list_open(Pass& p)
{
    for (size_t k = 2; k < p.size(); ++k)
        if (p.is(k, "("))
            return k;
        else if (p.word(k, "AS"))
            return Pass::npos;
    return Pass::npos;
}

// NUMBER columns of a new table hold numbers only (ORA-01722) and no more digits before the
// point than their precision allows (ORA-01438); the checks carry names that say which.
void number_checks(Pass& p)
{
    size_t open = column_list_open(p);
    if (open == Pass::npos)
        return;
    size_t close = p.match(open);
    if (close == Pass::npos)
        return;
    int serial = 0;
    size_t item = open + 1;
    for (size_t k = open + 1; k <= close; ++k) {
        if (!(k == close || (p.is(k, ",") && p.depth(k) == p.depth(open) + 1)))
            continue;
        size_t first = item;
        item = k + 1;
        if (k - first < 2)
            continue;
        const OutTok& name = p.at(first);
        static const std::set<std::string> kNumeric = {"NUMBER", "NUMERIC",  "DECIMAL", "INTEGER",
                                                       "INT",    "SMALLINT", "FLOAT"};
        if ((name.kind != Token::Word && name.kind != Token::Quoted) ||
            p.at(first + 1).kind != Token::Word || !kNumeric.count(p.at(first + 1).text))
            continue;
        std::string column = name.kind == Token::Quoted ? name.text : "\"" + name.text + "\"";
        // Anything but text: a list of the other four kinds would make the engine build a
        // lookup table on every INSERT.
        std::string checks = " CONSTRAINT \"OCILITE_01722_" + std::to_string(++serial) +
                             "\" CHECK (typeof(" + column + ") <> 'text')";
        if (p.is(first + 2, "(") && p.at(first + 3).kind == Token::Number &&
            p.at(first + 1).text != "FLOAT") {
            long precision = std::atol(p.at(first + 3).text.c_str());
            long scale = p.is(first + 4, ",") ? std::atol(p.at(first + 5).text.c_str()) : 0;
            if (p.is(first + 4, ",") && p.is(first + 5, "-"))
                scale = -std::atol(p.at(first + 6).text.c_str());
            checks += " CONSTRAINT \"OCILITE_01438_" + std::to_string(serial) + "\" CHECK (" +
                      column + " IS NULL OR typeof(" + column + ") = 'blob' OR abs(" + column +
                      ") < 1e" + std::to_string(precision - scale) + ")";
        }
        p.at(k - 1).after += checks;
    }
}

// A key column holds no NULL (ORA-01400), which the engine allows in a PRIMARY KEY of any type
// but INTEGER: each key column of a new table gets a check named for the error, as ALTER TABLE
// ... ADD PRIMARY KEY gives it.
void primary_key_not_null(Pass& p)
{
    size_t open = column_list_open(p);
    size_t close = open == Pass::npos ? open : p.match(open);
    if (close == Pass::npos)
        return;
    int d = p.depth(open) + 1;
    auto check = [](const OutTok& name) {
        std::string column =
            name.kind == Token::Quoted ? name.text.substr(1, name.text.size() - 2) : name.text;
        return " CONSTRAINT \"OCILITE_01400_" + column + "\" CHECK (\"" + column +
               "\" IS NOT NULL)";
    };
    size_t item = open + 1;
    for (size_t k = open + 1; k <= close; ++k) {
        if (!(k == close || (p.is(k, ",") && p.depth(k) == d)))
            continue;
        size_t first = item, last = k - 1;
        item = k + 1;
        bool out_of_line = p.word(first, "CONSTRAINT") || p.word(first, "PRIMARY");
        for (size_t m = first; m + 1 <= last; ++m) {
            if (p.depth(m) != d || !p.word(m, "PRIMARY") || !p.word(m + 1, "KEY"))
                continue;
            if (!out_of_line) {
                p.at(last).after += check(p.at(first));
            } else if (p.is(m + 2, "(")) {
                size_t end = p.match(m + 2);
                for (size_t c = m + 3; end != Pass::npos && c < end; ++c)
                    if (p.at(c).kind == Token::Word || p.at(c).kind == Token::Quoted)
                        p.at(last).after += "," + check(p.at(c));
            }
            break;
        }
    }
}

// INTERVAL YEAR[(p)] TO MONTH and INTERVAL DAY[(p)] TO SECOND[(f)] as column types, which SQLite
// cannot read (TO is its keyword): one type name with the precisions at its end
// ("INTERVAL DAY_TO_SECOND(p, f)"), where the dictionary finds them. A table's columns order
// by length, which their text does not.
void interval_column_types(Pass& p, bool table_definition)
{
    if (!p.word(0, "CREATE") && !p.word(0, "ALTER"))
        return;
    for (size_t k = 1; k + 3 < p.size(); ++k) {
        bool year = p.word(k + 1, "YEAR");
        if (!p.word(k, "INTERVAL") || !(year || p.word(k + 1, "DAY")) || p.word(k - 1, "AS") ||
            (p.at(k - 1).kind != Token::Word && p.at(k - 1).kind != Token::Quoted))
            continue;
        std::string leading = "2", fraction = "6";
        size_t to = k + 2;
        if (p.is(to, "(") && p.at(to + 1).kind == Token::Number && p.is(to + 2, ")")) {
            leading = p.at(to + 1).text;
            to += 3;
        }
        size_t last = to + 1;
        if (!p.word(to, "TO") || !p.word(last, year ? "MONTH" : "SECOND"))
            continue;
        if (!year && p.is(last + 1, "(") && p.at(last + 2).kind == Token::Number &&
            p.is(last + 3, ")")) {
            fraction = p.at(last + 2).text;
            last += 3;
        }
        for (size_t j = k + 1; j <= last; ++j)
            p.at(j).text.clear();
        p.at(k).text = year ? "INTERVAL YEAR_TO_MONTH(" + leading + ")"
                            : "INTERVAL DAY_TO_SECOND(" + leading + ", " + fraction + ")";
        if (table_definition)
            p.at(k).text += " COLLATE OCILITE_INTERVAL";
    }
}

// USING INDEX [attributes | (CREATE INDEX ...)] of a key inside CREATE TABLE: the engine makes
// the key's index itself. The states that leave a new constraint enforced go too.
void constraint_index_clauses(Pass& p)
{
    for (size_t k = 1; k < p.size(); ++k) {
        if (p.depth(k) == 1 && (p.word(k, "ENABLE") || p.word(k, "VALIDATE") || p.word(k, "RELY") ||
                                p.word(k, "NORELY")))
            p.at(k).text.clear();
    }
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        if (p.depth(k) < 1 || !p.word(k, "USING") || !p.word(k + 1, "INDEX"))
            continue;
        int d = p.depth(k);
        size_t j = k;
        for (; j < p.size() && p.depth(j) >= d; ++j) {
            if (p.depth(j) == d && j > k + 1 &&
                (p.is(j, ",") || p.word(j, "ENABLE") || p.word(j, "DISABLE") ||
                 p.word(j, "CONSTRAINT")))
                break;
            p.at(j).text.clear();
        }
        k = j;
    }
}

// TRUNCATE, RENAME and DROP in SQLite's words; true when the statement was one of them.
bool reword_short_ddl(Pass& p)
{
    if (p.word(0, "TRUNCATE") && p.word(1, "TABLE")) {
        p.at(0).text = "DELETE";
        p.at(1).text = "FROM";
        for (size_t k = 3; k < p.size(); ++k)
            p.at(k).text.clear();
        return true;
    }
    if (p.word(0, "RENAME") && p.size() >= 4 && p.word(2, "TO")) {
        p.at(0).text = "ALTER TABLE";
        p.at(2).text = "RENAME TO";
        return true;
    }
    if (p.word(0, "DROP")) {
        for (size_t k = 1; k < p.size(); ++k)
            if (p.word(k, "CASCADE") || p.word(k, "CONSTRAINTS") || p.word(k, "PURGE") ||
                p.word(k, "FORCE"))
                p.at(k).text.clear();
        return true;
    }
    return false;
}

// SQLite takes an expression as a column default only in parentheses.
void parenthesise_defaults(Pass& p, TranslateError& error)
{
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        // BUFFER_POOL DEFAULT names a pool, inside a STORAGE clause that goes anyway.
        if (!p.word(k, "DEFAULT") || p.word(k - 1, "BUFFER_POOL") || p.word(k - 1, "FLASH_CACHE") ||
            p.word(k - 1, "CELL_FLASH_CACHE"))
            continue;
        size_t first = k + 1;
        // A list partition's VALUES (DEFAULT) has no value after it.
        if (p.is(first, ")"))
            continue;
        // DEFAULT ON NULL of a plain column (an identity column's is read with its GENERATED):
        // the marked default, which an inserted NULL takes too (see schema_cache.h).
        const bool on_null = p.word(first, "ON") && p.word(first + 1, "NULL") &&
                             !p.word(k - 1, "BY") && first + 2 < p.size();
        // A column added or changed would need its rows filled by the default: not built.
        if (on_null && !p.word(0, "CREATE")) {
            if (!error.code)
                error = {kUnimplemented, p.at(first).pos,
                         "DEFAULT ON NULL of an added or modified column"};
            continue;
        }
        if (on_null) {
            p.at(first).text.clear();
            p.at(first + 1).text.clear();
            first += 2;
        }
        int d = p.depth(first);
        size_t last = first;
        while (last + 1 < p.size() &&
               !(p.depth(last + 1) == d &&
                 (p.is(last + 1, ",") || p.word(last + 1, "NOT") || p.word(last + 1, "NULL") ||
                  p.word(last + 1, "CONSTRAINT") || p.word(last + 1, "PRIMARY") ||
                  p.word(last + 1, "UNIQUE") || p.word(last + 1, "CHECK") ||
                  p.word(last + 1, "REFERENCES"))) &&
               p.depth(last + 1) >= d)
            ++last;
        // An operator at the default's own level: the passes after this one would make it a
        // call the column's later clauses land inside, and the dictionary would read that call
        // rather than what was written.
        bool refused = false;
        for (size_t j = first + 1; j <= last && !refused; ++j)
            if (p.depth(j) == d && (arithmetic(p, j) || p.is(j, "||"))) {
                if (!error.code)
                    error = {kUnimplemented, p.at(j).pos};
                refused = true;
            }
        if (refused)
            continue;
        // One literal, or one parenthesised whole, is taken as it is; an operator after either
        // makes an expression.
        const OutTok& v = p.at(first);
        const bool plain = (first == last && (v.kind == Token::String || v.kind == Token::Number ||
                                              p.word(first, "NULL"))) ||
                           (p.is(first, "(") && p.match(first) == last);
        // A DATE or TIMESTAMP column's default keeps its type's form, as a stored value does:
        // SYSTIMESTAMP gives a value with a zone.
        size_t type = p.is(k - 1, ")") && p.match(k - 1) != Pass::npos ? p.match(k - 1) - 1 : k - 1;
        std::string store = plain                       ? ""
                            : p.word(type, "DATE")      ? "OCILITE_DATE_VALUE("
                            : p.word(type, "TIMESTAMP") ? "OCILITE_TIMESTAMP_VALUE("
                                                        : "";
        if (on_null)
            store = std::string(kOnNullDefault) + store;
        if (plain && store.empty())
            continue;
        p.at(first).before.insert(0, "(" + store);
        p.at(last).after += std::string(std::count(store.begin(), store.end(), '('), ')') + ")";
        // The column is NOT NULL, with a constraint of its own unless one is written.
        bool not_null = false;
        size_t end = last + 1;
        for (; end < p.size() && p.depth(end) >= d && !(p.depth(end) == d && p.is(end, ",")); ++end)
            not_null =
                not_null || (p.depth(end) == d && p.word(end, "NOT") && p.word(end + 1, "NULL"));
        // Outside the default's own tokens, whose wrapping the later passes add to.
        if (on_null && !not_null && last + 1 < p.size())
            p.at(last + 1).before.insert(0, " NOT NULL ");
    }
}

// Type names SQLite cannot read: NUMBER(*, s), VARCHAR2(n CHAR | BYTE) (stored as
// "VARCHAR2 CHAR(n)" and "VARCHAR2(n)") and TIMESTAMP[(n)] WITH [LOCAL] TIME ZONE.
void readable_type_names(Pass& p, bool table_definition)
{
    for (size_t k = 2; k < p.size(); ++k) {
        if (p.is(k, "*") && p.is(k - 1, "(") && p.word(k - 2, "NUMBER"))
            p.at(k).text = "38";
        if ((p.word(k, "CHAR") || p.word(k, "BYTE")) && p.at(k - 1).kind == Token::Number &&
            p.is(k - 2, "(") && p.is(k + 1, ")") && p.at(k - 3).kind == Token::Word) {
            if (p.word(k, "CHAR"))
                p.at(k - 3).text += " CHAR";
            p.at(k).text.clear();
        }
        size_t with = p.is(k + 1, "(") && p.is(k + 3, ")") ? k + 4 : k + 1;
        if (p.word(k, "TIMESTAMP") && p.word(with, "WITH")) {
            bool local = p.word(with + 1, "LOCAL");
            size_t last = local ? with + 3 : with + 2;
            if (!p.word(last, "ZONE"))
                continue;
            std::string zone;
            for (size_t j = with; j <= last; ++j) {
                zone += " " + p.at(j).text;
                p.at(j).text.clear();
            }
            p.at(k).text += zone;
            // Oracle compares values with a zone by their instant, whatever zone each keeps.
            if (!local && table_definition)
                p.at(with - 1).after += " COLLATE OCILITE_INSTANT";
        }
    }
}

// The physical attributes of a CREATE, which SQLite has no use for.
void drop_physical_attributes(Pass& p)
{
    static const std::set<std::string> kStorage = {"TABLESPACE",
                                                   "STORAGE",
                                                   "PCTFREE",
                                                   "PCTUSED",
                                                   "INITRANS",
                                                   "MAXTRANS",
                                                   "LOGGING",
                                                   "NOLOGGING",
                                                   "COMPRESS",
                                                   "NOCOMPRESS",
                                                   "CACHE",
                                                   "NOCACHE",
                                                   "PARALLEL",
                                                   "NOPARALLEL",
                                                   "MONITORING",
                                                   "NOMONITORING",
                                                   "SEGMENT",
                                                   "ENABLE",
                                                   "DISABLE",
                                                   "COMPUTE",
                                                   "ONLINE",
                                                   "REVERSE",
                                                   "LOB",
                                                   "ORGANIZATION",
                                                   "ROWDEPENDENCIES",
                                                   "NOROWDEPENDENCIES",
                                                   "RESULT_CACHE",
                                                   "FLASHBACK",
                                                   "PARTITION",
                                                   "COMPRESS",
                                                   "NOCOMPRESS",
                                                   "LOCAL"};
    for (size_t k = 1; k < p.size(); ++k) {
        if (p.depth(k) != 0 || p.at(k).kind != Token::Word || !kStorage.count(p.at(k).text))
            continue;
        // From here to the end (or an AS SELECT) are physical attributes; a LOB's STORE AS
        // is one of them.
        bool store = false;
        for (size_t j = k; j < p.size() && !(p.depth(j) == 0 && p.word(j, "AS") && !store); ++j) {
            store = p.word(j, "STORE");
            p.at(j).text.clear();
        }
        return;
    }
}

// DDL that SQLite words differently or has no use for.
void ddl_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    if (p.size() == 0 || reword_short_ddl(p))
        return;
    if (!p.word(0, "CREATE") && !p.word(0, "ALTER"))
        return;
    parenthesise_defaults(p, error);
    const bool table_definition = (p.word(0, "CREATE") || p.word(0, "ALTER")) &&
                                  (p.word(1, "TABLE") || p.word(2, "TABLE") || p.word(3, "TABLE"));
    readable_type_names(p, table_definition);
    interval_column_types(p, table_definition);
    if (!p.word(0, "CREATE"))
        return;
    if (p.word(1, "TABLE")) {
        number_checks(p);
        primary_key_not_null(p);
        constraint_index_clauses(p);
    }
    drop_physical_attributes(p);
}

} // namespace

TranslateError translate_oracle(std::vector<OutTok>& toks, const std::string& own_schema,
                                RownumCount& rownum)
{
    TranslateError error;
    partitioning_pass(toks, error);
    index_kind_pass(toks);
    constraint_state_pass(toks, own_schema, error);
    ddl_pass(toks, error);
    ddl_clause_pass(toks, own_schema, error);
    simple_pass(toks);
    function_syntax_pass(toks);
    null_treatment_pass(toks);
    ratio_to_report_pass(toks, error);
    rank_ratio_pass(toks);
    // Before AT TIME ZONE becomes a call, so that the comparisons see where it is.
    zoned_comparison_pass(toks);
    time_zone_pass(toks);
    interval_difference_pass(toks, error);
    outer_join_pass(toks);
    connect_rownum_pass(toks, error);
    prior_operand_pass(toks);
    // Before the passes that make calls of operators, so that the copies it makes get them too.
    exact_order_pass(toks, error);
    // NULLS LAST goes on an ORDER BY item before a LIMIT from ROWNUM follows it.
    order_nulls_pass(toks);
    exact_literal_pass(toks);
    arithmetic_pass(toks);
    concat_pass(toks);
    multiply_pass(toks);
    // After the passes that wrap operands, so that its LIMIT closes outside their calls.
    rownum_pass(toks, error, rownum);
    hierarchy_pass(toks, error);
    row_limit_pass(toks, error);
    query_clause_pass(toks, error);
    // Before the grouping sets are written out as text, which no later pass reads.
    exact_aggregate_pass(toks);
    grouping_sets_pass(toks);
    // Last: it copies select items as the other passes left them.
    recursive_with_pass(toks, error);
    return error;
}

} // namespace ocilite
