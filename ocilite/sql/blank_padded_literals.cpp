// Text literals compared with a CHAR column or with each other, padded with blanks as Oracle's
// blank-padded comparison reads them.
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
};

} // namespace

ResolvedNames blank_padded_literals(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    return PaddedLiterals(s).padded_literals();
}

} // namespace ocilite
