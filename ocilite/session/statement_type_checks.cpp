// Refusals by the types of a statement's expressions, which the engine would not make: a date
// cast to a number, and CASE or COALESCE results of different kinds (ORA-00932).
#include "statement_steps.h"

#include <optional>
#include <string_view>
#include <utility>

#include "significant_tokens.h"

namespace ocilite {

namespace {

// The kind the server names a type by in ORA-00932: CHAR, NUMBER, DATE or TIMESTAMP; empty when
// the type is unknown or another.
std::string type_family(const std::string& type)
{
    // Matching by prefix lets a precision or suffix through, so VARCHAR2(10) is CHAR. INTEGER is
    // spelled out in full because a shorter INT would also take in INTERVAL types.
    for (const char* family : {"NUMBER", "FLOAT", "BINARY", "INTEGER"})
        if (type.rfind(family, 0) == 0)
            return "NUMBER";
    for (const char* family : {"VARCHAR", "CHAR", "NVARCHAR", "NCHAR"})
        if (type.rfind(family, 0) == 0)
            return "CHAR";
    if (type.rfind("DATE", 0) == 0)
        return "DATE";
    // Timestamps with a time zone get no family, so branch_type_mismatch passes over them instead
    // of refusing them.
    return type.rfind("TIMESTAMP", 0) == 0 && type.find("ZONE") == std::string::npos
               ? "TIMESTAMP"
               : std::string();
}

} // namespace

// The index returned counts significant tokens, not entries of s.tokens; check_values maps it back
// through significant_indices to place the error.
std::optional<std::pair<size_t, std::string>> datetime_cast_to_number(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return std::nullopt;
    SignificantTokens w(s);
    for (size_t k = 0; k + 1 < w.sig.size(); ++k) {
        if (!w.is_word(k, "CAST") || !w.op(k + 1, '('))
            continue;
        const size_t close = w.match(k + 1);
        const size_t as = w.last_top_word(k + 2, close, "AS");
        const std::string target = w.word(as + 1);
        // Only the first word after AS is compared, so NUMBER(5) matches like NUMBER. A cast with
        // nothing before AS or no type after it is passed over.
        if (as + 1 >= close || as == k + 2 ||
            !(target == "NUMBER" || target == "INTEGER" || target == "INT" || target == "DECIMAL" ||
              target == "NUMERIC" || target == "SMALLINT" || target == "FLOAT"))
            continue;
        std::string type = select_item_types(s, {{w.sig[k + 2], w.sig[as]}})[0];
        if (type.rfind("DATE", 0) != 0 && type.rfind("TIMESTAMP", 0) != 0)
            continue;
        // The server names the type without its precision.
        if (size_t open = type.find('('); open != std::string::npos)
            type.erase(open, type.find(')', open) - open + 1);
        return std::make_pair(k, type);
    }
    return std::nullopt;
}

// Returns the first significant token of the result that disagrees, with the message's detail.
// Only results whose type is certain are compared, so a doubtful one never fails the statement.
std::optional<std::pair<size_t, std::string>> branch_type_mismatch(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return std::nullopt;
    SignificantTokens w(s);
    for (size_t k = 0; k + 1 < w.sig.size(); ++k) {
        const bool coalesce = w.is_word(k, "COALESCE") && w.op(k + 1, '(');
        if (!coalesce && !w.is_word(k, "CASE"))
            continue;
        // Each result as [first, end) of the significant tokens.
        std::vector<std::pair<size_t, size_t>> results;
        // For CASE, a start at the end of the tokens means that no result is open.
        size_t start = coalesce ? k + 2 : w.sig.size();
        int depth = 0;
        for (size_t j = k + (coalesce ? 2 : 1); j < w.sig.size(); ++j) {
            // Taken before depth changes, so COALESCE's own closing parenthesis, which brings
            // depth to -1, still ends the last argument.
            const bool top = depth == 0;
            depth += w.op(j, '(') ? 1 : w.op(j, ')') ? -1 : 0;
            if (coalesce && (depth < 0 || (top && w.op(j, ',')))) {
                results.emplace_back(start, j);
                start = j + 1;
                if (depth < 0)
                    break;
                continue;
            }
            if (coalesce || !top)
                continue;
            if (w.is_word(j, "CASE"))
                break; // a nested CASE is read on its own
            // In CASE WHEN x THEN 1 ELSE 'a' END, ELSE closes the result 1 and opens the next,
            // which END closes.
            const bool ends = w.is_word(j, "WHEN") || w.is_word(j, "ELSE") || w.is_word(j, "END");
            if (ends && start < j)
                results.emplace_back(start, j);
            // Without this reset, the condition after a WHEN would be collected as part of a
            // result.
            if (ends)
                start = w.sig.size();
            if (w.is_word(j, "THEN") || w.is_word(j, "ELSE"))
                start = j + 1;
            if (w.is_word(j, "END"))
                break;
        }
        std::string expected;
        for (auto [first, end] : results) {
            const Token& t = w.token(first);
            // A result is one token or a qualified name such as t.c; calls and arithmetic are left
            // unchecked.
            const bool single = end == first + 1 || (end == first + 3 && w.op(first + 1, '.'));
            const bool plain =
                t.kind == Token::String || t.kind == Token::Number ||
                ((t.kind == Token::Word || t.kind == Token::Quoted) && !w.is_word(first, "NULL"));
            if (!single || !plain)
                continue;
            // '' is NULL, but a character one.
            const std::string_view text = std::string_view(s.text).substr(t.pos, t.len);
            const bool empty = t.kind == Token::String && end == first + 1 &&
                               (text == "''" || text == "N''" || text == "n''");
            // The range ends just past the result's last token, which keeps out any insignificant
            // tokens before the next one.
            const std::string family =
                empty ? std::string("CHAR")
                      : type_family(select_item_types(s, {{w.sig[first], w.sig[end - 1] + 1}})[0]);
            if (family.empty())
                continue;
            // The first result with a known family sets what the others must match: 1 and then 'x'
            // gives "expected NUMBER got CHAR", placed at 'x'.
            if (expected.empty())
                expected = family;
            else if (family != expected)
                return std::make_pair(first, ": expected " + expected + " got " + family);
        }
    }
    return std::nullopt;
}

} // namespace ocilite
