// Operators and functions over BINARY_DOUBLE and BINARY_FLOAT values work in the values' own
// precision (values/binary_arithmetic.h): each operand of + - * / that the statement shows to be
// of a binary type is marked with its type, and the functions over such arguments are called by
// their binary variants' names. Used by stmt_translate.
#include <set>
#include <string_view>

#include "statement_types.h"

namespace ocilite {

namespace {

// The functions with a binary variant, and how their arguments give its type.
enum class BinaryResult { OfFirst, Widest, DoubleOfAny };
struct BinaryFunction {
    const char* name;
    BinaryResult result;
};
constexpr BinaryFunction kBinaryFunctions[] = {
    {"ROUND", BinaryResult::OfFirst},     {"TRUNC", BinaryResult::OfFirst},
    {"FLOOR", BinaryResult::OfFirst},     {"CEIL", BinaryResult::OfFirst},
    {"ABS", BinaryResult::OfFirst},       {"SQRT", BinaryResult::OfFirst},
    {"MOD", BinaryResult::Widest},        {"REMAINDER", BinaryResult::Widest},
    {"POWER", BinaryResult::DoubleOfAny}, {"EXP", BinaryResult::DoubleOfAny},
    {"LN", BinaryResult::DoubleOfAny},
};

class BinaryOperations : StatementTypes {
public:
    using StatementTypes::StatementTypes;

    void find(std::vector<Wrap>& marks, ResolvedNames& calls)
    {
        collect_sources();
        std::set<std::pair<size_t, size_t>> marked;
        auto kind_of = [&](std::pair<size_t, size_t> range) {
            return range.first == npos || range.first > range.second
                       ? std::string()
                       : binary_type(expression_type(range.first, range.second), "");
        };
        for (size_t k = 0; k < at_.size(); ++k) {
            if (op(k, "+") || op(k, "-") || op(k, "*") || op(k, "/")) {
                if (k > 0 && op(k, "*") && (op(k - 1, ".") || op(k - 1, "(") || op(k - 1, ",")))
                    continue;
                const auto left = k > 0 && ends_operand(k - 1) ? operand_ending_at(k - 1)
                                                                : std::pair{npos, npos};
                const auto right = operand_starting_at(k + 1);
                const std::string left_kind = kind_of(left), right_kind = kind_of(right);
                const std::string kind = binary_type(left_kind, right_kind);
                if (kind.empty())
                    continue;
                // One marked operand makes the operation binary: a binary one rather than one
                // converted from text, and never the first factor of a product, whose call goes
                // inside what stands before it.
                const std::pair<size_t, size_t> candidates[] = {
                    right_kind.empty() ? std::pair{npos, npos} : right,
                    left_kind.empty() ? std::pair{npos, npos} : left, right, left};
                for (const auto& operand : candidates) {
                    if (first_factor(operand))
                        continue;
                    if (marked.insert(operand).second)
                        marks.push_back({at_[operand.first], at_[operand.second],
                                         "OCILITE_" + kind + "_OPERAND", {}, true});
                    break;
                }
                continue;
            }
            if (tok(k).kind != Token::Word || !op(k + 1, "(") || (k > 0 && op(k - 1, ".")))
                continue;
            const std::string w = word(k);
            for (const BinaryFunction& f : kBinaryFunctions)
                if (w == f.name)
                    if (std::string kind = call_kind(f.result, arguments(k + 1)); !kind.empty())
                        calls[at_[k]] = "OCILITE_" + kind + "_" + w;
        }
    }

private:
    std::string call_kind(BinaryResult result,
                          const std::vector<std::pair<size_t, size_t>>& args) const
    {
        std::string kind;
        for (size_t a = 0; a < args.size() && (a == 0 || result != BinaryResult::OfFirst); ++a)
            kind = binary_type(expression_type(args[a].first, args[a].second), kind);
        return result == BinaryResult::DoubleOfAny && !kind.empty() ? "BINARY_DOUBLE" : kind;
    }

    // Whether the operand [first, last] begins a chain of * and /.
    bool first_factor(std::pair<size_t, size_t> range) const
    {
        if (range.first == npos)
            return true;
        const bool before = range.first > 0 && (op(range.first - 1, "*") || op(range.first - 1, "/"));
        return !before && (op(range.second + 1, "*") || op(range.second + 1, "/"));
    }

    // Whether the token at k ends an operand, so that a sign after it joins two.
    bool ends_operand(size_t k) const
    {
        const Token::Kind kind = tok(k).kind;
        if (op(k, ")"))
            return true;
        if (kind == Token::Number || kind == Token::String || kind == Token::Bind ||
            kind == Token::Quoted)
            return true;
        if (kind != Token::Word)
            return false;
        static const std::set<std::string> kBefore = {
            "SELECT", "WHERE", "AND",  "OR",   "NOT",   "THEN",   "WHEN", "ELSE",  "IN",
            "BY",     "ON",    "SET",  "AS",   "CASE",  "VALUES", "HAVING", "RETURN", "LIKE",
            "IS",     "BETWEEN", "DISTINCT", "ALL", "ANY", "SOME", "PRIOR", "INTERVAL"};
        return !kBefore.count(word(k));
    }

    // The operand whose first token is first, as operand_ending_at.
    std::pair<size_t, size_t> operand_starting_at(size_t first) const
    {
        if (first >= at_.size() || op(first, ")") || op(first, ","))
            return {npos, npos};
        // A signed operand takes its sign along.
        if (op(first, "-") || op(first, "+")) {
            const auto signed_operand = operand_starting_at(first + 1);
            return signed_operand.first == npos ? signed_operand
                                                : std::pair{first, signed_operand.second};
        }
        if (op(first, "("))
            return {first, group_end(first) - 1};
        if (name(first) && op(first + 1, "("))
            return {first, group_end(first + 1) - 1};
        if (name(first) && op(first + 1, ".") && name(first + 2) && !op(first + 3, "("))
            return {first, first + 2};
        return {first, first};
    }
};

} // namespace

void binary_operations(OCIStmt& s, std::vector<Wrap>& marks, ResolvedNames& calls)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return;
    // Most statements hold no operator and none of the functions: they are spared the typing.
    for (const Token& t : s.tokens) {
        const std::string_view text = std::string_view(s.text).substr(t.pos, t.len);
        if (t.kind == Token::Op && text.size() == 1 && std::string_view("+-*/").find(text[0]) !=
                                                           std::string_view::npos)
            return BinaryOperations(s).find(marks, calls);
        if (t.kind == Token::Word && t.len <= 9)
            for (const BinaryFunction& f : kBinaryFunctions)
                if (token_word(s.text, t) == f.name)
                    return BinaryOperations(s).find(marks, calls);
    }
}

} // namespace ocilite
