// START WITH / CONNECT BY on one table, view or inline view becomes a recursive common table
// expression walked in Oracle's depth-first order: every row carries the path of its sibling
// ranks as a sort key, so ORDER SIBLINGS BY, SYS_CONNECT_BY_PATH, CONNECT_BY_ROOT,
// CONNECT_BY_ISLEAF, NOCYCLE and CONNECT_BY_ISCYCLE all read what the walk carried.
#include <algorithm>
#include <cstdlib>

#include "order_tokens.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

struct Clauses {
    size_t from = Pass::npos, where = Pass::npos, start = Pass::npos, connect = Pass::npos;
    size_t siblings = Pass::npos; // ORDER of ORDER SIBLINGS BY
    size_t order = Pass::npos;    // ORDER of a plain ORDER BY
    size_t group = Pass::npos;    // GROUP BY or HAVING, which follow the walk
    size_t end = 0;               // first token after the level's clauses
    bool grouped = false;
};

Clauses clauses_of(Pass& p, size_t select)
{
    Clauses c;
    c.end = p.size();
    int d = p.depth(select);
    for (size_t j = select + 1; j < p.size(); ++j) {
        if (p.depth(j) < d || (p.depth(j) == d && p.is(j, ";"))) {
            c.end = j;
            break;
        }
        if (p.depth(j) != d)
            continue;
        if (p.word(j, "SELECT"))
            break;
        if (p.word(j, "FROM") && c.from == Pass::npos)
            c.from = j;
        else if (p.word(j, "WHERE") && c.from != Pass::npos && c.where == Pass::npos)
            c.where = j;
        else if (p.word(j, "START") && p.word(j + 1, "WITH"))
            c.start = j;
        else if (p.word(j, "CONNECT") && p.word(j + 1, "BY"))
            c.connect = j;
        else if (p.word(j, "ORDER") && p.word(j + 1, "SIBLINGS"))
            c.siblings = j;
        else if (p.word(j, "ORDER"))
            c.order = j;
        else if ((p.word(j, "GROUP") && p.word(j + 1, "BY")) || p.word(j, "HAVING")) {
            c.grouped = true;
            c.group = std::min(c.group, j);
        }
        else if (p.word(j, "UNION") || p.word(j, "EXCEPT") || p.word(j, "INTERSECT") ||
                 p.word(j, "FETCH") || p.word(j, "OFFSET") || p.word(j, "FOR")) {
            if (c.connect != Pass::npos) {
                c.end = j;
                break;
            }
        }
    }
    return c;
}

// First token after the clause that starts at `first`.
size_t clause_end_of(const Clauses& c, size_t first)
{
    size_t e = c.end;
    for (size_t x : {c.where, c.start, c.connect, c.siblings, c.order, c.group})
        if (x != Pass::npos && x > first && x < e)
            e = x;
    return e;
}

class Walk {
public:
    Walk(Pass& p, const Clauses& c, std::string alias) : p_(p), c_(c), alias_(std::move(alias)) {}

    size_t clause_end(size_t first) const { return clause_end_of(c_, first); }

    // Tokens [first, last) over the walked rows: PRIOR names the parent (OCILITE_H), other
    // columns the candidate row (OCILITE_C), LEVEL the candidate's level.
    // In a value the walk carries (`level` given), LEVEL is the row's level as the walk has it.
    // `parent`: every column names the parent row. Inside a subquery a bare name is the
    // subquery's own; only the walked table's alias reaches out to the walked row.
    std::string qualified(size_t first, size_t last, bool in_connect, const char* level = nullptr,
                          bool parent = false)
    {
        std::string out;
        size_t subquery_end = Pass::npos;
        // PRIOR (expression): the whole parenthesised operand reads the parent row.
        size_t prior_end = Pass::npos;
        for (size_t m = first; m < last; ++m) {
            if (subquery_end != Pass::npos && m > subquery_end)
                subquery_end = Pass::npos;
            if (prior_end != Pass::npos && m > prior_end)
                prior_end = Pass::npos;
            if (subquery_end == Pass::npos && p_.is(m, "(") &&
                (p_.word(m + 1, "SELECT") || p_.word(m + 1, "WITH")))
                subquery_end = p_.match(m);
            bool inside = subquery_end != Pass::npos;
            bool prior = !inside && p_.word(m, "PRIOR");
            if (prior) {
                uses_prior_ = true;
                // What earlier passes put around the word (a call's opening) stays.
                out += p_.at(m).before + p_.at(m).after;
                ++m;
                if (m < last && p_.is(m, "("))
                    prior_end = p_.match(m);
            }
            if (m >= last)
                break;
            prior = prior || prior_end != Pass::npos;
            std::string owner = prior || parent ? "OCILITE_H" : "OCILITE_C";
            OutTok& t = p_.at(m);
            bool dotted = p_.is(m + 1, ".");
            bool after_dot = m > first && p_.is(m - 1, ".");
            bool level_word = t.kind == Token::Word && t.text == "LEVEL" && !dotted && !after_dot;
            bool nulls_end = m > first && p_.word(m - 1, "NULLS");
            if (nulls_end || (inside && !(dotted && t.text == alias_))) {
                out += t.full();
            } else if (level_word && level) {
                out += t.before + level + t.after;
            } else if (in_connect && level_word) {
                out += t.before + (prior ? "OCILITE_H.LEVEL" : "(OCILITE_H.LEVEL + 1)") + t.after;
            } else if (dotted && t.text == alias_) {
                out += t.before + owner + t.after;
            } else if (t.kind == Token::Word && !after_dot && !dotted && !p_.is(m + 1, "(") &&
                       primary(p_, m) && t.text != "NULL" &&
                       t.text.find('(') == std::string::npos) {
                out += t.before + owner + "." + t.text + t.after;
            } else {
                out += t.full();
            }
            out += ' ';
        }
        return out;
    }

    bool uses_prior() const { return uses_prior_; }
    // PRIOR's operand outside CONNECT BY (in the select list) reads the parent row without making
    // the walk one that follows PRIOR.
    std::string parent_value(size_t first, size_t last)
    {
        bool was = uses_prior_;
        std::string value = qualified(first, last, false, "OCILITE_H.LEVEL", true);
        uses_prior_ = was;
        return value;
    }

private:
    Pass& p_;
    const Clauses& c_;
    std::string alias_;
    bool uses_prior_ = false;
};

// The select list's items [first, last] without their aliases.
std::vector<std::pair<size_t, size_t>> select_items(Pass& p, size_t select, size_t from)
{
    std::vector<std::pair<size_t, size_t>> items;
    int d = p.depth(select);
    size_t first = select + 1;
    if (p.word(first, "DISTINCT") || p.word(first, "UNIQUE") || p.word(first, "ALL"))
        ++first;
    for (size_t k = first; k <= from; ++k) {
        if (k < from && !(p.is(k, ",") && p.depth(k) == d))
            continue;
        size_t last = k - 1;
        if (last > first && (p.at(last).kind == Token::Word || p.at(last).kind == Token::Quoted) &&
            !p.word(last, "END") && !p.is(last - 1, ".") &&
            (p.is(last - 1, ")") || p.at(last - 1).kind != Token::Op) &&
            !p.word(last - 1, "CONNECT_BY_ROOT") &&
            (p.at(last - 1).kind != Token::Word || !kBoundaryWords.count(p.at(last - 1).text) ||
             p.word(last - 1, "AS") || p.word(last - 1, "END")))
            last -= p.word(last - 1, "AS") ? 2 : 1;
        items.push_back({first, last});
        first = k + 1;
    }
    return items;
}

// ORDER SIBLINGS BY's keys over the candidate rows, an item's position naming the select item.
std::string sibling_keys(Pass& p, size_t select, const Clauses& c, Walk& w)
{
    std::string out;
    std::vector<std::pair<size_t, size_t>> selected;
    for (const OrderItem& item : order_items(p, c.siblings)) {
        std::string key;
        if (item.first == item.expr_last && p.at(item.first).kind == Token::Number) {
            if (selected.empty())
                selected = select_items(p, select, c.from);
            size_t n = std::strtoul(p.at(item.first).text.c_str(), nullptr, 10);
            if (n >= 1 && n <= selected.size() && !p.is(selected[n - 1].first, "*"))
                key = w.qualified(selected[n - 1].first, selected[n - 1].second + 1, false);
        }
        if (key.empty())
            key = w.qualified(item.first, item.expr_last + 1, false);
        out += (out.empty() ? "" : ", ") + key + p.text(item.expr_last + 1, item.last + 1);
    }
    return out;
}

// The columns a walk carries for the pseudo-columns and operators of the level's query, each
// then read there as the walked row's column, added to the anchor's, the step's and the outer
// select lists. False with the error for CONNECT_BY_ISCYCLE without NOCYCLE.
struct Carried {
    std::string anchor, step, outer;
};

bool carry_columns(Pass& p, size_t select, const Clauses& c, Walk& w, const std::string& alias,
                   bool nocycle, const std::string& connect_cond, Carried& extra,
                   TranslateError& error)
{
    int carried = 0;
    for (size_t k = select + 1; k < c.end; ++k) {
        if (p.word(k, "SYS_CONNECT_BY_PATH") && p.is(k + 1, "(")) {
            size_t close = p.match(k + 1);
            size_t comma = Pass::npos;
            for (size_t m = k + 2; close != Pass::npos && m < close; ++m)
                if (p.is(m, ",") && p.depth(m) == p.depth(k + 2))
                    comma = m;
            if (comma == Pass::npos)
                continue;
            std::string first_value = w.qualified(k + 2, comma, false, "1");
            std::string value = w.qualified(k + 2, comma, false, "(OCILITE_H.LEVEL + 1)");
            std::string sep = p.take(comma + 1, close);
            std::string col = "OCILITE_P" + std::to_string(++carried);
            extra.anchor += ", OCILITE_PATH_STEP(NULL, " + sep + ", " + first_value + ") AS " + col;
            extra.step += ", OCILITE_PATH_STEP(OCILITE_H." + col + ", " + sep + ", " + value + ")";
            // What earlier passes put after the call (a concatenation's end) stays after it.
            std::string kept = p.at(close).after;
            p.take(k + 1, close + 1);
            p.at(k).text = alias + "." + col;
            p.at(k).after += kept;
        } else if (p.word(k, "CONNECT_BY_ROOT") && k + 1 < c.end) {
            size_t e = p.is(k + 1, "(") ? p.match(k + 1) : p.is(k + 2, ".") ? k + 3 : k + 1;
            if (e == Pass::npos)
                continue;
            std::string value = w.qualified(k + 1, e + 1, false, "1");
            std::string col = "OCILITE_R" + std::to_string(++carried);
            extra.anchor += ", " + value + " AS " + col;
            extra.step += ", OCILITE_H." + col;
            std::string kept = p.at(e).after;
            p.take(k + 1, e + 1);
            p.at(k).text = alias + "." + col;
            p.at(k).after += kept;
        } else if (p.word(k, "PRIOR") && k < c.from && k > 0 && p.is(k - 1, "(") &&
                   p.at(k - 1).added) {
            size_t close = p.match(k - 1);
            if (close == Pass::npos || close >= c.from)
                continue;
            std::string col = "OCILITE_Q" + std::to_string(++carried);
            extra.anchor += ", NULL AS " + col;
            extra.step += ", " + w.parent_value(k + 1, close);
            p.take(k + 1, close);
            p.at(k).text = alias + "." + col;
        } else if (p.word(k, "CONNECT_BY_ISLEAF")) {
            if (extra.outer.find("OCILITE_LEAF") == std::string::npos)
                extra.outer += ", NOT EXISTS (SELECT 1 FROM OCILITE_B OCILITE_C WHERE " +
                               connect_cond + ") AS OCILITE_LEAF";
            p.at(k).text = alias + ".OCILITE_LEAF";
        } else if (p.word(k, "CONNECT_BY_ISCYCLE")) {
            if (!nocycle) {
                if (!error.code)
                    error = {30930, p.at(k).pos};
                return false;
            }
            if (extra.outer.find("OCILITE_CYCLE") == std::string::npos)
                extra.outer += ", EXISTS (SELECT 1 FROM OCILITE_B OCILITE_C WHERE " + connect_cond +
                               " AND instr(OCILITE_H.OCILITE_SEEN, '|' || OCILITE_C.OCILITE_ORD "
                               "|| '|') > 0) AS OCILITE_CYCLE";
            p.at(k).text = alias + ".OCILITE_CYCLE";
        }
    }
    return true;
}

// The one table, view or inline view a walk reads, with or without an alias.
struct WalkSource {
    size_t last = 0;     // the FROM clause's last token
    size_t body_end = 0; // the name's last token, or the inline view's ")"
    bool inline_view = false, aliased = false;
};

// The walk's source read; a hierarchy over a join would need the join made first, and the walk's
// rows carry its own columns beside the source's, which * would show: both are refused rather
// than walked wrongly. False when refused.
bool read_walk_source(Pass& p, size_t select, const Clauses& c, WalkSource& src,
                      TranslateError& error)
{
    size_t from_end = std::min({c.where, c.start, c.connect});
    src.last = from_end - 1;
    src.inline_view = p.is(c.from + 1, "(");
    src.body_end =
        src.inline_view ? p.match(c.from + 1) : (p.is(c.from + 2, ".") ? c.from + 3 : c.from + 1);
    src.aliased = src.body_end != Pass::npos && src.last == src.body_end + 1 &&
                  (p.at(src.last).kind == Token::Word || p.at(src.last).kind == Token::Quoted);
    if (from_end <= c.from + 1 || src.body_end == Pass::npos || src.body_end > src.last ||
        (src.last != src.body_end && !src.aliased)) {
        bool join = false;
        for (size_t k = c.from + 1; k < from_end; ++k)
            join = join || (p.depth(k) == p.depth(c.from) && (p.is(k, ",") || p.word(k, "JOIN")));
        if (!error.code)
            error = {kUnimplemented, p.at(c.connect).pos,
                     join ? "CONNECT BY over a join" : "CONNECT BY over this FROM clause"};
        return false;
    }
    for (size_t k = select + 1; k < c.from; ++k)
        if (p.is(k, "*") && p.depth(k) == p.depth(select) &&
            (p.is(k - 1, ".") || p.is(k - 1, ",") || k == select + 1 || p.word(k - 1, "DISTINCT") ||
             p.word(k - 1, "UNIQUE") || p.word(k - 1, "ALL"))) {
            if (!error.code)
                error = {kUnimplemented, p.at(k).pos, "SELECT * of a hierarchical query"};
            return false;
        }
    return true;
}

// Rows come in walk order unless the query orders or groups them itself, limit (a ROWNUM limit
// of the walked rows) after them. A branch of a compound query may not order its own rows: it is
// read from a query that does.
void order_walked_rows(Pass& p, size_t select, const Clauses& c, const std::string& alias,
                       const std::string& limit)
{
    size_t tail = c.end;
    while (tail > select && p.at(tail - 1).text.empty())
        --tail;
    if (tail > select)
        p.at(tail - 1).after += limit;
    if (c.order == Pass::npos && !c.grouped && tail > select) {
        std::string& after = p.at(tail - 1).after;
        std::string order = " ORDER BY " + alias + ".OCILITE_KEY";
        size_t limit_at = after.find(" LIMIT ");
        after.insert(limit_at == std::string::npos ? after.size() : limit_at, order);
        bool branch = (select > 0 && (set_operator(p, select - 1) || p.word(select - 1, "ALL"))) ||
                      (c.end < p.size() && set_operator(p, c.end));
        if (branch) {
            p.at(select).before.insert(0, "SELECT * FROM (");
            after += ")";
        }
    }
}

void walk_level(Pass& p, size_t select, TranslateError& error)
{
    Clauses c = clauses_of(p, select);
    if (c.from == Pass::npos || c.connect == Pass::npos)
        return;
    WalkSource src;
    if (!read_walk_source(p, select, c, src, error))
        return;
    // A ROWNUM limit that an earlier pass put after the level's last token counts the walked
    // rows: it stays at the level's end when the clauses holding that token move into the walk.
    std::string limit;
    for (size_t x : {c.start, c.connect, c.siblings}) {
        if (x == Pass::npos)
            continue;
        std::string& after = p.at(clause_end_of(c, x + 2) - 1).after;
        if (size_t at = after.find(" LIMIT "); at != std::string::npos) {
            limit = after.substr(at);
            after.erase(at);
        }
    }
    std::string alias = src.aliased       ? p.at(src.last).text
                        : src.inline_view ? "OCILITE_V"
                                          : p.at(src.body_end).text;
    std::string table = p.take(c.from + 1, src.body_end + 1);
    if (src.aliased)
        p.at(src.last).text.clear();
    Walk w(p, c, alias);

    bool nocycle = p.word(c.connect + 2, "NOCYCLE");
    size_t connect_first = c.connect + (nocycle ? 3 : 2);
    std::string start_cond = c.start == Pass::npos
                                 ? "1 = 1"
                                 : w.qualified(c.start + 2, w.clause_end(c.start + 2), false);
    std::string connect_cond = w.qualified(connect_first, w.clause_end(connect_first), true);
    std::string sibling_order;
    if (c.siblings != Pass::npos)
        sibling_order = sibling_keys(p, select, c, w);

    Carried extra;
    if (!carry_columns(p, select, c, w, alias, nocycle, connect_cond, extra, error))
        return;

    // A row met again on its own path is a loop: skipped under NOCYCLE, else ORA-01436. A
    // condition without PRIOR (CONNECT BY LEVEL <= n) repeats rows by design, and its walk
    // carries no path, so that its work grows with its rows alone.
    std::string cycle_check;
    if (w.uses_prior())
        cycle_check =
            nocycle ? " AND instr(OCILITE_H.OCILITE_SEEN, '|' || OCILITE_C.OCILITE_ORD || '|') = 0"
                    : " AND CASE WHEN instr(OCILITE_H.OCILITE_SEEN, '|' || OCILITE_C.OCILITE_ORD "
                      "|| '|') = 0 THEN 1 ELSE OCILITE_RAISE(1436) END";
    bool paths = w.uses_prior() || extra.outer.find("OCILITE_CYCLE") != std::string::npos;
    // The engine's queue, deepest row first and siblings in their order, walks depth first;
    // the rows come out in that order and are numbered as they come (OCILITE_KEY).
    p.at(c.from + 1).text =
        "(WITH RECURSIVE OCILITE_B AS (SELECT OCILITE_C.*, row_number() OVER (" +
        (sibling_order.empty() ? std::string() : "ORDER BY " + sibling_order) +
        ") AS OCILITE_ORD FROM " + table +
        " OCILITE_C), OCILITE_H AS (SELECT OCILITE_C.*, 1 AS LEVEL" +
        (paths ? ", '|' || OCILITE_C.OCILITE_ORD || '|' AS OCILITE_SEEN" : "") + extra.anchor +
        " FROM OCILITE_B OCILITE_C WHERE " + start_cond +
        " UNION ALL SELECT OCILITE_C.*, OCILITE_H.LEVEL + 1" +
        (paths ? ", OCILITE_H.OCILITE_SEEN || OCILITE_C.OCILITE_ORD || '|'" : "") + extra.step +
        " FROM OCILITE_B OCILITE_C JOIN OCILITE_H ON (" + connect_cond + ")" + cycle_check +
        " ORDER BY LEVEL DESC, OCILITE_ORD) SELECT OCILITE_H.*, row_number() OVER () AS "
        "OCILITE_KEY" +
        extra.outer + " FROM OCILITE_H) " + alias;
    for (size_t x : {c.start, c.connect, c.siblings})
        if (x != Pass::npos)
            p.take(x, w.clause_end(x + 2));
    order_walked_rows(p, select, c, alias, limit);
}

// Each query block that walks a hierarchy: its SELECT and its clauses.
std::vector<std::pair<size_t, Clauses>> walks_of(Pass& p)
{
    std::vector<std::pair<size_t, Clauses>> walks;
    for (size_t k = 0; k < p.size(); ++k) {
        if (!p.word(k, "SELECT"))
            continue;
        Clauses c = clauses_of(p, k);
        if (c.connect != Pass::npos && c.from != Pass::npos)
            walks.emplace_back(k, c);
    }
    return walks;
}

} // namespace

void prior_operand_pass(std::vector<OutTok>& toks)
{
    Pass p(toks);
    std::vector<std::pair<size_t, size_t>> operands; // raw indices of an operand's ends
    for (const auto& [k, c] : walks_of(p)) {
        for (size_t j = k + 1; j + 1 < c.from; ++j) {
            if (!p.word(j, "PRIOR") && !p.word(j, "CONNECT_BY_ROOT"))
                continue;
            size_t e = p.is(j + 1, "(") ? p.match(j + 1) : p.is(j + 2, ".") ? j + 3 : j + 1;
            if (e < c.from)
                operands.emplace_back(&p.at(j) - toks.data(), &p.at(e) - toks.data());
        }
    }
    for (auto it = operands.rbegin(); it != operands.rend(); ++it) {
        std::vector<OutTok> close = TokenBuilder(toks[it->second]).op(")").out;
        toks.insert(toks.begin() + static_cast<std::ptrdiff_t>(it->second) + 1, close.begin(),
                    close.end());
        std::vector<OutTok> open = TokenBuilder(toks[it->first]).op("(").out;
        toks.insert(toks.begin() + static_cast<std::ptrdiff_t>(it->first), open.begin(),
                    open.end());
    }
}

void connect_rownum_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    for (const auto& [k, c] : walks_of(p)) {
        const size_t first = c.connect + 2, last = clause_end_of(c, first);
        std::vector<size_t> rownums;
        bool prior = false;
        for (size_t j = first; j < last; ++j) {
            if (p.depth(j) < p.depth(c.connect))
                break;
            prior = prior || p.word(j, "PRIOR");
            if (p.word(j, "ROWNUM") && p.depth(j) == p.depth(c.connect) && !p.is(j + 1, "."))
                rownums.push_back(j);
        }
        if (rownums.empty())
            continue;
        // On DUAL's one row with no PRIOR and no WHERE, each row the walk adds is the next
        // level and the next row: ROWNUM counts as LEVEL does. Elsewhere it counts rows that
        // the walk's order and the WHERE decide, which is not followed here.
        const size_t from_end = std::min({c.where, c.start, c.connect});
        const bool dual =
            p.word(c.from + 1, "DUAL") &&
            (from_end == c.from + 2 ||
             (from_end == c.from + 3 && p.at(c.from + 2).kind == Token::Word));
        if (!dual || prior || c.where != Pass::npos) {
            if (!error.code)
                error = {kUnimplemented, p.at(rownums[0]).pos, "ROWNUM in CONNECT BY"};
            return;
        }
        for (size_t j : rownums)
            p.at(j).text = "LEVEL";
    }
}

void hierarchy_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    for (size_t k = 0; k < p.size(); ++k)
        if (p.word(k, "SELECT"))
            walk_level(p, k, error);
}

} // namespace ocilite
