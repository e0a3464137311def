// Text literals and CHAR binds compared with a CHAR column or with each other, padded with
// blanks as Oracle's blank-padded comparison reads them.
#include <algorithm>
#include <cstdlib>

#include "case_mapping.h"
#include "statement_types.h"

namespace ocilite {

namespace {

class PaddedLiterals : StatementTypes {
public:
    using StatementTypes::StatementTypes;

    // Text literals compared with blank-padded semantics, rewritten so that the engine's plain
    // comparison answers the same: a literal compared with a CHAR(n) column is padded (or cut
    // of its trailing blanks) to n characters, as the column's values are stored; of two
    // literals compared (both CHAR), the shorter is padded to the longer one.
    ResolvedNames padded_literals()
    {
        ResolvedNames out;
        for (size_t k = 0; k < at_.size(); ++k) {
            if (comparison(k) || keyword(k, "IN")) {
                pad_columns(k);
                continue;
            }
            if (assigned(k))
                continue;
            if (char_bind(k)) {
                pad_bind(k);
                continue;
            }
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
            if (col == npos)
                col = column_matched_with(k);
            if (col == npos || !bare_operand(k))
                continue;
            if (sources_.empty())
                collect_sources();
            if (const CharWidth w = char_width(type_of(col)); w.width)
                out[at_[k]] = quoted(blank_padded(literal_value(k), w.width, w.bytes));
        }
        return out;
    }

    // The column that a simple CASE or a DECODE matches against the literal at k: "CASE c WHEN
    // 'x' THEN", "DECODE(c, 'x', ...)" whose first search value is a literal too (the searches
    // take its type); or npos.
    size_t column_matched_with(size_t k) const
    {
        if (keyword(k - 1, "WHEN") && keyword(k + 1, "THEN")) {
            int nested = 0;
            for (size_t j = k - 1; j-- > 0 && depth_[j] >= depth_[k];) {
                if (depth_[j] != depth_[k])
                    continue;
                if (keyword(j, "END")) {
                    ++nested;
                } else if (keyword(j, "CASE") && nested-- == 0) {
                    size_t when = j + 1;
                    while (when < k && !(depth_[when] == depth_[k] && keyword(when, "WHEN")))
                        ++when;
                    return when > j + 1 && reference_ending_at(when - 1) == j + 1 ? j + 1 : npos;
                }
            }
            return npos;
        }
        if (k < 3 || !op(k - 1, ",") || depth_[k] < 1)
            return npos;
        size_t open = k - 1;
        while (open > 0 && depth_[open] >= depth_[k])
            --open;
        if (!op(open, "(") || !keyword(open - 1, "DECODE") || op(open - 2, "."))
            return npos;
        const auto args = arguments(open);
        size_t at = 0;
        while (at < args.size() && args[at].first != k)
            ++at;
        const bool search = at % 2 == 1 && at + (args.size() % 2 == 0 ? 1 : 0) < args.size();
        if (!search || args[at].second != k || args[1].first != args[1].second ||
            !plain_literal(args[1].first))
            return npos;
        return reference_ending_at(args[0].second) == args[0].first ? args[0].first : npos;
    }

    // The binds and columns padded as the values they meet: the engine's text of each, as it
    // pads it.
    std::vector<Wrap> bind_pads;

    // Two CHAR columns compared whose values are padded to other lengths (or one to bytes, one
    // to characters) are both padded to as many characters as either may hold.
    // "c IN (SELECT d FROM ...)" compares as "c = d" does.
    void pad_columns(size_t k)
    {
        if (k == 0)
            return;
        const size_t left = reference_ending_at(before_not(k - 1));
        size_t right = k + 1;
        if (keyword(k, "IN")) {
            if (!op(k + 1, "(") || !keyword(k + 2, "SELECT"))
                return;
            right = k + 3;
        }
        const size_t right_last = name(right) && op(right + 1, ".") ? right + 2 : right;
        if (keyword(k, "IN") && !keyword(right_last + 1, "FROM"))
            return;
        if (left == npos || reference_ending_at(right_last) != right ||
            (left > 0 && (operator_joined(left - 1) || keyword(left - 1, "PRIOR"))) ||
            operator_joined(right_last + 1) || op(right_last + 1, "(") || set_item(k))
            return;
        if (sources_.empty())
            collect_sources();
        const CharWidth a = char_width(type_of(left)), b = char_width(type_of(right));
        if (!a.width || !b.width || (a.width == b.width && a.bytes == b.bytes))
            return;
        const std::string width = ", " + std::to_string(std::max(a.width, b.width)) + ", 0";
        const size_t left_last = left + (op(left + 1, ".") ? 2 : 0);
        bind_pads.push_back({at_[left], at_[left_last], "OCILITE_BLANK_PADDED", width, true});
        bind_pads.push_back({at_[right], at_[right_last], "OCILITE_BLANK_PADDED", width, true});
    }

    // Whether the value at k is what UPDATE ... SET (or MERGE's) gives a column: a store, which
    // the column's own rule pads and measures, not a comparison.
    bool assigned(size_t k) const
    {
        if (k < 3 || !op(k - 1, "=") || (k + 1 < at_.size() && !ends_assignment(k + 1)))
            return false;
        const size_t first = reference_ending_at(k - 2);
        if (first == npos || first == 0 || depth_[first] != 0)
            return false;
        if (!op(first - 1, ","))
            return keyword(first - 1, "SET") && keyword(first - 2, "UPDATE");
        for (size_t j = first - 1; j-- > 0;)
            if (depth_[j] == 0 && keyword(j, "SET"))
                return j > 0 && keyword(j - 1, "UPDATE");
            else if (depth_[j] == 0 &&
                     (keyword(j, "WHERE") || keyword(j, "WHEN") || keyword(j, "SELECT")))
                return false;
        return false;
    }

    // Whether the "=" at k assigns a column in UPDATE's (or MERGE's) SET.
    bool set_item(size_t k) const
    {
        if (depth_[k] != 0)
            return false;
        for (size_t j = k; j-- > 0;) {
            if (depth_[j] != 0)
                continue;
            if (keyword(j, "SET"))
                return true;
            if (keyword(j, "WHERE") || keyword(j, "WHEN") || keyword(j, "SELECT") ||
                keyword(j, "ON") || keyword(j, "DELETE"))
                return false;
        }
        return false;
    }

    // Whether the token at k closes a SET assignment's value.
    bool ends_assignment(size_t k) const
    {
        return op(k, ",") || keyword(k, "WHERE") || keyword(k, "WHEN") ||
               keyword(k, "DELETE") || keyword(k, "RETURNING") || keyword(k, "RETURN") ||
               keyword(k, "LOG");
    }

    bool char_bind(size_t k) const
    {
        return tok(k).kind == Token::Bind && bind_type_at(s_, at_[k]) == "CHAR";
    }

    // A bind the client bound as CHAR meets a CHAR column as a literal does, and a literal (CHAR
    // too) at the literal's length; a VARCHAR2 bind or column keeps the plain comparison.
    void pad_bind(size_t k)
    {
        CharWidth w;
        if (comparison(k + 1) && plain_literal(k + 2) && stands_alone(k, k + 2))
            w.width = utf8_characters(literal_value(k + 2));
        else if (k >= 2 && comparison(k - 1) && plain_literal(k - 2) && stands_alone(k - 2, k))
            w.width = utf8_characters(literal_value(k - 2));
        else if (size_t col = column_compared_with(k); col != npos && bare_operand(k)) {
            if (sources_.empty())
                collect_sources();
            w = char_width(type_of(col));
        }
        if (w.width)
            bind_pads.push_back({at_[k], at_[k], "OCILITE_BLANK_PADDED",
                                 ", " + std::to_string(w.width) + (w.bytes ? ", 1" : ", 0"),
                                 true});
    }

    static std::string quoted(const std::string& v)
    {
        std::string q = "'";
        for (char ch : v)
            q += ch == '\'' ? std::string("''") : std::string(1, ch);
        return q + "'";
    }

    // v with blanks added up to width characters (bytes, for a column of byte length), or its
    // trailing blanks past width cut.
    static std::string blank_padded(std::string v, size_t width, bool bytes = false)
    {
        size_t n = bytes ? v.size() : utf8_characters(v);
        if (n < width)
            return v.append(width - n, ' ');
        while (n > width && !v.empty() && v.back() == ' ') {
            v.pop_back();
            --n;
        }
        return v;
    }

    // The length of a CHAR or NCHAR column's type and whether it counts bytes; a width of 0 for
    // any other type. A CHAR of character length is stored as "CHAR CHAR(n)".
    struct CharWidth {
        size_t width = 0;
        bool bytes = false;
    };
    static CharWidth char_width(const std::string& type)
    {
        constexpr std::string_view kCharacterLength = "CHAR CHAR(";
        if (type.rfind(kCharacterLength, 0) == 0)
            return {std::strtoul(type.c_str() + kCharacterLength.size(), nullptr, 10), false};
        size_t head = type.rfind("NCHAR", 0) == 0 ? 5 : type.rfind("CHAR", 0) == 0 ? 4 : 0;
        if (!head || (type.size() > head && type[head] != '('))
            return {};
        const size_t width =
            type.size() > head ? std::strtoul(type.c_str() + head + 1, nullptr, 10) : 1;
        return {width, type[0] != 'N'};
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
};

} // namespace

ResolvedNames blank_padded_literals(OCIStmt& s, std::vector<Wrap>& bind_pads)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    PaddedLiterals pass(s);
    ResolvedNames literals = pass.padded_literals();
    for (Wrap& w : pass.bind_pads)
        bind_pads.push_back(std::move(w));
    return literals;
}

} // namespace ocilite
