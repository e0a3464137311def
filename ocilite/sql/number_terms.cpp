// A parenthesised sum or difference of NUMBER columns and number literals is known to be no
// date arithmetic. Only SUM and AVG of a quotient ask.
#include "ascii.h"
#include "statement_types.h"

namespace ocilite {

namespace {

class NumberTerms : StatementTypes {
public:
    using StatementTypes::StatementTypes;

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
};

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
            return NumberTerms(s).number_terms();
    }
    return {};
}

} // namespace ocilite
