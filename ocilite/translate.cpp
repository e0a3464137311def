// The rewrite passes, each over the significant tokens of the statement.
#include "translate.h"

#include <algorithm>
#include <set>

namespace ocilite {
namespace {

// Indexes the tokens that matter in the statement and the parenthesis depth of each, both fixed at
// construction. A parenthesis has the depth of what surrounds it: F ( A ) gives 0 0 1 0. The
// passes edit tokens in place and add none, so the indexes stay good; a token whose text is
// cleared keeps its place here and is dropped by the next Pass built. Text put in before or after
// is not seen as tokens by a later pass.
class Pass {
public:
    explicit Pass(std::vector<OutTok>& t) : t_(t) {
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i].kind != Token::Space && t[i].kind != Token::Comment && !t[i].text.empty()) sig_.push_back(i);
        depth_.resize(sig_.size());
        int d = 0;
        for (size_t k = 0; k < sig_.size(); ++k) {
            if (is(k, ")")) --d;
            depth_[k] = d;
            if (is(k, "(")) ++d;
        }
    }
    size_t size() const { return sig_.size(); }
    OutTok& at(size_t k) { return t_[sig_[k]]; }
    // An index past the end answers false, so callers may look ahead without a check; at and depth
    // have no such guard.
    bool is(size_t k, const char* op) const {
        return k < sig_.size() && t_[sig_[k]].kind == Token::Op && t_[sig_[k]].text == op;
    }
    bool word(size_t k, const char* w) const {
        return k < sig_.size() && t_[sig_[k]].kind == Token::Word && t_[sig_[k]].text == w;
    }
    int depth(size_t k) const { return depth_[k]; }
    // The index of the parenthesis matching the one at k, or npos.
    size_t match(size_t k) const {
        // Going back, the step of -1 wraps in size_t arithmetic and lands on j - 1; the test for j
        // == 0 stops the scan before it passes the start.
        int step = is(k, "(") ? 1 : -1;
        int d = 0;
        for (size_t j = k; j < sig_.size(); j += step) {
            if (is(j, "(")) d += 1;
            if (is(j, ")")) d -= 1;
            if (d == 0) return j;
            if (j == 0 && step < 0) break;
        }
        return npos;
    }
    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    std::vector<OutTok>& t_;
    std::vector<size_t> sig_;
    std::vector<int> depth_;
};

const std::set<std::string> kBoundaryWords = {
    "SELECT", "FROM", "WHERE", "AND", "OR", "NOT", "ON", "WHEN", "THEN", "ELSE", "END", "AS",
    "BY", "SET", "VALUES", "IN", "LIKE", "IS", "BETWEEN", "CASE", "DISTINCT", "UNION", "ALL",
    "HAVING", "GROUP", "ORDER", "INTO", "RETURNING", "ESCAPE", "ASC", "DESC", "NULLS", "EXISTS",
    "PRIOR", "START", "CONNECT", "WITH", "USING", "JOIN", "LEFT", "RIGHT", "INNER", "OUTER",
    "FULL", "CROSS", "MINUS", "EXCEPT", "INTERSECT", "FETCH", "LIMIT", "OFFSET", "UNIQUE", "FOR",
    "RETURN", "DEFAULT", "CHECK", "CONSTRAINT", "PRIMARY", "REFERENCES"};

bool primary(Pass& p, size_t k) {
    const OutTok& t = p.at(k);
    switch (t.kind) {
    case Token::Number: case Token::String: case Token::Quoted: case Token::Bind: return true;
    case Token::Word: return !kBoundaryWords.count(t.text);
    default: return false;
    }
}

// True when the token at k can end an operand (so a + or - after it is binary).
bool ends_term(Pass& p, size_t k) {
    return p.is(k, ")") || p.word(k, "END") || primary(p, k);
}

bool arithmetic(Pass& p, size_t k) {
    // The single token "*1.0/" is a division: 7 *1.0/ 2 is 3.5 in SQLite, while 7 / 2 between
    // integers is 3.
    return p.is(k, "*") || p.is(k, "*1.0/") || p.is(k, "+") || p.is(k, "-");
}

// First index of the operand that ends at k (k is its last token).
size_t operand_start(Pass& p, size_t k) {
    // Each round finds one primary and, when a dot or an arithmetic operator stands before it,
    // goes on from the token before that. For A * B || C called at B it steps to A and returns its
    // index. A token that cannot end an operand gives k + 1, an empty range.
    for (;;) {
        size_t start;
        if (p.is(k, ")")) {
            start = p.match(k);
            if (start == Pass::npos) return k;
            // The name before the parenthesis is taken along for a call such as F(X); after IN or
            // AND the parenthesis stands alone, since those are boundary words.
            if (start > 0 && p.at(start - 1).kind == Token::Word && primary(p, start - 1)) --start;
        } else if (p.word(k, "END")) {
            int d = 0;
            start = k;
            // The scan starts at k itself, which counts the END; inner CASE ... END pairs at the
            // same depth raise and lower d, so the CASE that brings it back to 0 is the matching
            // one.
            for (size_t j = k + 1; j-- > 0;) {
                if (p.word(j, "END") && p.depth(j) == p.depth(k)) ++d;
                if (p.word(j, "CASE") && p.depth(j) == p.depth(k) && --d == 0) {
                    start = j;
                    break;
                }
            }
        } else if (primary(p, k)) {
            start = k;
        } else {
            return k + 1;
        }
        if (start >= 2 && p.is(start - 1, ".")) {
            k = start - 2;
            continue;
        }
        if (start >= 2 && arithmetic(p, start - 1) && !p.is(start - 2, "||")) {
            k = start - 2;
            continue;
        }
        return start;
    }
}

// Last index of the operand that starts at k.
size_t operand_end(Pass& p, size_t k) {
    // Mirror of operand_start, with signs before a primary skipped first. From B in B * F(C, D) ||
    // E it passes the * and the call and returns the closing parenthesis of F.
    for (;;) {
        size_t end;
        while (k < p.size() && (p.is(k, "-") || p.is(k, "+"))) ++k;
        if (k >= p.size()) return k - 1;
        if (p.is(k, "(")) {
            end = p.match(k);
        } else if (p.word(k, "CASE")) {
            int d = 0;
            end = k;
            for (size_t j = k; j < p.size(); ++j) {
                if (p.word(j, "CASE") && p.depth(j) == p.depth(k)) ++d;
                if (p.word(j, "END") && p.depth(j) == p.depth(k) && --d == 0) {
                    end = j;
                    break;
                }
            }
        } else if (primary(p, k)) {
            end = k;
            if (p.at(k).kind == Token::Word && p.is(k + 1, "(")) end = p.match(k + 1);
        } else {
            return k - 1;
        }
        if (end == Pass::npos) return p.size() - 1;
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

// a || b || c  ->  OCILITE_CONCAT(a, b, c): NULL counts as '' and numbers read as Oracle writes them.
void concat_pass(std::vector<OutTok>& toks) {
    // Each round rewrites the first || and the chain it begins, then reads the tokens anew; it
    // ends because at least that one || becomes a comma. In A || (B || C) || D the first round
    // joins the outer three operands and the second finds the pair in the parentheses.
    for (;;) {
        Pass p(toks);
        size_t first = Pass::npos;
        for (size_t k = 0; k < p.size(); ++k)
            if (p.is(k, "||")) {
                first = k;
                break;
            }
        if (first == Pass::npos || first == 0) return;
        size_t start = operand_start(p, first - 1);
        size_t last = first;
        size_t end = operand_end(p, first + 1);
        while (p.is(end + 1, "||")) {
            last = end + 1;
            end = operand_end(p, last + 1);
        }
        for (size_t k = first; k <= last; ++k)
            if (p.is(k, "||") && p.depth(k) == p.depth(first)) p.at(k).text.assign(1, ',');
        std::string opened = "OCILITE_CONCAT(";
        opened += p.at(start).before;
        p.at(start).before = std::move(opened);
        p.at(end).after += ")";
    }
}

void simple_pass(std::vector<OutTok>& toks) {
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k) {
        OutTok& t = p.at(k);
        if (t.kind == Token::String && t.text == "''") t.text = "NULL";
        else if (t.kind == Token::Word && t.text == "MINUS") t.text = "EXCEPT";
        // DATE '2024-01-31' and TIMESTAMP '...' literals are the text itself here.
        if ((p.word(k, "DATE") || p.word(k, "TIMESTAMP")) && k + 1 < p.size() && p.at(k + 1).kind == Token::String)
            t.text.clear();
        // Package functions that the session provides under one name.
        if ((p.word(k, "DBMS_TRANSACTION") || p.word(k, "DBMS_LOCK") || p.word(k, "DBMS_SESSION")) && p.is(k + 1, ".") &&
            k + 2 < p.size()) {
            t.text += "_" + p.at(k + 2).text;
            p.at(k + 1).text.clear();
            p.at(k + 2).text.clear();
        }
        // seq.NEXTVAL / schema.seq.CURRVAL become calls that the session answers.
        if ((p.word(k, "NEXTVAL") || p.word(k, "CURRVAL")) && k >= 2 && p.is(k - 1, ".")) {
            // HR.EMP_SEQ.NEXTVAL becomes OCILITE_NEXTVAL('HR', 'EMP_SEQ') in the token of HR, the
            // first of the name; without a schema the first argument is empty. The whole call is
            // one Word token, so later passes take it as a single operand.
            std::string name = p.at(k - 2).text;
            std::string schema;
            size_t first = k - 2;
            if (first >= 2 && p.is(first - 1, ".")) {
                schema = p.at(first - 2).text;
                first -= 2;
            }
            std::string fn = t.text == "NEXTVAL" ? "OCILITE_NEXTVAL" : "OCILITE_CURRVAL";
            for (size_t j = first + 1; j <= k; ++j) p.at(j).text.clear();
            p.at(first).text = fn + "('" + schema + "', '" + name + "')";
        }
    }
}

// The first token of the multiplicative term that ends at k (k is its last token).
size_t term_start(Pass& p, size_t k) {
    // Like operand_start, but stops at a binary + or -, so it yields one term of a sum: from C in
    // A + B * C it returns B. The operator % is passed here too.
    for (;;) {
        size_t start = k;
        if (p.is(k, ")")) {
            start = p.match(k);
            if (start == Pass::npos) return k;
            if (start > 0 && p.at(start - 1).kind == Token::Word && primary(p, start - 1)) --start;
        } else if (p.word(k, "END")) {
            int d = 0;
            for (size_t j = k + 1; j-- > 0;) {
                if (p.word(j, "END") && p.depth(j) == p.depth(k)) ++d;
                if (p.word(j, "CASE") && p.depth(j) == p.depth(k) && --d == 0) {
                    start = j;
                    break;
                }
            }
        } else if (!primary(p, k)) {
            return k + 1;
        }
        if (start >= 2 && (p.is(start - 1, ".") || p.is(start - 1, "*") || p.is(start - 1, "*1.0/") || p.is(start - 1, "%"))) {
            k = start - 2;
            continue;
        }
        // A + or - is a sign when nothing before it can end an operand. In -A + B the walk back
        // from A returns the index of the minus, so the sign goes into the call with A; in C - A
        // it returns A itself.
        if (start >= 1 && (p.is(start - 1, "-") || p.is(start - 1, "+")) && (start < 2 || !ends_term(p, start - 2)))
            return start - 1;  // a sign belongs to its term
        return start;
    }
}

// The last token of the term that starts at k.
size_t term_end(Pass& p, size_t k) {
    // From B in A - B * C + D this returns C: products go on, and the + ends the term. With no
    // operand at k it gives k - 1.
    for (;;) {
        while (k < p.size() && (p.is(k, "-") || p.is(k, "+"))) ++k;
        if (k >= p.size()) return p.size() - 1;
        size_t end = k;
        if (p.is(k, "(")) {
            end = p.match(k);
        } else if (p.word(k, "CASE")) {
            int d = 0;
            for (size_t j = k; j < p.size(); ++j) {
                if (p.word(j, "CASE") && p.depth(j) == p.depth(k)) ++d;
                if (p.word(j, "END") && p.depth(j) == p.depth(k) && --d == 0) {
                    end = j;
                    break;
                }
            }
        } else if (primary(p, k)) {
            if (p.at(k).kind == Token::Word && p.is(k + 1, "(")) end = p.match(k + 1);
        } else {
            return k - 1;
        }
        if (end == Pass::npos) return p.size() - 1;
        if (p.is(end + 1, ".") || p.is(end + 1, "*") || p.is(end + 1, "*1.0/") || p.is(end + 1, "%")) {
            k = end + 2;
            continue;
        }
        return end;
    }
}

// Binary + and - work on dates too (days), as in Oracle: a - b + c becomes
// OCILITE_ADD(OCILITE_SUB(a, b), c).
void arithmetic_pass(std::vector<OutTok>& toks) {
    // A round takes the first binary + or - with its whole chain, from left to right; sums inside
    // parentheses are found in later rounds. A sign is left alone because what precedes it cannot
    // end a term.
    for (;;) {
        Pass p(toks);
        size_t op = Pass::npos;
        for (size_t k = 1; k < p.size() && op == Pass::npos; ++k)
            if ((p.is(k, "+") || p.is(k, "-")) && ends_term(p, k - 1) && k + 1 < p.size()) op = k;
        if (op == Pass::npos) return;
        size_t start = term_start(p, op - 1);
        std::vector<size_t> ops{op};
        size_t end = term_end(p, op + 1);
        while (end + 2 < p.size() && (p.is(end + 1, "+") || p.is(end + 1, "-"))) {
            ops.push_back(end + 1);
            end = term_end(p, end + 2);
        }
        std::string prefix;
        // The sum groups from the left, so the last operator makes the outermost call and its name
        // comes first. For A - B + C, ops is {1, 3} and the prefix OCILITE_ADD(OCILITE_SUB(; B
        // then gets the first closing parenthesis and C the second.
        for (auto it = ops.rbegin(); it != ops.rend(); ++it) prefix += p.is(*it, "+") ? "OCILITE_ADD(" : "OCILITE_SUB(";
        prefix += p.at(start).before;
        p.at(start).before = std::move(prefix);
        for (size_t i = 0; i < ops.size(); ++i) {
            p.at(ops[i]).text.assign(1, ',');
            size_t term_last = i + 1 < ops.size() ? ops[i + 1] - 1 : end;
            p.at(term_last).after += ")";
        }
    }
}

// Oracle sorts NULLs last when ascending and first when descending; SQLite the other way round.
void order_nulls_pass(std::vector<OutTok>& toks) {
    // ORDER BY A DESC, B becomes ORDER BY A DESC NULLS FIRST, B NULLS LAST. The last token of an
    // item decides, and an item with its own NULLS is left as written.
    Pass p(toks);
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        if (!(p.word(k, "ORDER") && p.word(k + 1, "BY"))) continue;
        int d = p.depth(k);
        size_t item_start = k + 2;
        bool has_nulls = false;
        // j runs to p.size() so that the end of the statement closes the last item; a drop in
        // depth closes the list of a subquery or an OVER clause.
        for (size_t j = k + 2; j <= p.size(); ++j) {
            bool end_of_list = j == p.size() || p.depth(j) < d ||
                               (p.depth(j) == d && (p.word(j, "LIMIT") || p.word(j, "FETCH") || p.word(j, "OFFSET") ||
                                                    p.word(j, "FOR") || p.word(j, "UNION") || p.word(j, "EXCEPT") ||
                                                    p.word(j, "MINUS") || p.word(j, "INTERSECT") || p.is(j, ";")));
            if (end_of_list || (p.is(j, ",") && p.depth(j) == d)) {
                if (j > item_start && !has_nulls)
                    p.at(j - 1).after += p.word(j - 1, "DESC") ? " NULLS FIRST" : " NULLS LAST";
                item_start = j + 1;
                has_nulls = false;
                if (end_of_list) break;
                continue;
            }
            if (p.word(j, "NULLS") && p.depth(j) == d) has_nulls = true;
        }
    }
}

// WHERE ... ROWNUM <= n (as an AND term of the query) becomes LIMIT n at the query's end; ROWNUM
// elsewhere counts the rows as they come.
void rownum_pass(std::vector<OutTok>& toks) {
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k) {
        if (!p.word(k, "ROWNUM")) continue;
        int d = p.depth(k);
        bool in_where = false;
        // Looks back at the same level for the WHERE that the term belongs to. An OR on the way
        // means that a row can pass without the ROWNUM test, so a LIMIT would cut too much; SELECT
        // or FROM means that ROWNUM is not in the condition.
        for (size_t j = k; j-- > 0;) {
            if (p.depth(j) < d) break;
            if (p.depth(j) > d) continue;
            if (p.word(j, "WHERE")) {
                in_where = true;
                break;
            }
            if (p.word(j, "SELECT") || p.word(j, "FROM") || p.word(j, "OR")) break;
        }
        std::string limit;
        size_t term_end = k;
        if (in_where && k + 2 < p.size() && p.at(k + 2).kind == Token::Number) {
            // < 5 gives LIMIT 4 and < 1 gives LIMIT 0; < 0 is held at 0 because SQLite reads a
            // negative LIMIT as none. Comparisons not listed leave limit empty, and ROWNUM becomes
            // a row number.
            long n = std::atol(p.at(k + 2).text.c_str());
            if (p.is(k + 1, "<=")) limit = std::to_string(n);
            else if (p.is(k + 1, "<")) limit = std::to_string(n > 0 ? n - 1 : 0);
            else if (p.is(k + 1, "=") && n == 1) limit = "1";
            term_end = k + 2;
        } else if (in_where && k + 2 < p.size() && p.at(k + 2).kind == Token::Bind) {
            // The placeholder keeps its number in LIMIT, so its bind still applies.
            if (p.is(k + 1, "<=")) limit = p.at(k + 2).text;
            else if (p.is(k + 1, "<")) limit = "(" + p.at(k + 2).text + " - 1)";
            term_end = k + 2;
        }
        if (limit.empty()) {
            p.at(k).text = "ROW_NUMBER() OVER ()";
            continue;
        }
        // The term becomes a true condition; LIMIT goes where this query level ends.
        p.at(k).text = "1";
        p.at(k + 1).text = "=";
        p.at(term_end).text = "1";
        // Goes to the first token of lower depth, or a semicolon. The parenthesis that closes a
        // subquery is one level up, so the LIMIT lands just inside it and after an ORDER BY.
        size_t end = term_end + 1;
        while (end < p.size() && p.depth(end) >= d && !(p.depth(end) == d && p.is(end, ";"))) ++end;
        p.at(end - 1).after += " LIMIT " + limit;
    }
}

// Oracle (+) outer joins: "FROM a, b WHERE a.x = b.y(+)" becomes "FROM a LEFT JOIN b ON a.x = b.y".
void outer_join_pass(std::vector<OutTok>& toks) {
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k) {
        if (!p.word(k, "SELECT")) continue;
        int d = p.depth(k);
        // The FROM list and WHERE of this query level.
        size_t from = Pass::npos, where = Pass::npos, end = p.size();
        for (size_t j = k + 1; j < p.size(); ++j) {
            if (p.depth(j) < d || (p.depth(j) == d && p.is(j, ";"))) {
                end = j;
                break;
            }
            if (p.depth(j) != d) continue;
            if (p.word(j, "FROM") && from == Pass::npos) from = j;
            else if (p.word(j, "WHERE") && from != Pass::npos) where = j;
            else if (p.word(j, "GROUP") || p.word(j, "ORDER") || p.word(j, "HAVING") || p.word(j, "UNION") ||
                     p.word(j, "MINUS") || p.word(j, "EXCEPT") || p.word(j, "INTERSECT") || p.word(j, "CONNECT") ||
                     p.word(j, "START")) {
                if (where != Pass::npos || from != Pass::npos) {
                    end = j;
                    break;
                }
            } else if (p.word(j, "SELECT")) {
                break;
            }
        }
        if (from == Pass::npos || where == Pass::npos) continue;
        // FROM items: [start, end) index ranges and their names (alias or table).
        struct Item {
            // last is inclusive: the item EMP E at indexes 4 and 5 has first 4, last 5 and the
            // name E.
            size_t first, last;
            std::string name;
            std::vector<size_t> terms;
        };
        std::vector<Item> items;
        size_t s = from + 1;
        for (size_t j = from + 1; j <= where; ++j) {
            if (j == where || (p.is(j, ",") && p.depth(j) == d)) {
                if (j > s) items.push_back({s, j - 1, p.at(j - 1).text, {}});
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
                // In B.Y(+) the opening parenthesis at m has the dot at m - 2 and the alias at m -
                // 3; an unqualified column names no table and is not matched.
                for (size_t m = s; m + 2 < j; ++m)
                    if (m >= 3 && p.is(m, "(") && p.is(m + 1, "+") && p.is(m + 2, ")") && p.is(m - 2, "."))
                        outer = p.at(m - 3).text;  // the alias in alias.column(+)
                if (!outer.empty()) terms.push_back({s, j - 1, outer});
                s = j + 1;
            }
        }
        if (terms.empty()) continue;
        for (size_t ti = 0; ti < terms.size(); ++ti)
            for (auto& it : items)
                if (it.name == terms[ti].outer) it.terms.push_back(ti);
        // Move each outer table's terms into ON; the WHERE keeps "1 = 1" in their place.
        // With two tables the first may be the optional one: the second then drives (RIGHT JOIN).
        bool right = items.size() == 2 && !items[0].terms.empty() && items[1].terms.empty();
        // FROM A, B WHERE A.X(+) = B.Y becomes FROM A RIGHT JOIN B ON A.X = B.Y: the loop below
        // writes the join before items[1], so the terms are moved there.
        if (right) std::swap(items[0].terms, items[1].terms);
        for (size_t ii = 1; ii < items.size(); ++ii) {
            Item& it = items[ii];
            if (it.terms.empty()) continue;
            std::string on;
            // Several terms for one table are joined by AND in the order of the WHERE clause, so
            // that all of them decide the match instead of filtering joined rows.
            for (size_t ti : it.terms) {
                const Term& term = terms[ti];
                if (!on.empty()) on += " AND ";
                for (size_t m = term.first; m <= term.last; ++m) {
                    if (p.is(m, "(") && p.is(m + 1, "+") && p.is(m + 2, ")")) {
                        m += 2;
                        continue;
                    }
                    on += p.at(m).full() + " ";
                    p.at(m).text.clear();
                }
                for (size_t m = term.first; m <= term.last; ++m) p.at(m).text.clear();
                p.at(term.first).text = "1 = 1";
            }
            // The token before the item is the comma that parted it from the one before. Items
            // without outer terms keep theirs.
            p.at(it.first - 1).text = right ? " RIGHT JOIN" : " LEFT JOIN";
            p.at(it.last).after += " ON " + on;
        }
    }
}

// NUMBER columns of a new table hold numbers only (ORA-01722) and no more digits before the
// point than their precision allows (ORA-01438); the checks carry names that say which.
void number_checks(Pass& p) {
    size_t open = Pass::npos;
    for (size_t k = 2; k < p.size() && open == Pass::npos; ++k)
        if (p.is(k, "(")) open = k;
        else if (p.word(k, "AS")) return;
    if (open == Pass::npos) return;
    size_t close = p.match(open);
    if (close == Pass::npos) return;
    int serial = 0;
    size_t item = open + 1;
    for (size_t k = open + 1; k <= close; ++k) {
        // Only commas directly in the column list part the items; the comma of NUMBER(10, 2) is
        // one level deeper.
        if (!(k == close || (p.is(k, ",") && p.depth(k) == p.depth(open) + 1))) continue;
        size_t first = item;
        item = k + 1;
        if (k - first < 2) continue;
        const OutTok& name = p.at(first);
        static const std::set<std::string> kNumeric = {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "FLOAT"};
        // A table constraint such as PRIMARY KEY (ID) drops out here: its second word is no
        // numeric type.
        if ((name.kind != Token::Word && name.kind != Token::Quoted) || p.at(first + 1).kind != Token::Word ||
            !kNumeric.count(p.at(first + 1).text))
            continue;
        std::string column = name.kind == Token::Quoted ? name.text : "\"" + name.text + "\"";
        std::string checks = " CONSTRAINT \"OCILITE_01722_" + std::to_string(++serial) + "\" CHECK (typeof(" + column +
                             ") IN ('integer', 'real', 'null'))";
        // NUMBER(10, 2) is checked against 1e8, NUMBER(5) against 1e5 and NUMBER(5, -2) against
        // 1e7, with the minus as a token of its own. FLOAT is left out because its precision
        // counts binary digits. A * that ddl_pass made 38 keeps its operator kind, so NUMBER(*, 2)
        // gets the type check only.
        if (p.is(first + 2, "(") && p.at(first + 3).kind == Token::Number && p.at(first + 1).text != "FLOAT") {
            long precision = std::atol(p.at(first + 3).text.c_str());
            long scale = p.is(first + 4, ",") ? std::atol(p.at(first + 5).text.c_str()) : 0;
            if (p.is(first + 4, ",") && p.is(first + 5, "-")) scale = -std::atol(p.at(first + 6).text.c_str());
            checks += " CONSTRAINT \"OCILITE_01438_" + std::to_string(serial) + "\" CHECK (" + column +
                      " IS NULL OR abs(" + column + ") < 1e" + std::to_string(precision - scale) + ")";
        }
        p.at(k - 1).after += checks;
    }
}

// DDL that SQLite words differently or has no use for.
void ddl_pass(std::vector<OutTok>& toks) {
    Pass p(toks);
    if (p.size() == 0) return;
    // TRUNCATE TABLE T REUSE STORAGE becomes DELETE FROM T: the name is at index 2, and the words
    // after it are cleared.
    if (p.word(0, "TRUNCATE") && p.word(1, "TABLE")) {
        p.at(0).text = "DELETE";
        p.at(1).text = "FROM";
        for (size_t k = 3; k < p.size(); ++k) p.at(k).text.clear();
        return;
    }
    if (p.word(0, "RENAME") && p.size() >= 4 && p.word(2, "TO")) {
        p.at(0).text = "ALTER TABLE";
        p.at(2).text = "RENAME TO";
        return;
    }
    // Synonyms of tables and views are views of the same rows.
    size_t syn = p.word(1, "PUBLIC") ? 2 : 1;
    // CREATE PUBLIC SYNONYM S FOR T becomes CREATE VIEW S AS SELECT * FROM T, and DROP SYNONYM S
    // becomes DROP VIEW S.
    if ((p.word(0, "CREATE") || p.word(0, "DROP")) && p.word(syn, "SYNONYM")) {
        if (syn == 2) p.at(1).text.clear();
        p.at(syn).text = "VIEW";
        for (size_t k = syn + 1; k < p.size(); ++k)
            if (p.word(k, "FOR")) p.at(k).text = "AS SELECT * FROM";
        return;
    }
    if (p.word(0, "DROP")) {
        for (size_t k = 1; k < p.size(); ++k)
            if (p.word(k, "CASCADE") || p.word(k, "CONSTRAINTS") || p.word(k, "PURGE") || p.word(k, "FORCE"))
                p.at(k).text.clear();
        return;
    }
    if (!p.word(0, "CREATE") && !p.word(0, "ALTER")) return;
    // SQLite takes an expression as a column default only in parentheses.
    for (size_t k = 1; k + 1 < p.size(); ++k) {
        if (!p.word(k, "DEFAULT")) continue;
        size_t first = k + 1;
        const OutTok& v = p.at(first);
        if (v.kind == Token::String || v.kind == Token::Number || p.word(first, "NULL") || p.is(first, "(")) continue;
        int d = p.depth(first);
        size_t last = first;
        // DEFAULT SYS_GUID() NOT NULL becomes DEFAULT (SYS_GUID()) NOT NULL: the expression runs
        // to a comma or constraint word at its own depth, or to the parenthesis that closes the
        // column list, which is one level up.
        while (last + 1 < p.size() && !(p.depth(last + 1) == d && (p.is(last + 1, ",") || p.word(last + 1, "NOT") ||
                                                                    p.word(last + 1, "NULL") || p.word(last + 1, "CONSTRAINT") ||
                                                                    p.word(last + 1, "PRIMARY") || p.word(last + 1, "UNIQUE") ||
                                                                    p.word(last + 1, "CHECK") || p.word(last + 1, "REFERENCES"))) &&
               p.depth(last + 1) >= d)
            ++last;
        p.at(first).before.insert(p.at(first).before.begin(), '(');
        p.at(last).after += ")";
    }
    // Type names SQLite cannot read: NUMBER(*, s) and TIMESTAMP(n) WITH [LOCAL] TIME ZONE.
    for (size_t k = 2; k < p.size(); ++k) {
        if (p.is(k, "*") && p.is(k - 1, "(") && p.word(k - 2, "NUMBER")) p.at(k).text = "38";
        if (p.word(k, "TIMESTAMP") && p.is(k + 1, "(") && p.is(k + 3, ")") && p.word(k + 4, "WITH")) {
            // SQLite takes a length only after the last word of a type name, so TIMESTAMP(6) WITH
            // TIME ZONE becomes TIMESTAMP WITH TIME ZONE(6); LOCAL moves ZONE one token on.
            size_t last = p.word(k + 5, "LOCAL") ? k + 7 : k + 6;
            if (!p.word(last, "ZONE")) continue;
            std::string zone;
            for (size_t j = k + 4; j <= last; ++j) {
                zone += " " + p.at(j).text;
                p.at(j).text.clear();
            }
            p.at(k).text += zone;
        }
    }
    if (!p.word(0, "CREATE")) return;
    // Comes after the DEFAULT step, as both append to the last token of a column: the parenthesis
    // of the default has to close before the constraints begin.
    if (p.word(1, "TABLE")) number_checks(p);
    static const std::set<std::string> kStorage = {
        "TABLESPACE", "STORAGE", "PCTFREE", "PCTUSED", "INITRANS", "MAXTRANS", "LOGGING", "NOLOGGING",
        "COMPRESS", "NOCOMPRESS", "CACHE", "NOCACHE", "PARALLEL", "NOPARALLEL", "MONITORING",
        "NOMONITORING", "SEGMENT", "ENABLE", "DISABLE", "COMPUTE", "ONLINE", "REVERSE", "LOB",
        "ORGANIZATION", "ROWDEPENDENCIES", "NOROWDEPENDENCIES", "RESULT_CACHE", "FLASHBACK"};
    for (size_t k = 1; k < p.size(); ++k) {
        // Depth 0 leaves the column list alone, so a column may be named CACHE or ONLINE.
        if (p.depth(k) != 0 || p.at(k).kind != Token::Word || !kStorage.count(p.at(k).text)) continue;
        // From here to the end (or an AS SELECT) are physical attributes.
        for (size_t j = k; j < p.size() && !(p.depth(j) == 0 && p.word(j, "AS")); ++j) p.at(j).text.clear();
        return;
    }
}

// START WITH / CONNECT BY PRIOR on one table becomes a recursive common table expression
// whose rows carry LEVEL; the select list, WHERE and ORDER BY then read that expression.
void connect_by_pass(std::vector<OutTok>& toks) {
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k) {
        if (!p.word(k, "SELECT")) continue;
        int d = p.depth(k);
        size_t from = Pass::npos, where = Pass::npos, start = Pass::npos, connect = Pass::npos, end = p.size();
        for (size_t j = k + 1; j < p.size(); ++j) {
            if (p.depth(j) < d || (p.depth(j) == d && p.is(j, ";"))) {
                end = j;
                break;
            }
            if (p.depth(j) != d) continue;
            if (p.word(j, "SELECT")) break;
            if (p.word(j, "FROM") && from == Pass::npos) from = j;
            else if (p.word(j, "WHERE") && from != Pass::npos && where == Pass::npos) where = j;
            else if (p.word(j, "START") && p.word(j + 1, "WITH")) start = j;
            else if (p.word(j, "CONNECT") && p.word(j + 1, "BY")) connect = j;
            else if (p.word(j, "ORDER") || p.word(j, "GROUP") || p.word(j, "UNION") || p.word(j, "EXCEPT")) {
                // These words end the scan only once CONNECT BY has been seen; the clause ranges
                // then stop before them, and an ORDER BY stays on the outer query.
                if (connect != Pass::npos) {
                    end = j;
                    break;
                }
            }
        }
        if (from == Pass::npos || connect == Pass::npos) continue;
        size_t from_end = std::min({where, start, connect});
        // One table, with or without an alias.
        if (from_end - from < 2 || from_end - from > 3) continue;
        std::string table = p.at(from + 1).text;
        std::string alias = from_end - from == 3 ? p.at(from + 2).text : table;
        // START WITH may stand before or after CONNECT BY, so a clause ends at the nearest of the
        // others that begins later, or at end.
        auto range_end = [&](size_t first) {
            size_t e = end;
            for (size_t x : {where, start, connect})
                if (x != Pass::npos && x > first && x < e) e = x;
            return e;
        };
        // Rewrites a condition for the join of parent rows (OCILITE_H) and table rows (OCILITE_C):
        // CONNECT BY PRIOR ID = PARENT_ID gives OCILITE_H.ID = OCILITE_C.PARENT_ID. PRIOR covers
        // just the column after it. In E.ID the alias E is replaced, and the column after the dot
        // is copied.
        auto qualified = [&](size_t first, size_t last) {
            std::string out;
            for (size_t m = first; m < last; ++m) {
                bool prior = p.word(m, "PRIOR");
                if (prior) ++m;
                if (m >= last) break;
                std::string owner = prior ? "OCILITE_H" : "OCILITE_C";
                OutTok& t = p.at(m);
                bool dotted = p.is(m + 1, ".");
                bool after_dot = m > first && p.is(m - 1, ".");
                if (dotted && t.text == alias) {
                    out += t.before + owner + t.after;
                } else if (t.kind == Token::Word && !after_dot && !dotted && !p.is(m + 1, "(") && primary(p, m) &&
                           t.text != "NULL" && t.text.find('(') == std::string::npos) {
                    // Reached by bare column names. Function names before a parenthesis, NULL, and
                    // calls that an earlier pass packed into one token are no columns and get no
                    // owner.
                    out += t.before + owner + "." + t.text + t.after;
                } else {
                    out += t.full();
                }
                out += ' ';
            }
            return out;
        };
        // Without START WITH every row is a root.
        std::string start_cond = start == Pass::npos ? "1 = 1" : qualified(start + 2, range_end(start + 2));
        std::string connect_cond = qualified(connect + 2, range_end(connect + 2));
        // Roots have LEVEL 1 and each step adds 1. UNION ALL drops no repeats, so rows that form a
        // circle would go on for ever without the bound, which stops them at LEVEL 10000. The
        // expression takes the table's place under its alias, so the select list and ORDER BY need
        // no change, and WHERE filters the finished tree.
        p.at(from + 1).text = "(WITH RECURSIVE OCILITE_H AS (SELECT OCILITE_C.*, 1 AS LEVEL FROM " + table +
                              " OCILITE_C WHERE " + start_cond + " UNION ALL SELECT OCILITE_C.*, OCILITE_H.LEVEL + 1 FROM " +
                              table + " OCILITE_C JOIN OCILITE_H ON " + connect_cond +
                              " AND OCILITE_H.LEVEL < 10000) SELECT * FROM OCILITE_H) " + alias;
        if (from_end - from == 3) p.at(from + 2).text.clear();
        for (size_t x : {start, connect}) {
            if (x == Pass::npos) continue;
            // range_end compares saved indexes and not token text, so clearing one clause does not
            // move the end of the other.
            for (size_t m = x; m < range_end(x + 2); ++m) p.at(m).text.clear();
        }
    }
}

}  // namespace

// The order matters. simple_pass turns MINUS into EXCEPT, the form connect_by_pass looks for, and
// makes sequence calls single tokens before arithmetic_pass wraps operands. order_nulls_pass has
// to come before arithmetic_pass and concat_pass: the commas they write stand at the depth of the
// ORDER BY list, as the new call's parenthesis is no token, and would look like breaks between
// items.
void translate_oracle(std::vector<OutTok>& toks) {
    ddl_pass(toks);
    simple_pass(toks);
    outer_join_pass(toks);
    // NULLS LAST goes on an ORDER BY item before a LIMIT from ROWNUM follows it.
    order_nulls_pass(toks);
    // Needs ROWNUM, its operator and the number as plain neighbouring tokens. The subtraction it
    // may write into a LIMIT is text in after, which arithmetic_pass does not see.
    rownum_pass(toks);
    arithmetic_pass(toks);
    concat_pass(toks);
    connect_by_pass(toks);
}

}  // namespace ocilite
