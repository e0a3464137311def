// VARIANCE, STDDEV and their forms over BINARY_DOUBLE or BINARY_FLOAT columns take their
// double-arithmetic variants, as the server computes them in the column's type.
#include "binary_spreads.h"
#include "statement_types.h"

namespace ocilite {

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

class BinarySpreads : StatementTypes {
public:
    using StatementTypes::StatementTypes;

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
};

} // namespace

ResolvedNames binary_spread_calls(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    for (const Token& t : s.tokens)
        if (may_name_spread(s.text, t))
            return BinarySpreads(s).binary_spreads();
    return {};
}

} // namespace ocilite
