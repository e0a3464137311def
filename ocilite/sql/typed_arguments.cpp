// The arguments of DUMP, VSIZE, ORA_HASH, REVERSE and LENGTH marked with the Oracle type the
// statement gives them, whose answer depends on it.
#include <algorithm>

#include "statement_types.h"
#include "typed_values.h"

namespace ocilite {

namespace {

// The functions whose answer depends on their first argument's Oracle type.
bool reads_argument_type(const std::string& w)
{
    return w == "DUMP" || w == "VSIZE" || w == "ORA_HASH" || w == "REVERSE" || w == "LENGTH";
}

class TypedArguments : StatementTypes {
public:
    using StatementTypes::StatementTypes;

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
            const bool stored_form = word(k) == "DUMP" || word(k) == "VSIZE";
            if (int type = argument_type(first, last - 1, stored_form))
                wraps.push_back({at_[first], at_[last - 1], "OCILITE_TYPED",
                                 ", " + std::to_string(type), !date_literal});
        }
        return wraps;
    }

    // The type code of the expression at [first, last], or 0 when it does not tell.
    int argument_type(size_t first, size_t last, bool stored_form)
    {
        // N'...' is national text, whose literal's form is not shown.
        if (first == last && tok(first).kind == Token::String)
            return stored_form && ascii_upper(s_.text.substr(tok(first).pos, 1)) == "N"
                       ? kTypeUnshown
                       : kTypeChar;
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
        // National text and intervals made by an expression have forms of their own, which
        // their text does not show.
        if (reference_ending_at(last) != first) {
            if (!stored_form)
                return 0;
            if (sources_.empty())
                collect_sources();
            const int code = declared_type_code(expression_type(first, last));
            const bool text = code == kTypeVarchar || code == kTypeChar || code == kTypeUnshown;
            return code == kTypeNationalVarchar || code == kTypeNationalChar ||
                           code == kTypeIntervalYearToMonth ||
                           code == kTypeIntervalDayToSecond || (text && national(first, last))
                       ? kTypeUnshown
                       : 0;
        }
        if (sources_.empty())
            collect_sources();
        std::string type = type_of(first);
        return type.empty() ? 0 : declared_type_code(type);
    }

    // Whether national text takes part in [first, last]: an N'...' literal, a call that makes
    // some, or a national column.
    bool national(size_t first, size_t last)
    {
        for (size_t k = first; k <= last; ++k) {
            if (tok(k).kind == Token::String && ascii_upper(s_.text.substr(tok(k).pos, 1)) == "N")
                return true;
            if (!name(k) || op(k + 1, "."))
                continue;
            const std::string w = word(k);
            if (op(k + 1, "(") && (w == "TO_NCHAR" || w == "NCHR" || w == "UNISTR"))
                return true;
            const size_t ref = reference_ending_at(k);
            const int code = ref == npos ? 0 : declared_type_code(type_of(ref));
            if (code == kTypeNationalVarchar || code == kTypeNationalChar)
                return true;
        }
        return false;
    }
};

} // namespace

std::vector<Wrap> typed_arguments(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    for (const Token& t : s.tokens)
        if (t.kind == Token::Word && t.len <= 8)
            if (reads_argument_type(token_word(s.text, t)))
                return TypedArguments(s).typed_arguments();
    return {};
}

} // namespace ocilite
