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
            if (col == npos || !bare_operand(k))
                continue;
            if (sources_.empty())
                collect_sources();
            if (const CharWidth w = char_width(type_of(col)); w.width)
                out[at_[k]] = quoted(blank_padded(literal_value(k), w.width, w.bytes));
        }
        return out;
    }

    // The binds padded as the values they meet: the engine's text of each, as it pads it.
    std::vector<Wrap> bind_pads;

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
        size_t width = 0;
        if (comparison(k + 1) && plain_literal(k + 2) && stands_alone(k, k + 2))
            width = utf8_characters(literal_value(k + 2));
        else if (k >= 2 && comparison(k - 1) && plain_literal(k - 2) && stands_alone(k - 2, k))
            width = utf8_characters(literal_value(k - 2));
        else if (size_t col = column_compared_with(k); col != npos && bare_operand(k)) {
            if (sources_.empty())
                collect_sources();
            width = char_width(type_of(col)).width;
        }
        if (width)
            bind_pads.push_back(
                {at_[k], at_[k], "OCILITE_BLANK_PADDED", ", " + std::to_string(width), true});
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
