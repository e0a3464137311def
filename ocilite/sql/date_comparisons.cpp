// Text compared with a DATE or TIMESTAMP column ("hiredate > '1981-01-01'", BETWEEN, IN lists,
// binds) is converted to the column's type first, as the server converts it: by the session's
// format, with its ORA error on a mismatch (text meeting numbers: implicit_conversions.cpp);
// VARIANCE, STDDEV and their forms over BINARY_DOUBLE or BINARY_FLOAT columns take their
// double-arithmetic variants; a parenthesised sum or difference of NUMBER columns and number
// literals is known to be no date arithmetic. The column's type comes from the tables of the
// FROM clauses (and the UPDATE target) around it. Used by stmt_compile.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "binary_spreads.h"
#include "case_mapping.h"
#include "depth_walk.h"
#include "dictionary_views.h"
#include "expression_lengths.h"
#include "sqlite_query.h"
#include "statement.h"
#include "time_zone.h"
#include "translation_break.h"
#include "typed_values.h"

namespace ocilite {
namespace {

// The functions whose answer depends on their first argument's Oracle type.
bool reads_argument_type(const std::string& w)
{
    return w == "DUMP" || w == "VSIZE" || w == "ORA_HASH" || w == "REVERSE" || w == "LENGTH";
}

struct Source {
    std::string alias; // upper case, or as quoted
    ColumnTypes columns;
    size_t level_first, level_last; // tokens its names are seen from
    int depth;
};

class Comparisons : DepthWalk {
public:
    explicit Comparisons(OCIStmt& s) : DepthWalk(s) {}

    std::vector<Wrap> find()
    {
        collect_sources();
        std::vector<Wrap> wraps;
        if (sources_.empty())
            return wraps;
        // The assignments of UPDATE ... SET are stores, which column_targets() converts.
        size_t set = npos, set_end = npos;
        for (size_t k = 0; k < at_.size() && word(0) == "UPDATE"; ++k)
            if (depth_[k] == 0 && word(k) == "SET")
                set = k;
            else if (depth_[k] == 0 && word(k) == "WHERE" && set != npos)
                set_end = k;
        for (size_t k = 0; k < at_.size(); ++k) {
            const Token& t = tok(k);
            if (t.kind != Token::String && t.kind != Token::Bind)
                continue;
            if (set != npos && k > set && k < set_end && depth_[k] == 0)
                continue;
            size_t col = column_compared_with(k);
            if (col == npos)
                continue;
            std::string type = type_of(col);
            ZoneKeeping zone = zone_keeping(type);
            const char* fn = type.rfind("DATE", 0) == 0        ? "OCILITE_DATE_TEXT"
                             : zone == ZoneKeeping::Zoned      ? "OCILITE_ZONED_VALUE"
                             : zone == ZoneKeeping::Local      ? "OCILITE_LOCAL_ZONE_VALUE"
                             : type.rfind("TIMESTAMP", 0) == 0 ? "OCILITE_TIMESTAMP_TEXT"
                                                               : nullptr;
            if (fn)
                wraps.push_back({at_[k], at_[k], fn, {}, true});
        }
        // A function reads a WITH LOCAL TIME ZONE column in the session's zone, as a fetch
        // shows it; the column keeps the database's.
        for (size_t k = 1; k < at_.size(); ++k) {
            if (!(op(k - 1, "(") || op(k - 1, ",") || word(k - 1) == "FROM") || depth_[k] == 0)
                continue;
            const size_t last = name(k) && op(k + 1, ".") ? k + 2 : k;
            if (reference_ending_at(last) != k || op(last + 1, ".") ||
                !(op(last + 1, ")") || op(last + 1, ",")))
                continue;
            size_t open = k - 1;
            while (open > 0 && !(op(open, "(") && depth_[open] == depth_[k] - 1))
                --open;
            if (open == 0 || tok(open - 1).kind != Token::Word || word(open - 1) == "IN" ||
                (word(k - 1) == "FROM" && word(open - 1) != "EXTRACT") ||
                zone_keeping(type_of(k)) != ZoneKeeping::Local)
                continue;
            wraps.push_back({at_[k], at_[last], "OCILITE_SESSION_ZONE_READ", {}, true});
        }
        return wraps;
    }

    // The spread aggregates whose argument reads a BINARY_DOUBLE or BINARY_FLOAT column.
    ResolvedNames binary_spreads()
    {
        ResolvedNames calls;
        for (size_t k = 0; k + 1 < at_.size(); ++k) {
            if (tok(k).kind != Token::Word || !op(k + 1, "(") || !is_spread(word(k)))
                continue;
            if (sources_.empty())
                collect_sources();
            if (binary_argument(k + 1))
                calls[at_[k]] = kBinarySpreadPrefix + word(k);
        }
        return calls;
    }

    // The + and - of "(x + y)" and "(x - y)" where x and y are each a number literal or a
    // NUMBER column.
    std::set<size_t> number_terms()
    {
        std::set<size_t> ops;
        for (size_t k = 2; k + 2 < at_.size(); ++k) {
            if (!op(k, "+") && !op(k, "-"))
                continue;
            size_t left = reference_ending_at(k - 1);
            if (tok(k - 1).kind == Token::Number)
                left = k - 1;
            size_t right_last = name(k + 1) && op(k + 2, ".") ? k + 3 : k + 1;
            bool right = tok(k + 1).kind == Token::Number
                             ? (right_last = k + 1, true)
                             : reference_ending_at(right_last) == k + 1;
            if (left == npos || left == 0 || !op(left - 1, "(") || !right ||
                !op(right_last + 1, ")"))
                continue;
            if (sources_.empty())
                collect_sources();
            if (number_operand(left) && number_operand(k + 1))
                ops.insert(at_[k]);
        }
        return ops;
    }

    // The first arguments of the functions whose answer depends on the Oracle type (DUMP,
    // VSIZE, ORA_HASH, REVERSE, LENGTH) marked with the type the statement gives them, where it
    // does: a column, a text literal (CHAR), a DATE or RAW made by an expression.
    std::vector<Wrap> typed_arguments()
    {
        std::vector<Wrap> wraps;
        for (size_t k = 0; k + 1 < at_.size(); ++k) {
            if (tok(k).kind != Token::Word || !op(k + 1, "(") || (k > 0 && op(k - 1, ".")) ||
                !reads_argument_type(word(k)))
                continue;
            size_t first = k + 2, last = first;
            while (last < at_.size() && depth_[last] > depth_[k + 1] &&
                   !(depth_[last] == depth_[k + 1] + 1 && op(last, ",")))
                ++last;
            if (last == first || last >= at_.size())
                continue;
            // A DATE literal is put in a call of its own by the translation: the mark goes
            // around that call.
            bool date_literal = word(first) == "DATE" && tok(first).kind == Token::Word;
            if (int type = argument_type(first, last - 1))
                wraps.push_back({at_[first], at_[last - 1], "OCILITE_TYPED",
                                 ", " + std::to_string(type), !date_literal});
        }
        return wraps;
    }

    // The || operators and the CONCAT, REPLACE and REGEXP_REPLACE calls whose result is known
    // to be a VARCHAR2: none of their operands (REPLACE's: its first) may be a LOB.
    std::set<size_t> varchar2_results()
    {
        collect_sources();
        std::set<size_t> out;
        for (size_t k = 0; k < at_.size(); ++k) {
            if (op(k, "||")) {
                if (k > 0 && !may_be_lob(operand_ending_at(k - 1)) &&
                    !may_be_lob(operand_starting_at(k + 1)))
                    out.insert(at_[k]);
                continue;
            }
            std::string w = tok(k).kind == Token::Word ? word(k) : std::string();
            if (!op(k + 1, "(") || (k > 0 && op(k - 1, ".")) ||
                (w != "CONCAT" && w != "REPLACE" && w != "REGEXP_REPLACE"))
                continue;
            auto args = arguments(k + 1);
            bool lob = args.empty();
            for (size_t a = 0; a < args.size() && (a == 0 || w == "CONCAT"); ++a)
                lob = lob || may_be_lob(args[a]);
            if (!lob)
                out.insert(at_[k]);
        }
        return out;
    }

    // Text literals compared with blank-padded semantics, rewritten so that the engine's plain
    // comparison answers the same: a literal compared with a CHAR(n) column is padded (or cut
    // of its trailing blanks) to n characters, as the column's values are stored; of two
    // literals compared (both CHAR), the shorter is padded to the longer one.
    ResolvedNames padded_literals()
    {
        ResolvedNames out;
        for (size_t k = 0; k < at_.size(); ++k) {
            if (!plain_literal(k))
                continue;
            if (comparison(k + 1) && plain_literal(k + 2) && stands_alone(k, k + 2)) {
                std::string a = literal_value(k), b = literal_value(k + 2);
                size_t width = std::max(utf8_characters(a), utf8_characters(b));
                out[at_[k]] = quoted(blank_padded(a, width));
                out[at_[k + 2]] = quoted(blank_padded(b, width));
                k += 2;
                continue;
            }
            size_t col = column_compared_with(k);
            if (col == npos || !bare_operand(k))
                continue;
            if (sources_.empty())
                collect_sources();
            if (size_t width = char_width(type_of(col)))
                out[at_[k]] = quoted(blank_padded(literal_value(k), width));
        }
        return out;
    }

    // The Oracle type of each select-list item given as a token range [first, last) of the
    // statement, as far as its words show it: "DATE", "TIMESTAMP", "NUMBER", "VARCHAR2", a
    // column's declared type, or "" when they do not tell.
    std::vector<std::string> item_types(const std::vector<std::pair<size_t, size_t>>& items,
                                        bool aliased = true)
    {
        collect_sources();
        return typed_items(items, aliased);
    }

    std::vector<std::string> typed_items(const std::vector<std::pair<size_t, size_t>>& items,
                                         bool aliased) const
    {
        std::vector<std::string> out;
        for (auto [first, last] : items) {
            auto a = std::lower_bound(at_.begin(), at_.end(), first);
            auto b = std::lower_bound(at_.begin(), at_.end(), last);
            size_t i = static_cast<size_t>(a - at_.begin()),
                   j = static_cast<size_t>(b - at_.begin());
            // An alias, with or without AS, is no part of the expression.
            if (aliased && j > i + 1 && name(j - 1) && !op(j - 2, ".") && word(j - 1) != "END" &&
                (tok(j - 2).kind != Token::Op || op(j - 2, ")"))) {
                --j;
                if (word(j - 1) == "AS" && tok(j - 1).kind == Token::Word)
                    --j;
            }
            out.push_back(j > i ? expression_type(i, j - 1) : std::string());
        }
        return out;
    }

    // The type of each of a query's result columns (named `names`) where its select list holds
    // one * or t.*: the items before and after it type the columns before and after it, and the
    // columns it stands for are typed by their name in the sources of the outermost query.
    std::vector<std::string> result_types(const std::vector<std::pair<size_t, size_t>>& items,
                                          const std::vector<std::string>& names)
    {
        std::vector<std::string> out(names.size());
        size_t star = npos;
        std::string qualifier;
        for (size_t n = 0; n < items.size(); ++n) {
            auto a = std::lower_bound(at_.begin(), at_.end(), items[n].first);
            auto b = std::lower_bound(at_.begin(), at_.end(), items[n].second);
            size_t i = static_cast<size_t>(a - at_.begin()),
                   j = static_cast<size_t>(b - at_.begin());
            bool alone = j == i + 1 && op(i, "*");
            bool qualified = j == i + 3 && name(i) && op(i + 1, ".") && op(i + 2, "*");
            if (!alone && !qualified)
                continue;
            if (star != npos || items.size() - 1 > names.size())
                return out;
            star = n;
            qualifier = qualified ? word(i) : std::string();
        }
        if (star == npos)
            return out;
        std::vector<std::string> typed = item_types(items);
        size_t spread = names.size() - (items.size() - 1);
        int outer = std::numeric_limits<int>::max();
        for (const Source& src : sources_)
            outer = std::min(outer, src.depth);
        for (size_t c = 0; c < names.size(); ++c) {
            if (c < star) {
                out[c] = typed[c];
                continue;
            }
            if (c >= star + spread) {
                out[c] = typed[c - spread + 1];
                continue;
            }
            for (const Source& src : sources_) {
                if (src.depth != outer || (!qualifier.empty() && src.alias != qualifier))
                    continue;
                for (const ColumnType& col : src.columns)
                    if (out[c].empty() && col.name == names[c])
                        out[c] = col.type;
            }
        }
        return out;
    }

    // The first name in a WHERE clause that only a select-list alias of its own query gives
    // (the server resolves WHERE before the select list: ORA-00904), as a token index; npos when
    // none. Queries whose sources are not all tables or inline views are left alone.
    size_t alias_in_where()
    {
        for (size_t k = 0; k < at_.size(); ++k)
            if (word(k) == "WITH" || word(k) == "LATERAL" ||
                (op(k + 1, "(") &&
                 (word(k) == "TABLE" || word(k) == "XMLTABLE" || word(k) == "JSON_TABLE")))
                return npos;
        for (size_t k = 0; k < at_.size(); ++k) {
            if (word(k) != "SELECT" || tok(k).kind != Token::Word)
                continue;
            int d = depth_[k];
            std::set<std::string> aliases;
            size_t j = k + 1, item = k + 1;
            for (; j < at_.size() && depth_[j] >= d; ++j) {
                if (depth_[j] != d || !(op(j, ",") || word(j) == "FROM"))
                    continue;
                if (j > item + 1 && tok(j - 1).kind == Token::Word && word(j - 1) != "END" &&
                    (word(j - 2) == "AS" || !(tok(j - 2).kind == Token::Op && !op(j - 2, ")"))))
                    aliases.insert(word(j - 1));
                item = j + 1;
                if (word(j) == "FROM")
                    break;
            }
            if (aliases.empty() || word(j) != "FROM")
                continue;
            while (j < at_.size() && depth_[j] >= d && !(depth_[j] == d && word(j) == "WHERE"))
                ++j;
            if (j >= at_.size() || depth_[j] != d)
                continue;
            if (sources_.empty())
                collect_sources();
            bool level_known = false;
            for (const Source& src : sources_)
                level_known =
                    level_known || (src.depth == d && src.level_first <= j && j <= src.level_last);
            if (!level_known)
                continue;
            for (size_t w = j + 1; w < at_.size() && depth_[w] >= d; ++w) {
                if (depth_[w] == d &&
                    (word(w) == "GROUP" || word(w) == "ORDER" || word(w) == "CONNECT" ||
                     word(w) == "START" || word(w) == "UNION" || word(w) == "MINUS" ||
                     word(w) == "INTERSECT" || word(w) == "HAVING"))
                    break;
                if (op(w, "(") && word(w + 1) == "SELECT") {
                    w = group_end(w) - 1;
                    continue;
                }
                if (tok(w).kind == Token::Word && aliases.count(word(w)) && !op(w - 1, ".") &&
                    !op(w + 1, ".") && !op(w + 1, "(") && type_of(w).empty())
                    return at_[w];
            }
        }
        return npos;
    }

private:
    // The index just past the parenthesised group that opens at k.
    size_t group_end(size_t k) const
    {
        size_t j = k + 1;
        while (j < at_.size() && depth_[j] > depth_[k])
            ++j;
        return j + 1;
    }

    // The arguments of the call whose "(" is at open, as [first, last] ranges.
    std::vector<std::pair<size_t, size_t>> arguments(size_t open) const
    {
        std::vector<std::pair<size_t, size_t>> args;
        size_t start = open + 1;
        for (size_t k = open + 1; k < at_.size() && depth_[k] > depth_[open]; ++k)
            if (depth_[k] == depth_[open] + 1 && op(k, ",")) {
                args.push_back({start, k - 1});
                start = k + 1;
            }
        size_t close = group_end(open) - 1;
        if (close > start)
            args.push_back({start, close - 1});
        return args;
    }

    static std::string type_family(const std::string& type)
    {
        std::string head = type.substr(0, type.find_first_of("( "));
        if (head == "DATE" || head == "TIMESTAMP")
            return head;
        for (const char* n : {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "FLOAT",
                              "REAL", "DOUBLE", "BINARY_DOUBLE", "BINARY_FLOAT"})
            if (head == n)
                return "NUMBER";
        return type.empty() ? std::string() : "TEXT";
    }

    // A computed number keeps no column's precision.
    static std::string computed(const std::string& type)
    {
        std::string head = type.substr(0, type.find_first_of("( "));
        for (const char* n : {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT"})
            if (head == n)
                return "NUMBER";
        return type;
    }

    bool null_word(const std::pair<size_t, size_t>& range) const
    {
        return range.first == range.second && tok(range.first).kind == Token::Word &&
               word(range.first) == "NULL";
    }

    // The type of branches of which one is taken (CASE, NVL, DECODE, ...): the first one that
    // is not a bare NULL gives the family, text is as long as the widest, and CHAR stays CHAR
    // only where every branch is CHAR and the function keeps it.
    std::string common_type(const std::vector<std::pair<size_t, size_t>>& branches,
                            bool keeps_char) const
    {
        std::string first_type;
        bool found = false, fixed = keeps_char;
        long widest = 0;
        for (const auto& b : branches) {
            if (null_word(b))
                continue;
            std::string t = expression_type(b.first, b.second);
            if (!found) {
                found = true;
                first_type = t;
                if (type_family(t) != "TEXT")
                    return computed(t);
            }
            long length = text_length(t);
            if (length < 0)
                return "VARCHAR2";
            widest = std::max(widest, length);
            fixed = fixed && is_char_type(t);
        }
        return found ? text_type(widest, fixed) : std::string();
    }

    // Date arithmetic: a date plus or minus days is a date, a date minus a date days; text takes
    // part as the number it reads as. The family of `sum` with `term` joined by `sign`, "" when
    // they do not add up.
    static std::string arithmetic_family(const std::string& sum, const std::string& term, char sign)
    {
        if (sum == "DATE" || sum == "TIMESTAMP")
            return term == "DATE" || term == "TIMESTAMP" ? (sign == '-' ? "NUMBER" : "")
                   : term == "NUMBER"                    ? "DATE"
                                                         : "";
        if (term == "DATE" && sign == '+' && sum == "NUMBER")
            return "DATE";
        return (sum == "NUMBER" || sum == "TEXT") && (term == "NUMBER" || term == "TEXT") ? "NUMBER"
                                                                                          : "";
    }

    // The type of [first, last] whose top joins operands with + - and || (at `joints`), from the
    // left as they bind: a run of || is one concatenation, as long as its operands together and
    // CHAR when all are, whose first operand is everything before the run; a run of + and - is
    // arithmetic over the same. One pass, so that a long chain costs its length.
    std::string chain_type(size_t first, size_t last, const std::vector<size_t>& joints) const
    {
        auto operand = [&](size_t n) {
            return std::pair<size_t, size_t>{n == 0 ? first : joints[n - 1] + 1,
                                             n < joints.size() ? joints[n] - 1 : last};
        };
        std::string type = expression_type(first, joints[0] - 1);
        for (size_t n = 0; n < joints.size();) {
            if (!op(joints[n], "||")) {
                std::string family = type_family(type);
                for (; n < joints.size() && !op(joints[n], "||"); ++n)
                    if (!family.empty())
                        family =
                            arithmetic_family(family,
                                              type_family(expression_type(operand(n + 1).first,
                                                                          operand(n + 1).second)),
                                              op(joints[n], "-") ? '-' : '+');
                type = family;
                continue;
            }
            // The run's sum is kept whole: text_type bounds each length it writes.
            long total = 0;
            bool fixed = true, known = true;
            auto add = [&](const std::string& t) {
                long length = text_length(t);
                known = known && length >= 0;
                total += std::max(length, 0L);
                fixed = fixed && is_char_type(t);
            };
            if (n > 0 || !null_word(operand(0)))
                add(type);
            for (; n < joints.size() && op(joints[n], "||"); ++n)
                if (known && !null_word(operand(n + 1)))
                    add(expression_type(operand(n + 1).first, operand(n + 1).second));
            type = known ? text_type(total, fixed) : "VARCHAR2";
        }
        return type;
    }

    // The value of an integer literal at k, or -1.
    long integer_at(size_t k) const
    {
        if (tok(k).kind != Token::Number)
            return -1;
        std::string text = s_.text.substr(tok(k).pos, tok(k).len);
        if (text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
            return -1;
        return std::atol(text.c_str());
    }

    // The type of a call of a character function, of TO_CHAR or of CAST; "" when not one.
    std::string character_call_type(const std::string& head, size_t open,
                                    const std::vector<std::pair<size_t, size_t>>& args) const
    {
        auto arg = [&](size_t n) {
            return n < args.size() ? expression_type(args[n].first, args[n].second) : std::string();
        };
        auto one_token = [&](size_t n) {
            return n < args.size() && args[n].first == args[n].second;
        };
        if (head == "UPPER" || head == "LOWER" || head == "INITCAP" || head == "LTRIM" ||
            head == "RTRIM") {
            std::string t = arg(0);
            long length = text_length(t);
            if (length < 0)
                return {};
            bool keeps_char = head != "LTRIM" && head != "RTRIM";
            return text_type(length, keeps_char && is_char_type(t));
        }
        if (head == "TRIM" && args.size() == 1) {
            size_t from = args[0].first;
            while (from < args[0].second &&
                   !(depth_[from] == depth_[open] + 1 && word(from) == "FROM"))
                ++from;
            std::string t =
                word(from) == "FROM" ? expression_type(from + 1, args[0].second) : arg(0);
            long length = text_length(t);
            return length < 0 ? std::string() : text_type(length, false);
        }
        if (head == "SUBSTR" || head == "SUBSTRB") {
            long length = text_length(arg(0));
            if (length < 0)
                return {};
            long count = one_token(2) ? integer_at(args[2].first) : -1;
            if (count >= 0)
                length = std::min(length, head == "SUBSTR" ? count * kBytesPerCharacter : count);
            return text_type(length, false);
        }
        if ((head == "LPAD" || head == "RPAD") && one_token(1)) {
            long count = integer_at(args[1].first);
            return count < 0 ? std::string() : text_type(count * kBytesPerCharacter, false);
        }
        if (head == "TO_CHAR" && !args.empty()) {
            std::string t = arg(0), family = type_family(t);
            if (args.size() == 1 || family == "TEXT") {
                long length = text_length(t);
                return length < 0 ? std::string() : text_type(length, false);
            }
            if (!one_token(1) || !plain_literal(args[1].first))
                return {};
            std::string format = literal_value(args[1].first);
            long length = family == "NUMBER" ? number_format_length(format)
                          : family.empty()   ? -1
                                             : date_format_length(format);
            return length < 0 ? std::string() : text_type(length, false);
        }
        if (head == "CAST" && args.size() == 1) {
            size_t as = args[0].first;
            while (as < args[0].second && !(depth_[as] == depth_[open] + 1 && word(as) == "AS" &&
                                            tok(as).kind == Token::Word))
                ++as;
            if (as >= args[0].second)
                return {};
            size_t from = tok(as + 1).pos;
            size_t to = tok(args[0].second).pos + tok(args[0].second).len;
            std::string type;
            for (char ch : ascii_upper(s_.text.substr(from, to - from)))
                if (!std::isspace(static_cast<unsigned char>(ch)) ||
                    (!type.empty() && type.back() != ' '))
                    type += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
            for (const char* kept : {"VARCHAR2", "CHAR", "NVARCHAR2", "NCHAR", "NUMBER", "DATE",
                                     "RAW", "BINARY_DOUBLE", "BINARY_FLOAT", "INTEGER"})
                if (type.rfind(kept, 0) == 0 &&
                    (type.size() == std::strlen(kept) || type[std::strlen(kept)] == '(')) {
                    if (is_text_type(type))
                        return text_type(text_length(type), is_char_type(type));
                    return type;
                }
            return {};
        }
        if (head == "SYS_CONNECT_BY_PATH" || head == "LISTAGG")
            return text_type(kMaxTextBytes, false);
        return {};
    }

    // The type of the expression at [first, last] (significant-token indices).
    std::string expression_type(size_t first, size_t last) const
    {
        if (first > last || last >= at_.size())
            return {};
        // Whole-expression parentheses.
        if (op(first, "(") && group_end(first) == last + 1)
            return expression_type(first + 1, last - 1);
        int d = depth_[first];
        // Concatenation binds as + and - do, from the left; a CASE is one operand.
        std::vector<size_t> joints;
        bool product = false;
        for (size_t k = first; k <= last; ++k) {
            if (depth_[k] != d)
                continue;
            if (tok(k).kind == Token::Word && word(k) == "CASE") {
                k = std::min(case_end(k), last);
                continue;
            }
            if (k == first)
                continue;
            bool unary = tok(k - 1).kind == Token::Op && !op(k - 1, ")");
            if (op(k, "||") || ((op(k, "+") || op(k, "-")) && !unary))
                joints.push_back(k);
            else if (op(k, "*") || op(k, "/"))
                product = true;
        }
        if (!joints.empty())
            return chain_type(first, last, joints);
        if (product)
            return "NUMBER";
        if (first == last) {
            if (tok(first).kind == Token::Number) {
                std::string_view literal =
                    std::string_view(s_.text).substr(tok(first).pos, tok(first).len);
                char suffix = binary_number_suffix(literal);
                return suffix == 'd' ? "BINARY_DOUBLE" : suffix == 'f' ? "BINARY_FLOAT" : "NUMBER";
            }
            if (tok(first).kind == Token::String)
                return char_literal_type(
                    std::string_view(s_.text).substr(tok(first).pos, tok(first).len));
            std::string w = tok(first).kind == Token::Word ? word(first) : std::string();
            if (w == "SYSDATE" || w == "CURRENT_DATE")
                return "DATE";
            if (w == "ROWNUM" || w == "LEVEL")
                return "NUMBER";
        }
        std::string head = tok(first).kind == Token::Word ? word(first) : std::string();
        if ((head == "DATE" || head == "TIMESTAMP") && last == first + 1 &&
            tok(last).kind == Token::String)
            return head;
        if (head == "CASE") {
            std::vector<std::pair<size_t, size_t>> branches;
            size_t end = case_end(first);
            if (end != last)
                return {};
            for (size_t k = first + 1; k < end; ++k) {
                if (word(k) == "CASE" && tok(k).kind == Token::Word)
                    k = case_end(k);
                if (k == npos)
                    return {};
                if (depth_[k] != d || (word(k) != "THEN" && word(k) != "ELSE"))
                    continue;
                size_t stop = k + 1;
                while (stop < end &&
                       !(depth_[stop] == d && (word(stop) == "WHEN" || word(stop) == "ELSE"))) {
                    if (word(stop) == "CASE" && tok(stop).kind == Token::Word)
                        stop = case_end(stop);
                    if (stop == npos)
                        return {};
                    ++stop;
                }
                branches.push_back({k + 1, stop - 1});
                k = stop - 1;
            }
            return common_type(branches, true);
        }
        if (size_t first_token = reference_ending_at(last); first_token == first)
            return type_of(first);
        if (head.empty() || !op(first + 1, "("))
            return {};
        // A call, with OVER (...) or KEEP (...) after it.
        size_t close = group_end(first + 1) - 1;
        if (close != last && !(word(close + 1) == "OVER" || word(close + 1) == "KEEP"))
            return {};
        auto args = arguments(first + 1);
        auto arg = [&](size_t n) {
            return n < args.size() ? expression_type(args[n].first, args[n].second) : std::string();
        };
        static const char* kDates[] = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "NEW_TIME"};
        for (const char* n : kDates)
            if (head == n)
                return "DATE";
        if (head == "TRUNC" || head == "ROUND") {
            std::string family = type_family(arg(0));
            return family == "DATE" || family == "TIMESTAMP" ? "DATE"
                   : family == "NUMBER"                      ? "NUMBER"
                                                             : std::string();
        }
        // NVL, GREATEST and LEAST give VARCHAR2 for text; COALESCE is a CASE.
        if (head == "COALESCE" || head == "NVL" || head == "GREATEST" || head == "LEAST")
            return common_type(args, head == "COALESCE");
        if (head == "MIN" || head == "MAX" || head == "FIRST_VALUE" || head == "LAST_VALUE" ||
            head == "LAG" || head == "LEAD" || head == "ANY_VALUE")
            return computed(arg(0));
        if (head == "NVL2" && args.size() == 3)
            return common_type({args[1], args[2]}, false);
        if (head == "DECODE" && args.size() >= 3) {
            std::vector<std::pair<size_t, size_t>> results;
            for (size_t n = 2; n < args.size(); n += 2)
                results.push_back(args[n]);
            if (args.size() % 2 == 0)
                results.push_back(args.back());
            return common_type(results, false);
        }
        return character_call_type(head, first + 1, args);
    }

    // The operand whose last token is last: [first, last], or npos twice when it is no simple
    // one.
    std::pair<size_t, size_t> operand_ending_at(size_t last) const
    {
        if (op(last, ")")) {
            size_t open = last;
            while (open > 0 && depth_[open - 1] > depth_[last])
                --open;
            if (open == 0 || !op(open - 1, "("))
                return {npos, npos};
            --open;
            return {open > 0 && name(open - 1) ? open - 1 : open, last};
        }
        if (size_t first = reference_ending_at(last); first != npos)
            return {first, last};
        return {last, last};
    }

    // The operand whose first token is first, as operand_ending_at.
    std::pair<size_t, size_t> operand_starting_at(size_t first) const
    {
        if (first >= at_.size())
            return {npos, npos};
        if (op(first, "("))
            return {first, group_end(first) - 1};
        if (name(first) && op(first + 1, "("))
            return {first, group_end(first + 1) - 1};
        if (name(first) && op(first + 1, ".") && name(first + 2) && !op(first + 3, "("))
            return {first, first + 2};
        return {first, first};
    }

    // Whether the expression [first, last] may be a LOB: anything that is not known to be none
    // (a literal, a column of another type, arithmetic, a call of text functions over such
    // operands).
    bool may_be_lob(std::pair<size_t, size_t> range) const
    {
        auto [first, last] = range;
        if (first == npos || first > last || last >= at_.size())
            return true;
        // The parts that operators join at its top: any of them may make it one.
        std::vector<std::pair<size_t, size_t>> parts;
        size_t part = first;
        for (size_t k = first + 1; k <= last; ++k) {
            bool binary = tok(k - 1).kind != Token::Op || op(k - 1, ")");
            if (depth_[k] == depth_[first] && binary &&
                (op(k, "||") || op(k, "+") || op(k, "-") || op(k, "*") || op(k, "/"))) {
                parts.push_back({part, k - 1});
                part = k + 1;
            }
        }
        if (!parts.empty()) {
            parts.push_back({part, last});
            for (const auto& p : parts)
                if (may_be_lob(p))
                    return true;
            return false;
        }
        if (op(first, "-") || op(first, "+"))
            return may_be_lob({first + 1, last});
        if (first == last && (tok(first).kind == Token::String ||
                              tok(first).kind == Token::Number || word(first) == "NULL"))
            return false;
        if (op(first, "(") && group_end(first) == last + 1)
            return word(first + 1) == "SELECT" || may_be_lob({first + 1, last - 1});
        if (reference_ending_at(last) == first) {
            int code = declared_type_code(type_of(first));
            return type_of(first).empty() || code == kTypeClob || code == kTypeUnshown;
        }
        if (!name(first) || !op(first + 1, "(") || group_end(first + 1) != last + 1 ||
            (first > 0 && op(first - 1, ".")))
            return true;
        std::string family = type_family(expression_type(first, last));
        if (family == "NUMBER" || family == "DATE" || family == "TIMESTAMP")
            return false;
        static const std::set<std::string> kNoLob = {"TO_CHAR", "CHR", "DUMP", "RAWTOHEX",
                                                     "LISTAGG"};
        static const std::set<std::string> kAsFirst = {
            "RPAD",  "LPAD",  "REPLACE", "REGEXP_REPLACE", "SUBSTR", "SUBSTRB",  "REGEXP_SUBSTR",
            "LOWER", "UPPER", "INITCAP", "LTRIM",          "RTRIM",  "TRANSLATE"};
        static const std::set<std::string> kAsAny = {
            "CONCAT", "NVL", "NVL2", "COALESCE", "DECODE", "TRIM", "GREATEST", "LEAST", "NULLIF"};
        std::string head = word(first);
        if (kNoLob.count(head))
            return false;
        auto args = arguments(first + 1);
        if (args.empty() || !(kAsFirst.count(head) || kAsAny.count(head)))
            return true;
        for (size_t a = 0; a < (kAsFirst.count(head) ? 1 : args.size()); ++a)
            if (may_be_lob(args[a]))
                return true;
        return false;
    }

    bool number_operand(size_t first) const
    {
        if (tok(first).kind == Token::Number)
            return true;
        std::string type = type_of(first);
        std::string head = type.substr(0, type.find_first_of("( "));
        for (const char* t :
             {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "FLOAT"})
            if (head == t)
                return true;
        return false;
    }

    // A literal written '...', not q'...' or N'...'.
    bool plain_literal(size_t k) const
    {
        return k < at_.size() && tok(k).kind == Token::String && s_.text[tok(k).pos] == '\'';
    }
    std::string literal_value(size_t k) const
    {
        std::string v;
        std::string_view body(s_.text.data() + tok(k).pos + 1, tok(k).len - 2);
        for (size_t i = 0; i < body.size(); ++i) {
            v += body[i];
            if (body[i] == '\'')
                ++i;
        }
        return v;
    }
    static std::string quoted(const std::string& v)
    {
        std::string q = "'";
        for (char ch : v)
            q += ch == '\'' ? std::string("''") : std::string(1, ch);
        return q + "'";
    }
    // v with blanks added up to width characters, or its trailing blanks past width cut.
    static std::string blank_padded(std::string v, size_t width)
    {
        size_t n = utf8_characters(v);
        if (n < width)
            return v.append(width - n, ' ');
        while (n > width && !v.empty() && v.back() == ' ') {
            v.pop_back();
            --n;
        }
        return v;
    }
    // The length of a CHAR or NCHAR column's type, or 0 for any other type.
    static size_t char_width(const std::string& type)
    {
        size_t head = type.rfind("NCHAR", 0) == 0 ? 5 : type.rfind("CHAR", 0) == 0 ? 4 : 0;
        if (!head || (type.size() > head && type[head] != '('))
            return 0;
        return type.size() > head ? std::strtoul(type.c_str() + head + 1, nullptr, 10) : 1;
    }
    // Whether the literal at k is a whole operand, not part of an expression around it.
    bool bare_operand(size_t k) const
    {
        for (const char* o : {"||", "+", "-", "*", "/"})
            if (op(k - 1, o) || op(k + 1, o))
                return false;
        return true;
    }
    // Whether the comparison of the operands at first and last is all of its expression: no
    // operator binds either operand to more.
    bool stands_alone(size_t first, size_t last) const
    {
        bool before = first == 0 || op(first - 1, "(") || op(first - 1, ",") ||
                      (tok(first - 1).kind == Token::Word && !op(first - 2, "."));
        bool after = last + 1 >= at_.size() || op(last + 1, ")") || op(last + 1, ",") ||
                     tok(last + 1).kind == Token::Word;
        return before && after;
    }

    // The type code of the expression at [first, last], or 0 when it does not tell.
    int argument_type(size_t first, size_t last)
    {
        if (first == last && tok(first).kind == Token::String)
            return kTypeChar;
        static const char* kDateMakers[] = {"SYSDATE",    "CURRENT_DATE", "TO_DATE",
                                            "ADD_MONTHS", "LAST_DAY",     "NEXT_DAY"};
        std::string head = tok(first).kind == Token::Word ? word(first) : std::string();
        // The call's own parentheses around all the rest, not "f(a) - f(b)".
        bool whole_call = op(first + 1, "(") && op(last, ")") &&
                          std::all_of(depth_.begin() + static_cast<long>(first) + 2,
                                      depth_.begin() + static_cast<long>(last),
                                      [&](int d) { return d > depth_[first]; });
        for (const char* maker : kDateMakers)
            if (head == maker && (first == last || whole_call))
                return kTypeComputedDate;
        if (head == "DATE" && last == first + 1 && tok(last).kind == Token::String)
            return kTypeComputedDate;
        if ((head == "HEXTORAW" || head == "SYS_GUID") && whole_call)
            return kTypeRaw;
        if (reference_ending_at(last) != first)
            return 0;
        if (sources_.empty())
            collect_sources();
        std::string type = type_of(first);
        return type.empty() ? 0 : declared_type_code(type);
    }

    static bool is_spread(const std::string& w)
    {
        for (const char* n : kSpreadNames)
            if (w == n)
                return true;
        for (const char* n : kPairedNames)
            if (w == n)
                return true;
        return false;
    }

    // Whether the parenthesised argument at open is of a binary floating type: it reads such a
    // column outside the calls of other functions in it.
    bool binary_argument(size_t open) const
    {
        int d = depth_[open];
        for (size_t k = open + 1; k < at_.size() && depth_[k] > d; ++k) {
            if (name(k) && op(k + 1, "(")) {
                int call = depth_[k + 1];
                for (k += 2; k < at_.size() && depth_[k] > call;)
                    ++k; // on to the call's closing parenthesis
                continue;
            }
            size_t first = reference_ending_at(k);
            if (first == npos || (k > 0 && op(k - 1, ".") && first != k - 2))
                continue;
            std::string type = type_of(first);
            if (type.rfind("BINARY_DOUBLE", 0) == 0 || type.rfind("BINARY_FLOAT", 0) == 0)
                return true;
        }
        return false;
    }

    std::string word(size_t k) const
    {
        if (k >= at_.size())
            return {};
        if (tok(k).kind == Token::Quoted)
            return s_.text.substr(tok(k).pos + 1, tok(k).len - 2);
        return token_word(s_.text, tok(k));
    }
    bool name(size_t k) const
    {
        return k < at_.size() && (tok(k).kind == Token::Word || tok(k).kind == Token::Quoted);
    }

    // The first token of a column reference ending at k ("c" or "a.c"), or npos.
    size_t reference_ending_at(size_t k) const
    {
        if (k == npos || !name(k) || op(k + 1, "("))
            return npos;
        if (k >= 2 && op(k - 1, ".") && name(k - 2))
            return k - 2;
        return k;
    }

    // The column reference that the literal or bind at k is compared with, or npos.
    size_t column_compared_with(size_t k) const
    {
        // Only a column that is the whole operand: "n || s" is text whatever n is.
        if (k >= 2 && comparison(k - 1)) {
            size_t first = reference_ending_at(k - 2);
            return first != npos && first > 0 && operator_joined(first - 1) ? npos : first;
        }
        if (comparison(k + 1)) {
            size_t first = k + 2;
            size_t last = name(first) && op(first + 1, ".") ? first + 2 : first;
            return reference_ending_at(last) == first && !operator_joined(last + 1) ? first : npos;
        }
        // c [NOT] BETWEEN v AND v
        if (k >= 2 && keyword(k - 1, "BETWEEN"))
            return reference_ending_at(before_not(k - 2));
        if (k >= 4 && keyword(k - 1, "AND") && keyword(k - 3, "BETWEEN"))
            return reference_ending_at(before_not(k - 4));
        // c [NOT] IN (v, v, ...), c op ANY|SOME|ALL (v, v, ...)
        size_t j = k;
        while (j >= 2 && op(j - 1, ",") &&
               (tok(j - 2).kind == Token::String || tok(j - 2).kind == Token::Bind ||
                tok(j - 2).kind == Token::Number))
            j -= 2;
        if (j >= 3 && op(j - 1, "(") && keyword(j - 2, "IN"))
            return reference_ending_at(before_not(j - 3));
        if (j >= 4 && op(j - 1, "(") &&
            (keyword(j - 2, "ANY") || keyword(j - 2, "SOME") || keyword(j - 2, "ALL")) &&
            comparison(j - 3))
            return reference_ending_at(j - 4);
        return npos;
    }
    bool operator_joined(size_t k) const
    {
        return op(k, "||") || op(k, "+") || op(k, "-") || op(k, "*") || op(k, "/");
    }
    bool keyword(size_t k, const char* w) const
    {
        return k < at_.size() && tok(k).kind == Token::Word && word(k) == w;
    }
    // The token before a NOT at k, else k.
    size_t before_not(size_t k) const { return k >= 1 && keyword(k, "NOT") ? k - 1 : k; }

    std::string type_of(size_t first) const
    {
        std::string qualifier, column = word(first);
        if (op(first + 1, ".")) {
            qualifier = word(first);
            column = word(first + 2);
        }
        // The innermost query level around the reference that knows the name decides.
        const Source* best = nullptr;
        std::string type;
        for (const auto& src : sources_) {
            if (first < src.level_first || first > src.level_last)
                continue;
            if (!qualifier.empty() && src.alias != qualifier)
                continue;
            for (const ColumnType& c : src.columns)
                if (ascii_upper(c.name) == column || c.name == column)
                    if (!best || src.depth > best->depth) {
                        best = &src;
                        type = c.type;
                    }
        }
        return type;
    }

    // Each FROM item that names a table or view, and the target of UPDATE.
    void collect_sources()
    {
        for (size_t k = 0; k < at_.size(); ++k) {
            bool from = word(k) == "FROM" && tok(k).kind == Token::Word;
            bool update = k == 0 && word(k) == "UPDATE";
            // MERGE INTO target USING source: both seen from the whole statement.
            if (word(0) == "MERGE" && depth_[k] == 0 && (word(k) == "INTO" || word(k) == "USING")) {
                if (name(k + 1))
                    add_source(k + 1, 0, at_.size() - 1, 0);
                else if (op(k + 1, "("))
                    add_inline_view(k + 1, 0, at_.size() - 1, 0);
                continue;
            }
            if (!from && !update)
                continue;
            // Each level is walked whole: many of them take long.
            check_break();
            int d = depth_[k];
            // The level: back to its SELECT (or the statement's start), on to where it ends.
            size_t first = k, last = k;
            while (first > 0 && depth_[first - 1] >= d)
                --first;
            while (last + 1 < at_.size() && depth_[last + 1] >= d)
                ++last;
            size_t j = k + 1;
            while (j < at_.size() && depth_[j] >= d) {
                if (depth_[j] == d &&
                    (word(j) == "WHERE" || word(j) == "GROUP" || word(j) == "ORDER" ||
                     word(j) == "HAVING" || word(j) == "CONNECT" || word(j) == "START" ||
                     word(j) == "UNION" || word(j) == "MINUS" || word(j) == "INTERSECT" ||
                     word(j) == "SET"))
                    break;
                bool item_start = j == k + 1 || op(j - 1, ",") || word(j - 1) == "JOIN";
                if (depth_[j] == d && name(j) && item_start) {
                    add_source(j, first, last, d);
                    if (update)
                        break;
                } else if (depth_[j] == d && op(j, "(") && item_start) {
                    add_inline_view(j, first, last, d);
                }
                ++j;
            }
        }
        type_view_expressions();
    }

    // An inline view's columns that the engine declares no type for are typed by their select
    // items, once every level's sources are known.
    void type_view_expressions()
    {
        for (auto [source, open] : untyped_views_) {
            const int d = depth_[open] + 1;
            if (word(open + 1) != "SELECT")
                continue;
            std::vector<std::pair<size_t, size_t>> items;
            size_t start = open + 2;
            for (size_t j = start; j < at_.size() && depth_[j] >= d; ++j) {
                if (depth_[j] != d || !(op(j, ",") || word(j) == "FROM"))
                    continue;
                items.push_back({at_[start], at_[j]});
                start = j + 1;
                if (word(j) == "FROM")
                    break;
            }
            ColumnTypes& columns = sources_[source].columns;
            if (items.size() != columns.size())
                continue;
            std::vector<std::string> types = typed_items(items, true);
            for (size_t c = 0; c < columns.size(); ++c) {
                // A bind (with its alias) is text, as the client sends it.
                size_t i = static_cast<size_t>(
                    std::lower_bound(at_.begin(), at_.end(), items[c].first) - at_.begin());
                size_t j = static_cast<size_t>(
                    std::lower_bound(at_.begin(), at_.end(), items[c].second) - at_.begin());
                if (types[c].empty() && i < j && tok(i).kind == Token::Bind &&
                    (j == i + 1 || (j == i + 2 && name(i + 1)) ||
                     (j == i + 3 && word(i + 1) == "AS" && name(i + 2))))
                    types[c] = "VARCHAR2";
                if (columns[c].type.empty())
                    columns[c].type = types[c];
            }
        }
        untyped_views_.clear();
    }

    // An inline view "(select ...) alias": its columns' types are what the engine declares for
    // its select list.
    void add_inline_view(size_t open, size_t level_first, size_t level_last, int d)
    {
        size_t close = open + 1;
        while (close < at_.size() && depth_[close] > d)
            ++close;
        if (close >= at_.size() || !op(close, ")") || !name(close + 1))
            return;
        Rewritten body = rewrite(s_.text, s_.tokens, at_[open] + 1, at_[close], s_.conn->schema);
        if (body.error.code)
            return;
        Source src{word(close + 1), {}, level_first, level_last, d};
        std::string sql = "SELECT * FROM (" + body.sql + ")";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(s_.conn->db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const char* n = sqlite3_column_name(st, c);
                const char* t = sqlite3_column_decltype(st, c);
                src.columns.push_back({n ? n : "", ascii_upper(t ? t : "")});
            }
        }
        sqlite3_finalize(st);
        if (src.columns.empty())
            return;
        if (std::any_of(src.columns.begin(), src.columns.end(),
                        [](const ColumnType& c) { return c.type.empty(); }))
            untyped_views_.push_back({sources_.size(), open});
        sources_.push_back(std::move(src));
    }

    void add_source(size_t j, size_t level_first, size_t level_last, int d)
    {
        std::string schema = "main", table = word(j);
        size_t k = j;
        if (op(j + 1, ".") && name(j + 2)) {
            schema = table == s_.conn->schema ? "main" : table;
            table = word(j + 2);
            k = j + 2;
        }
        std::string alias = table;
        static const char* kNotAlias[] = {"WHERE", "JOIN",  "LEFT",    "RIGHT",  "INNER", "FULL",
                                          "CROSS", "ON",    "SET",     "GROUP",  "ORDER", "UNION",
                                          "MINUS", "START", "CONNECT", "HAVING", "USING"};
        // The statements MERGE is run as name their aliases after AS.
        if (word(k + 1) == "AS" && name(k + 2) && tok(k + 1).kind == Token::Word)
            ++k;
        if (name(k + 1)) {
            bool keyword = false;
            for (const char* w : kNotAlias)
                keyword = keyword || (tok(k + 1).kind == Token::Word && word(k + 1) == w);
            if (!keyword)
                alias = word(k + 1);
        }
        Source src{alias, {}, level_first, level_last, d};
        src.columns = s_.conn->schema_cache->columns(schema, table);
        if (std::any_of(src.columns.begin(), src.columns.end(),
                        [](const ColumnType& c) { return c.type.empty(); }))
            add_view_types(schema == "main" ? s_.conn->schema : schema, table, src.columns);
        if (!src.columns.empty())
            sources_.push_back(std::move(src));
    }

    // A view's expression columns have no type in the engine: the dictionary keeps the ones
    // they were given when the view was made.
    void add_view_types(const std::string& owner, const std::string& view, ColumnTypes& columns)
    {
        InternalScope internal(*s_.conn);
        SqliteQuery q(s_.conn->db, "SELECT column_name, data_type, data_length, data_precision, "
                                   "data_scale, char_length, char_used FROM " +
                                       kDict +
                                       ".dict_columns WHERE owner = ?1 AND "
                                       "table_name = ?2");
        q.bind(1, owner).bind(2, view);
        while (q.row()) {
            std::string type = q.text(1), length = q.text(2);
            bool has_precision = sqlite3_column_type(q.st, 3) != SQLITE_NULL;
            if (type == "NUMBER" && has_precision)
                type += "(" + q.text(3) + "," + q.text(4) + ")";
            else if (type == "FLOAT" && has_precision)
                type += "(" + q.text(3) + ")";
            else if (type == "VARCHAR2" || type == "CHAR")
                type += q.text(6) == "C" ? "(" + q.text(5) + " CHAR)" : "(" + length + ")";
            else if (type == "NVARCHAR2" || type == "NCHAR" || type == "RAW")
                type += "(" + (type == "RAW" ? length : q.text(5)) + ")";
            for (ColumnType& c : columns)
                if (c.type.empty() && c.name == q.text(0))
                    c.type = type;
        }
    }

    std::vector<Source> sources_;
    std::vector<std::pair<size_t, size_t>> untyped_views_; // a source and its view's "("
};

} // namespace

std::vector<std::string> select_item_types(OCIStmt& s,
                                           const std::vector<std::pair<size_t, size_t>>& items)
{
    return Comparisons(s).item_types(items);
}

std::vector<std::string> result_column_types(OCIStmt& s,
                                             const std::vector<std::pair<size_t, size_t>>& items,
                                             const std::vector<std::string>& names)
{
    return Comparisons(s).result_types(items, names);
}

std::vector<std::string> expression_types(OCIStmt& s,
                                          const std::vector<std::pair<size_t, size_t>>& ranges)
{
    return Comparisons(s).item_types(ranges, false);
}

size_t select_alias_in_where(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return static_cast<size_t>(-1);
    return Comparisons(s).alias_in_where();
}

std::vector<Wrap> date_comparisons(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    return Comparisons(s).find();
}

namespace {

// A word that may name VARIANCE, VAR_POP, VAR_SAMP, STDDEV..., CORR, COVAR_... or REGR_...: the
// cheap test that spares most statements the full scan.
bool may_name_spread(std::string_view text, const Token& t)
{
    auto starts = [&](std::string_view head) {
        if (t.len < head.size())
            return false;
        for (size_t i = 0; i < head.size(); ++i)
            if ((text[t.pos + i] | 0x20) != head[i])
                return false;
        return true;
    };
    return t.kind == Token::Word && (starts("var") || starts("stddev") || starts("corr") ||
                                     starts("covar") || starts("regr"));
}

} // namespace

std::set<size_t> number_terms(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    // Only SUM and AVG of a quotient use them.
    for (const Token& t : s.tokens) {
        std::string_view w = std::string_view(s.text).substr(t.pos, t.len);
        if (t.kind == Token::Word && w.size() == 3 &&
            (ascii_upper(w) == "SUM" || ascii_upper(w) == "AVG"))
            return Comparisons(s).number_terms();
    }
    return {};
}

std::set<size_t> varchar2_results(OCIStmt& s)
{
    // A view's query and CREATE TABLE ... AS SELECT keep the bounds of the query they hold.
    bool holds_query = s.info.cls == StmtClass::Ddl &&
                       (s.info.fn_code == kCreateTableCode || s.info.fn_code == kCreateViewCode);
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml && !holds_query)
        return {};
    for (const Token& t : s.tokens) {
        bool joins = t.kind == Token::Op && s.text.compare(t.pos, t.len, "||") == 0;
        std::string w = t.kind == Token::Word && t.len <= 14 ? token_word(s.text, t) : "";
        if (joins || w == "CONCAT" || w == "REPLACE" || w == "REGEXP_REPLACE")
            return Comparisons(s).varchar2_results();
    }
    return {};
}

ResolvedNames blank_padded_literals(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    return Comparisons(s).padded_literals();
}

std::vector<Wrap> typed_arguments(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    for (const Token& t : s.tokens)
        if (t.kind == Token::Word && t.len <= 8)
            if (reads_argument_type(token_word(s.text, t)))
                return Comparisons(s).typed_arguments();
    return {};
}

ResolvedNames binary_spread_calls(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    for (const Token& t : s.tokens)
        if (may_name_spread(s.text, t))
            return Comparisons(s).binary_spreads();
    return {};
}

} // namespace ocilite
