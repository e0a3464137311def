// Recursive subquery factoring: WITH name (columns) AS (anchor UNION ALL step) the engine walks
// itself; Oracle's SEARCH DEPTH | BREADTH FIRST BY ... SET and CYCLE ... SET ... TO ... DEFAULT
// become a walk under a hidden name whose rows carry their depth (the walk's queue is ordered
// by it) and the cycle keys of their path, read by a second subquery of the user's name that
// adds the ordering and cycle-mark columns.
#include "quoted_name.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

constexpr int kRecursiveWithNeedsColumns = 32039;
constexpr int kInvalidIdentifier = 904;
constexpr int kCycleInWalk = 32044;
// Separates the cycle keys of a path: no value's quoted text holds it.
constexpr const char* kPathMark = "char(2)";

struct SearchClause {
    bool present = false;
    bool depth_first = true;
    std::vector<size_t> columns;         // indices into the column list
    std::vector<std::string> directions; // "ASC NULLS LAST" and the like, one per column
    std::string column;
};

struct CycleClause {
    bool present = false;
    std::vector<size_t> columns; // indices into the column list
    std::string mark, value, fallback;
};

// One item of a WITH list: name [(columns)] AS (body), then its SEARCH and CYCLE clauses.
struct FactoredQuery {
    size_t name = 0, columns_close = Pass::npos, body_open = 0, body_close = 0, end = 0;
    std::vector<std::string> columns;
    SearchClause search;
    CycleClause cycle;
    // No CYCLE clause: a row that repeats an ancestor ends the walk with Oracle's error. Each row
    // carries its depth and the key of one ancestor, moved down at every power-of-two depth
    // (Brent's way), so a path that cycles meets that key again within two turns of the cycle
    // at a constant cost per row.
    bool detect_cycles = false;
};

size_t column_index(const FactoredQuery& q, const std::string& name)
{
    for (size_t i = 0; i < q.columns.size(); ++i)
        if (q.columns[i] == name)
            return i;
    return Pass::npos;
}

bool is_name(Pass& p, size_t k)
{
    return k < p.size() && (p.at(k).kind == Token::Word || p.at(k).kind == Token::Quoted);
}

// SEARCH DEPTH | BREADTH FIRST BY column [ASC | DESC] [NULLS FIRST | LAST], ... SET column
// from k; returns the index after it.
size_t read_search(Pass& p, size_t k, FactoredQuery& q, TranslateError& error)
{
    if (!(p.word(k + 1, "DEPTH") || p.word(k + 1, "BREADTH")) || !p.word(k + 2, "FIRST") ||
        !p.word(k + 3, "BY")) {
        error = {kUnimplemented, p.at(k + 1 < p.size() ? k + 1 : k).pos,
                 "SEARCH other than DEPTH or BREADTH FIRST BY"};
        return p.size();
    }
    q.search.present = true;
    q.search.depth_first = p.word(k + 1, "DEPTH");
    size_t m = k + 4;
    for (;; ++m) {
        size_t at = column_index(q, is_name(p, m) ? p.at(m).text : std::string());
        if (at == Pass::npos) {
            error = {kInvalidIdentifier, p.at(m < p.size() ? m : k).pos};
            return p.size();
        }
        bool descending = p.word(m + 1, "DESC");
        if (p.word(m + 1, "ASC") || descending)
            ++m;
        // Oracle puts NULLs last going up and first going down unless told.
        std::string nulls = descending ? " NULLS FIRST" : " NULLS LAST";
        if (p.word(m + 1, "NULLS") && (p.word(m + 2, "FIRST") || p.word(m + 2, "LAST"))) {
            nulls = " NULLS " + p.at(m + 2).text;
            m += 2;
        }
        q.search.columns.push_back(at);
        q.search.directions.push_back((descending ? "DESC" : "ASC") + nulls);
        if (!p.is(m + 1, ","))
            break;
        ++m;
    }
    if (!p.word(m + 1, "SET") || !is_name(p, m + 2)) {
        error = {kUnimplemented, p.at(m + 1 < p.size() ? m + 1 : m).pos, "SEARCH without SET"};
        return p.size();
    }
    q.search.column = p.at(m + 2).text;
    return m + 3;
}

bool literal(Pass& p, size_t k)
{
    return k < p.size() && (p.at(k).kind == Token::String || p.at(k).kind == Token::Number);
}

// CYCLE column, ... SET column TO value DEFAULT value from k; returns the index after it.
size_t read_cycle(Pass& p, size_t k, FactoredQuery& q, TranslateError& error)
{
    q.cycle.present = true;
    size_t m = k + 1;
    for (;; m += 2) {
        size_t at = column_index(q, is_name(p, m) ? p.at(m).text : std::string());
        if (at == Pass::npos) {
            error = {kInvalidIdentifier, p.at(m < p.size() ? m : k).pos};
            return p.size();
        }
        q.cycle.columns.push_back(at);
        if (!p.is(m + 1, ","))
            break;
    }
    if (!p.word(m + 1, "SET") || !is_name(p, m + 2) || !p.word(m + 3, "TO") || !literal(p, m + 4) ||
        !p.word(m + 5, "DEFAULT") || !literal(p, m + 6)) {
        error = {kUnimplemented, p.at(m + 1 < p.size() ? m + 1 : m).pos,
                 "CYCLE other than SET column TO literal DEFAULT literal"};
        return p.size();
    }
    q.cycle.mark = p.at(m + 2).text;
    q.cycle.value = p.at(m + 4).text;
    q.cycle.fallback = p.at(m + 6).text;
    return m + 7;
}

// The item of a WITH list at k, or false when k starts none.
bool read_factored(Pass& p, size_t k, FactoredQuery& q, TranslateError& error)
{
    if (!is_name(p, k))
        return false;
    q.name = k;
    size_t as = k + 1;
    if (p.is(as, "(")) {
        size_t close = p.match(as);
        if (close == Pass::npos)
            return false;
        for (size_t m = as + 1; m < close; m += 2) {
            if (!is_name(p, m))
                return false;
            q.columns.push_back(p.at(m).text);
        }
        q.columns_close = close;
        as = close + 1;
    }
    if (!p.word(as, "AS") || !p.is(as + 1, "("))
        return false;
    q.body_open = as + 1;
    q.body_close = p.match(q.body_open);
    if (q.body_close == Pass::npos)
        return false;
    size_t m = q.body_close + 1;
    if (p.word(m, "SEARCH"))
        m = read_search(p, m, q, error);
    if (p.word(m, "CYCLE") && !error.code)
        m = read_cycle(p, m, q, error);
    q.end = m;
    return true;
}

// Whether the token at m names a table of a FROM list: right after FROM, JOIN or a comma of
// the list (not an alias, a column or a qualifier).
bool table_reference(Pass& p, size_t m)
{
    if (m == 0 || p.is(m + 1, ".") || p.is(m + 1, "("))
        return false;
    if (p.word(m - 1, "FROM") || p.word(m - 1, "JOIN"))
        return true;
    if (!p.is(m - 1, ","))
        return false;
    int d = p.depth(m);
    for (size_t j = m - 1; j > 0; --j) {
        if (p.depth(j - 1) < d)
            return false;
        if (p.depth(j - 1) == d && p.at(j - 1).kind == Token::Word &&
            kBoundaryWords.count(p.at(j - 1).text))
            return p.word(j - 1, "FROM") || p.word(j - 1, "JOIN");
    }
    return false;
}

// Where the walk reads its own rows: the name as a table of a FROM list in the body.
bool reads_itself(Pass& p, const FactoredQuery& q, size_t first, size_t last)
{
    for (size_t m = first; m < last; ++m)
        if (p.at(m).kind == p.at(q.name).kind && p.at(m).text == p.at(q.name).text &&
            table_reference(p, m))
            return true;
    return false;
}

// Parentheses that a string of generated text opens (negative: closes).
int paren_balance(const std::string& text)
{
    int n = 0;
    for (char ch : text)
        n += ch == '(' ? 1 : ch == ')' ? -1 : 0;
    return n;
}

// The select items of the SELECT at k up to its FROM: [first, last) spans without their alias.
// The passes before made calls of operators (a + b is OCILITE_ADD(a , b)): a comma separates
// items only outside every parenthesis, the calls' included.
std::vector<std::pair<size_t, size_t>> select_expressions(Pass& p, size_t k, size_t from)
{
    std::vector<std::pair<size_t, size_t>> out;
    size_t start = k + 1;
    int open = 0;
    for (size_t m = k + 1; m <= from; ++m) {
        if (m < from) {
            const OutTok& t = p.at(m);
            open += paren_balance(t.before);
            bool separator = open == 0 && p.is(m, ",");
            if (t.kind == Token::Op)
                open += paren_balance(t.text);
            open += paren_balance(t.after);
            if (!separator)
                continue;
        }
        size_t end = m;
        // END closes a CASE: a reserved word, never an alias.
        if (end - start >= 2 && is_name(p, end - 1) && !p.is(end - 2, ".") &&
            !p.word(end - 1, "END")) {
            if (p.word(end - 2, "AS"))
                end -= 2;
            else if (primary(p, end - 2) || p.is(end - 2, ")") || p.word(end - 2, "END"))
                end -= 1;
        }
        out.push_back({start, end});
        start = m + 1;
    }
    return out;
}

// The text that keys a row by its cycle columns, from the branch's select items.
std::string cycle_key(Pass& p, const FactoredQuery& q,
                      const std::vector<std::pair<size_t, size_t>>& items)
{
    std::string key;
    for (size_t column : q.cycle.columns) {
        if (!key.empty())
            key += " || char(1) || ";
        key += "quote(" + p.text(items[column].first, items[column].second) + ")";
    }
    return key;
}

// The engine orders wide numbers after every plain one: each SEARCH column's walk also carries
// its value rounded to a plain neighbour, sorted first, so the column then orders only ties.
std::string search_keys(Pass& p, const FactoredQuery& q,
                        const std::vector<std::pair<size_t, size_t>>& items)
{
    std::string keys;
    for (size_t column : q.search.columns)
        keys += ", OCILITE_PLAIN_FLOOR(" + p.text(items[column].first, items[column].second) + ")";
    return keys;
}

// Adds the walk's columns to one branch of the body: [first, last) starting with SELECT.
void extend_branch(Pass& p, const FactoredQuery& q, const std::string& hidden, size_t first,
                   size_t last, TranslateError& error)
{
    int d = p.depth(first);
    size_t from = Pass::npos;
    for (size_t m = first + 1; m < last && from == Pass::npos; ++m)
        if (p.depth(m) == d && p.word(m, "FROM"))
            from = m;
    if (!p.word(first, "SELECT") || from == Pass::npos) {
        error = {kUnimplemented, p.at(first).pos, "recursive WITH branch without SELECT ... FROM"};
        return;
    }
    auto items = select_expressions(p, first, from);
    if (items.size() != q.columns.size()) {
        error = {kUnimplemented, p.at(first).pos,
                 "recursive WITH branch whose select list is not its column list"};
        return;
    }
    size_t self = Pass::npos;
    for (size_t m = from + 1; m < last && self == Pass::npos; ++m)
        if (p.depth(m) == d && reads_itself(p, q, m, m + 1))
            self = m;
    std::string extra;
    if (self == Pass::npos) {
        if (q.detect_cycles)
            extra += ", 1, " + cycle_key(p, q, items);
        if (q.search.present)
            extra += ", 1" + search_keys(p, q, items);
        if (q.cycle.present)
            extra += ", " + std::string(kPathMark) + " || " + cycle_key(p, q, items) + " || " +
                     kPathMark + ", " + q.cycle.fallback;
        p.at(from - 1).after += extra;
        return;
    }
    bool aliased = is_name(p, self + 1) && !kBoundaryWords.count(p.at(self + 1).text) &&
                   !set_operator(p, self + 1);
    std::string parent = aliased ? p.at(self + 1).text : p.at(self).text;
    if (q.detect_cycles) {
        std::string key = cycle_key(p, q, items), level = parent + ".OCILITE$LEVEL";
        extra += ", " + level + " + 1, CASE WHEN " + key + " = " + parent +
                 ".OCILITE$CHECK THEN OCILITE_RAISE(" + std::to_string(kCycleInWalk) + ") WHEN ((" +
                 level + " + 1) & " + level + ") = 0 THEN " + key + " ELSE " + parent +
                 ".OCILITE$CHECK END";
    }
    if (q.search.present)
        extra += ", " + parent + ".OCILITE$DEPTH + 1" + search_keys(p, q, items);
    if (q.cycle.present) {
        std::string key = cycle_key(p, q, items);
        extra += ", " + parent + ".OCILITE$SEEN || " + key + " || " + kPathMark +
                 ", CASE WHEN instr(" + parent + ".OCILITE$SEEN, " + kPathMark + " || " + key +
                 " || " + kPathMark + ") > 0 THEN " + q.cycle.value + " ELSE " + q.cycle.fallback +
                 " END";
    }
    p.at(from - 1).after += extra;
    p.at(self).text = hidden + (aliased ? "" : " AS " + p.at(self).text);
    if (!q.cycle.present)
        return;
    // A row that closes a cycle is returned but not followed.
    std::string stop = parent + "." + q.cycle.mark + " = " + q.cycle.fallback;
    size_t where = Pass::npos;
    for (size_t m = from + 1; m < last && where == Pass::npos; ++m)
        if (p.depth(m) == d && p.word(m, "WHERE"))
            where = m;
    if (where == Pass::npos) {
        p.at(last - 1).after += " WHERE " + stop;
    } else {
        p.at(where).after += " (";
        p.at(last - 1).after += ") AND " + stop;
    }
}

void rewrite_walk(Pass& p, const FactoredQuery& q, TranslateError& error)
{
    std::string name = p.at(q.name).text;
    std::string bare = p.at(q.name).kind == Token::Quoted ? name.substr(1, name.size() - 2) : name;
    std::string hidden = quoted("OCILITE$WALK_" + bare);
    int d = p.depth(q.body_open) + 1;
    size_t first = q.body_open + 1;
    for (size_t m = first; m <= q.body_close && !error.code; ++m) {
        bool branch_end = m == q.body_close || (p.depth(m) == d && set_operator(p, m));
        if (!branch_end)
            continue;
        extend_branch(p, q, hidden, first, m, error);
        first = p.word(m + 1, "ALL") ? m + 2 : m + 1;
    }
    if (error.code)
        return;
    std::string columns, hidden_columns;
    for (const auto& c : q.columns)
        columns += (columns.empty() ? "" : ", ") + c;
    if (q.search.present) {
        hidden_columns += ", OCILITE$DEPTH";
        size_t depth = q.columns.size() + 1;
        std::string order =
            " ORDER BY " + std::to_string(depth) + (q.search.depth_first ? " DESC" : " ASC");
        for (size_t i = 0; i < q.search.columns.size(); ++i) {
            hidden_columns += ", OCILITE$KEY" + std::to_string(i + 1);
            const std::string& direction = q.search.directions[i];
            order += ", " + std::to_string(depth + 1 + i) + " " + direction + ", " +
                     std::to_string(q.search.columns[i] + 1) + " " + direction;
        }
        p.at(q.body_close - 1).after += order;
    }
    if (q.detect_cycles)
        hidden_columns += ", OCILITE$LEVEL, OCILITE$CHECK";
    if (q.cycle.present)
        hidden_columns += ", OCILITE$SEEN, " + q.cycle.mark;
    p.at(q.name).text = hidden;
    p.at(q.columns_close).before += hidden_columns;
    std::string outer = columns, read = columns;
    if (q.search.present) {
        outer += ", " + q.search.column;
        read += ", row_number() OVER ()";
    }
    if (q.cycle.present) {
        outer += ", " + q.cycle.mark;
        read += ", " + q.cycle.mark;
    }
    p.take(q.body_close + 1, q.end);
    p.at(q.body_close).after +=
        ", " + name + " (" + outer + ") AS (SELECT " + read + " FROM " + hidden + ")";
}

// The WITH list starting after the WITH at k.
void walk_with_list(Pass& p, std::vector<OutTok>& toks, size_t k, TranslateError& error)
{
    for (size_t m = k + 1; m < p.size() && !error.code;) {
        FactoredQuery q;
        if (!read_factored(p, m, q, error) || error.code)
            return;
        bool recursive = reads_itself(p, q, q.body_open + 1, q.body_close);
        if (recursive && q.columns_close == Pass::npos) {
            error = {kRecursiveWithNeedsColumns, p.at(q.name).pos};
            return;
        }
        if (q.search.present || q.cycle.present) {
            if (!recursive) {
                error = {kUnimplemented, p.at(q.body_close + 1).pos,
                         "SEARCH or CYCLE of a WITH query that is not recursive"};
                return;
            }
            rewrite_walk(p, q, error);
        } else if (recursive) {
            // A walk whose branches the rewrite cannot read stays as written, unwatched.
            std::vector<OutTok> written = toks;
            q.detect_cycles = true;
            for (size_t i = 0; i < q.columns.size(); ++i)
                q.cycle.columns.push_back(i);
            rewrite_walk(p, q, error);
            if (error.code) {
                toks = std::move(written);
                error = {};
            }
        }
        if (!p.is(q.end, ","))
            return;
        m = q.end + 1;
    }
}

} // namespace

void recursive_with_pass(std::vector<OutTok>& toks, TranslateError& error)
{
    Pass p(toks);
    for (size_t k = 0; k + 3 < p.size() && !error.code; ++k)
        if (p.word(k, "WITH") && !(k > 0 && p.word(k - 1, "START")))
            walk_with_list(p, toks, k, error);
}

} // namespace ocilite
