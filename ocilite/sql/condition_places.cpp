// A condition standing where Oracle's SQL takes only an expression (a select item, a function's
// argument, an operand, an ORDER BY or GROUP BY key, a SET or VALUES value, a CASE result): the
// server has no boolean values in SQL and stops at the condition's operator, where the engine
// would answer 1 or 0. Each operator is judged by the place it stands in, read back from it to
// the word or parenthesis that opens that place. The other way round, a bare value where a
// condition stands (WHERE sal) is the server's invalid relational operator, and the condition
// function REGEXP_LIKE or the words TRUE and FALSE as a value are names it does not know.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "conn.h"
#include "depth_walk.h"
#include "sql_rewrite.h"
#include "translation_break.h"

namespace ocilite {

namespace {

constexpr int kNotEnded = 933;       // SQL command not properly ended
constexpr int kNoRightParen = 907;   // missing right parenthesis
constexpr int kNoFrom = 923;         // FROM keyword not found where expected
constexpr int kNoComma = 917;        // missing comma
constexpr int kNoKeyword = 905;      // missing keyword
constexpr int kNoExpression = 936;   // missing expression
constexpr int kUnknownName = 904;    // invalid identifier
constexpr int kNoRelation = 920;     // invalid relational operator

// Calls that are conditions, never values.
const std::set<std::string> kConditionCalls = {"REGEXP_LIKE", "LNNVL", "XMLEXISTS", "JSON_EXISTS",
                                               "JSON_TEXTCONTAINS"};

// Words after which a TRUE or FALSE would stand for a value.
const std::set<std::string> kValueOpeners = {"SELECT", "WHERE", "AND",  "OR",   "NOT",    "THEN",
                                             "ELSE",   "WHEN",  "HAVING", "ON", "BY",     "DISTINCT",
                                             "RETURN", "SET",   "IN",   "VALUES", "ALL"};

// Words that end a condition standing after WHERE, HAVING, ON, WHEN, START WITH or CONNECT BY.
const std::set<std::string> kConditionEnds = {
    "GROUP",  "ORDER", "HAVING", "CONNECT", "START",  "UNION",     "MINUS",  "INTERSECT",
    "EXCEPT", "THEN",  "FETCH",  "FOR",     "RETURNING", "RETURN", "WINDOW", "MODEL",
    "OFFSET", "LOG",   "JOIN",   "LEFT",    "RIGHT",  "INNER",     "FULL",   "CROSS",
    "NATURAL", "WHERE", "WHEN",  "OUTER",   "PIVOT",  "UNPIVOT",   "DELETE", "INSERT",
    "UPDATE", "LIMIT"};

// Calls whose parentheses hold words of their own, not a list of expressions.
const std::set<std::string> kOwnGrammarCalls = {
    "JSON_TABLE", "XMLTABLE", "JSON_VALUE", "JSON_QUERY", "JSON_EXISTS", "XMLQUERY", "XMLEXISTS",
    "MATCH_RECOGNIZE", "PIVOT", "UNPIVOT", "MODEL", "JSON_OBJECT", "JSON_ARRAY", "XMLELEMENT",
    "XMLFOREST", "XMLATTRIBUTES", "XMLSERIALIZE", "XMLCAST", "CAST", "TREAT", "EXTRACT", "TRIM"};

// Words that open a place where neither kind is judged here.
const std::set<std::string> kUnjudgedWords = {
    "FROM", "INTO", "USING", "JOIN", "FOR", "RETURNING", "RETURN", "ROWS", "RANGE", "GROUPS",
    "FETCH", "OFFSET", "DEFAULT", "UNION", "MINUS", "INTERSECT", "EXCEPT", "PRECEDING",
    "FOLLOWING", "ROW", "LOG", "DEFINE", "MEASURES", "PATTERN"};

const std::set<std::string> kLikeWords = {"LIKE", "LIKEC", "LIKE2", "LIKE4"};

// What a place takes: a condition, an expression (refused with `code` at a condition in it), or
// a place not judged.
struct Place {
    enum Kind { Condition, Expression, Unjudged } kind;
    int code = 0;         // the refusal of a condition in an expression place
    int ended_code = 0;   // the refusal of more after a whole condition in a condition place
    bool after_predicate = false; // a predicate stands between the place's start and the token
};

class ConditionPlaces : DepthWalk {
public:
    explicit ConditionPlaces(OCIStmt& s) : DepthWalk(s)
    {
        mark_cases();
        mark_between_ands();
        mark_assignments();
    }

    // The first condition operator in an expression place, with the refusal; code 0 when none.
    std::pair<size_t, int> first_misplaced()
    {
        for (size_t k = 0; k < at_.size(); ++k) {
            looks_.step();
            if (boolean_word(k) || (condition_call(k) && place_of(k).kind == Place::Expression))
                return {k, kUnknownName};
            if (size_t bare = bare_value_after(k); bare != npos)
                return {bare, kNoRelation};
            const Role r = role(k);
            if (r == Role::None)
                continue;
            const Place p = place_of(k);
            if (p.kind == Place::Unjudged)
                continue;
            if (r == Role::Start) {
                if (p.kind == Place::Expression || p.after_predicate)
                    return {k, kNoExpression};
                continue;
            }
            if (p.kind == Place::Expression)
                return {k, p.code};
            if (r == Role::Predicate && p.after_predicate)
                return {k, p.ended_code};
        }
        return {0, 0};
    }

private:
    enum class Role { None, Predicate, Start, Connective };

    bool condition_call(size_t k) const
    {
        return op(k + 1, "(") && !(k > 0 && op(k - 1, ".")) && kConditionCalls.count(word(k));
    }

    // TRUE or FALSE standing for a value: SQL has no such literals, so the server reads a name.
    bool boolean_word(size_t k) const
    {
        const std::string w = word(k);
        if ((w != "TRUE" && w != "FALSE") || tok(k).kind != Token::Word || op(k + 1, "(") ||
            op(k + 1, ".") || k == 0)
            return false;
        if (tok(k - 1).kind == Token::Op)
            return !op(k - 1, ")") && !op(k - 1, ".");
        return kValueOpeners.count(word(k - 1)) != 0;
    }

    // Where a condition opens at k (WHERE, HAVING, ON, a searched CASE's WHEN, START WITH,
    // CONNECT BY): the last token of the first of its terms that holds no condition, else npos.
    size_t bare_value_after(size_t k) const
    {
        const std::string w = word(k);
        size_t first = k + 1;
        const bool opens = w == "WHERE" || w == "HAVING" ||
                           (w == "WITH" && word(k - 1) == "START") ||
                           (w == "BY" && word(k - 1) == "CONNECT") ||
                           (w == "WHEN" && inside_case(k) && !simple_case_when(k)) ||
                           (w == "ON" && joins_on(k));
        if (!opens || (w == "WHERE" && word(first) == "CURRENT" && word(first + 1) == "OF"))
            return npos;
        if (w == "BY" && word(first) == "NOCYCLE")
            ++first;
        return bare_term(first, condition_end(first));
    }

    // Whether the ON at k is a join's or a MERGE's condition (not LISTAGG's ON OVERFLOW or a
    // conversion's ON ERROR).
    bool joins_on(size_t k) const
    {
        for (size_t c = k; c-- > 0;) {
            if (depth_[c] < depth_[k] || op(c, ",") || word(c) == "SELECT")
                return false;
            if (depth_[c] == depth_[k] && (word(c) == "JOIN" || word(c) == "USING"))
                return true;
        }
        return false;
    }

    // Whether the WHEN at k is a CASE's (not a MERGE's or a multi-table INSERT's).
    bool inside_case(size_t k) const
    {
        int ends = 0;
        for (size_t c = k; c-- > 0;) {
            if (depth_[c] < depth_[k])
                return false;
            if (depth_[c] != depth_[k])
                continue;
            const std::string w = word(c);
            if (w == "END")
                ++ends;
            else if (w == "CASE" && ends-- == 0)
                return true;
        }
        return false;
    }

    // Just past the condition that starts at first.
    size_t condition_end(size_t first) const
    {
        const int d = first < at_.size() ? depth_[first] : 0;
        for (size_t j = first; j < at_.size(); ++j) {
            // The ) that closes the condition's own parentheses stands a level out.
            if (depth_[j] < d || (depth_[j] == d && (op(j, ",") || op(j, ";"))))
                return j;
            if (depth_[j] == d && word(j) == "CASE") {
                const size_t end = case_end(j);
                if (end == npos)
                    return at_.size();
                j = end;
                continue;
            }
            if (depth_[j] == d && j > first && !op(j - 1, ".") && !op(j + 1, ".") &&
                word(j - 1) != "WITHIN" && kConditionEnds.count(word(j)))
                return j;
        }
        return at_.size();
    }

    // The last token of the first term of [first, end) joined by AND and OR that holds no
    // condition (a parenthesised one judged inside), else npos.
    size_t bare_term(size_t first, size_t end) const
    {
        if (first >= end)
            return npos;
        const int d = depth_[first];
        size_t term = first;
        for (size_t j = first; j <= end; ++j) {
            const bool joint = j < end && depth_[j] == d &&
                               ((word(j) == "AND" && !between_ands_.count(j)) || word(j) == "OR");
            if (j < end && !joint) {
                if (depth_[j] == d && word(j) == "CASE" && case_end(j) != npos)
                    j = case_end(j);
                continue;
            }
            if (!holds_condition(term, j))
                return j - 1;
            term = j + 1;
        }
        return npos;
    }

    // Whether the term [first, end) is a condition.
    bool holds_condition(size_t first, size_t end) const
    {
        while (first < end && word(first) == "NOT")
            ++first;
        if (first >= end)
            return true; // a missing operand is the engine's syntax error to report
        const int d = depth_[first];
        if (word(first) == "EXISTS" || condition_call(first))
            return true;
        if (op(first, "(")) {
            size_t close = first + 1;
            while (close < end && depth_[close] > d)
                ++close;
            if (close + 1 == end) {
                // A parenthesised condition, a subquery's or a list's parentheses judged as
                // what they hold: only a lone value among them is refused.
                if (word(first + 1) == "SELECT" || word(first + 1) == "WITH")
                    return false;
                return bare_term(first + 1, close) == npos && !has_comma(first + 1, close);
            }
        }
        for (size_t j = first; j < end; ++j) {
            if (depth_[j] != d)
                continue;
            if (word(j) == "CASE" && case_end(j) != npos) {
                j = case_end(j);
                continue;
            }
            if (comparison(j) || word(j) == "IS" || word(j) == "IN" || word(j) == "BETWEEN" ||
                word(j) == "MEMBER" || word(j) == "SUBMULTISET" || kLikeWords.count(word(j)) ||
                word(j) == "EXISTS" || condition_call(j))
                return true;
        }
        // Words of grammars this does not read (XMLEXISTS's PASSING, ...) are left to the engine.
        return false;
    }

    bool has_comma(size_t first, size_t end) const
    {
        for (size_t j = first; j < end; ++j)
            if (depth_[j] == depth_[first] && op(j, ","))
                return true;
        return false;
    }

    std::string word(size_t k) const
    {
        return k < at_.size() && tok(k).kind == Token::Word ? token_word(s_.text, tok(k))
                                                            : std::string();
    }
    int clause_code(size_t k) const { return depth_[k] == 0 ? kNotEnded : kNoRightParen; }

    // The CASE that each END closes: a scan back steps over the whole CASE, an operand.
    void mark_cases()
    {
        std::vector<std::vector<size_t>> open;
        for (size_t k = 0; k < at_.size(); ++k) {
            const size_t d = static_cast<size_t>(std::max(depth_[k], 0));
            if (open.size() <= d)
                open.resize(d + 1);
            const std::string w = word(k);
            if (w == "CASE") {
                open[d].push_back(k);
            } else if (w == "END" && !open[d].empty()) {
                case_of_end_[k] = open[d].back();
                open[d].pop_back();
            }
        }
    }

    // The token before the operand that ends at j: before its CASE when j is an END.
    size_t step_back(size_t j) const
    {
        auto c = case_of_end_.find(j);
        return c == case_of_end_.end() ? j : c->second;
    }

    // The AND of each BETWEEN, which joins its bounds and no conditions.
    void mark_between_ands()
    {
        for (size_t k = 0; k < at_.size(); ++k) {
            if (word(k) != "BETWEEN")
                continue;
            for (size_t j = k + 1; j < at_.size() && depth_[j] >= depth_[k]; ++j)
                if (depth_[j] == depth_[k] && word(j) == "AND") {
                    between_ands_.insert(j);
                    break;
                }
        }
    }

    // The = of each assignment of an UPDATE's or MERGE's SET list.
    void mark_assignments()
    {
        for (size_t k = 0; k < at_.size(); ++k) {
            if (word(k) != "SET")
                continue;
            bool target = true;
            for (size_t j = k + 1; j < at_.size() && depth_[j] >= depth_[k]; ++j) {
                if (depth_[j] != depth_[k])
                    continue;
                if (word(j) == "CASE") {
                    j = case_end(j);
                    if (j == npos)
                        break;
                    continue;
                }
                const std::string w = word(j);
                if (w == "WHERE" || w == "WHEN" || w == "DELETE" || w == "RETURNING" ||
                    w == "RETURN" || w == "LOG")
                    break;
                if (op(j, ","))
                    target = true;
                else if (target && op(j, "=")) {
                    assignments_.insert(j);
                    target = false;
                }
            }
        }
    }

    Role role(size_t k) const
    {
        if (comparison(k))
            return assignments_.count(k) ? Role::None : Role::Predicate;
        const std::string w = word(k);
        if (w.empty())
            return Role::None;
        if (w == "AND")
            return between_ands_.count(k) ? Role::None : Role::Connective;
        if (w == "OR")
            return Role::Connective;
        if (w == "EXISTS")
            return Role::Start;
        if (w == "IS" || w == "BETWEEN" || w == "MEMBER" || w == "SUBMULTISET" ||
            kLikeWords.count(w))
            return k > 0 && word(k - 1) == "NOT" ? Role::None : Role::Predicate;
        if (w == "IN")
            return k > 0 && word(k - 1) == "NOT" ? Role::None : Role::Predicate;
        if (w == "NOT") {
            const std::string next = word(k + 1);
            if (k > 0 && (word(k - 1) == "IS" || word(k - 1) == "WHEN"))
                return Role::None;
            if (next == "IN" || next == "BETWEEN" || next == "MEMBER" || next == "SUBMULTISET" ||
                kLikeWords.count(next))
                return Role::Predicate;
            return Role::Start;
        }
        return Role::None;
    }

    // The place the token at k stands in, read back to what opens it. Each scan back ends at
    // the nearest connective, comma or parenthesis, whose own place is read once: a long chain
    // of conditions or list of items is read in the time of its text.
    Place place_of(size_t k) const
    {
        if (auto known = places_.find(k); known != places_.end())
            return known->second;
        const Place p = scan_place(k);
        places_.emplace(k, p);
        return p;
    }

    Place scan_place(size_t k) const
    {
        const int d = depth_[k];
        bool predicate = false;
        for (size_t j = k; j-- > 0;) {
            looks_.step();
            if (depth_[j] > d)
                continue;
            if (depth_[j] < d)
                return with_predicate(group_place(j), predicate);
            if (step_back(j) != j) {
                j = step_back(j);
                continue;
            }
            if (op(j, ","))
                return with_predicate(list_place(j), predicate);
            if (assignments_.count(j))
                return with_predicate(Place{Place::Expression, clause_code(j)}, predicate);
            const Role r = role(j);
            if (r == Role::Connective || r == Role::Start)
                return with_predicate(place_of(j), predicate);
            if (r == Role::Predicate)
                predicate = true;
            if (std::optional<Place> p = word_place(j))
                return with_predicate(*p, predicate);
        }
        return Place{Place::Unjudged};
    }

    static Place with_predicate(Place p, bool predicate)
    {
        p.after_predicate = predicate;
        return p;
    }

    // The place a word at j opens, if it opens one.
    std::optional<Place> word_place(size_t j) const
    {
        const std::string w = word(j);
        if (w.empty())
            return std::nullopt;
        const int ended = clause_code(j);
        if (w == "WHERE" || w == "HAVING" || w == "ON")
            return Place{Place::Condition, 0, ended};
        if (w == "WHEN")
            return simple_case_when(j) ? Place{Place::Expression, kNoKeyword}
                                       : Place{Place::Condition, 0, kNoKeyword};
        if (w == "THEN" || w == "ELSE" || w == "CASE")
            return Place{Place::Expression, kNoKeyword};
        if (w == "SELECT")
            return Place{Place::Expression, kNoFrom};
        if (w == "BY") {
            const std::string before = word(j - 1);
            if (before == "CONNECT")
                return Place{Place::Condition, 0, ended};
            if (before == "GROUP" || before == "ORDER" || before == "PARTITION" ||
                before == "SIBLINGS")
                return Place{Place::Expression, ended};
            return Place{Place::Unjudged};
        }
        if (w == "NOCYCLE" && word(j - 1) == "BY" && word(j - 2) == "CONNECT")
            return Place{Place::Condition, 0, ended};
        if (w == "WITH")
            return word(j - 1) == "START" ? Place{Place::Condition, 0, ended}
                                          : Place{Place::Unjudged};
        if (w == "SET")
            return Place{Place::Unjudged};
        if (kUnjudgedWords.count(w))
            return Place{Place::Unjudged};
        return std::nullopt;
    }

    // WHEN of a simple CASE (CASE x WHEN value THEN ...), whose WHEN takes a value.
    bool simple_case_when(size_t j) const
    {
        int ends = 0;
        for (size_t c = j; c-- > 0;) {
            looks_.step();
            if (depth_[c] != depth_[j])
                continue;
            const std::string w = word(c);
            if (w == "END")
                ++ends;
            else if (w == "CASE" && ends-- == 0)
                return word(c + 1) != "WHEN";
        }
        return false;
    }

    // The place of the items of the list whose comma is at j.
    Place list_place(size_t j) const
    {
        if (auto known = lists_.find(j); known != lists_.end())
            return known->second;
        const Place p = scan_list_place(j);
        lists_.emplace(j, p);
        return p;
    }

    Place scan_list_place(size_t j) const
    {
        const int d = depth_[j];
        for (size_t c = j; c-- > 0;) {
            looks_.step();
            if (depth_[c] > d)
                continue;
            if (op(c, ","))
                return list_place(c);
            if (step_back(c) != c) {
                c = step_back(c);
                continue;
            }
            if (depth_[c] < d) {
                Place p = group_place(c);
                return p.kind == Place::Condition ? Place{Place::Expression, kNoRightParen} : p;
            }
            if (assignments_.count(c))
                return Place{Place::Expression, clause_code(c)};
            if (std::optional<Place> p = word_place(c))
                return p->kind == Place::Condition ? Place{Place::Unjudged} : *p;
        }
        return Place{Place::Unjudged};
    }

    // The place inside the parentheses opened at j.
    Place group_place(size_t j) const
    {
        if (auto known = groups_.find(j); known != groups_.end())
            return known->second;
        const Place p = scan_group_place(j);
        groups_.emplace(j, p);
        return p;
    }

    Place scan_group_place(size_t j) const
    {
        if (!op(j, "("))
            return Place{Place::Unjudged};
        if (j == 0)
            return Place{Place::Unjudged};
        const std::string before = word(j - 1);
        if (before == "VALUES")
            return Place{Place::Expression, kNoComma};
        if (before == "IN")
            return Place{Place::Expression, kNoRightParen};
        if (before == "EXISTS" || before == "AS" || kOwnGrammarCalls.count(before))
            return Place{Place::Unjudged};
        if (before == "LNNVL")
            return Place{Place::Condition, 0, kNoRightParen};
        const bool call = tok(j - 1).kind == Token::Quoted ||
                          (tok(j - 1).kind == Token::Word && !word_place(j - 1) &&
                           before != "AND" && before != "OR" && before != "NOT");
        if (call)
            return Place{Place::Expression, kNoRightParen};
        // Parentheses around a condition, or around an operand.
        const size_t close = closing(j);
        if (close < at_.size() && (role(close + 1) == Role::Predicate || arithmetic(close + 1)))
            return Place{Place::Expression, kNoRightParen};
        const Place outer = place_of(j);
        if (outer.kind == Place::Condition && !outer.after_predicate)
            return Place{Place::Condition, 0, kNoRightParen};
        if (outer.kind == Place::Unjudged)
            return outer;
        return Place{Place::Expression, kNoRightParen};
    }

    bool arithmetic(size_t k) const
    {
        return op(k, "+") || op(k, "-") || op(k, "*") || op(k, "/") || op(k, "||");
    }

    size_t closing(size_t j) const
    {
        for (size_t c = j + 1; c < at_.size(); ++c)
            if (looks_.step(), depth_[c] == depth_[j] && op(c, ")"))
                return c;
        return at_.size();
    }

    mutable std::map<size_t, Place> places_, lists_, groups_;
    mutable BreakCounter looks_;
    std::map<size_t, size_t> case_of_end_;
    std::set<size_t> between_ands_;
    std::set<size_t> assignments_;
};

} // namespace

std::pair<size_t, int> misplaced_condition(OCIStmt& s)
{
    // Our own statements are written in the engine's words.
    if ((s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml) || s.conn->internal)
        return {0, 0};
    ConditionPlaces places(s);
    auto [k, code] = places.first_misplaced();
    if (!code)
        return {0, 0};
    return {significant_indices(s.tokens)[k], code};
}

} // namespace ocilite
