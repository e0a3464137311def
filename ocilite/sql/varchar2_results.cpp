// The concatenations and text calls whose result the statement shows to be a VARCHAR2 (no
// operand a LOB), which Oracle bounds to 4000 bytes.
#include <set>

#include "statement_types.h"
#include "typed_values.h"

namespace ocilite {

namespace {

class Varchar2Results : StatementTypes {
public:
    using StatementTypes::StatementTypes;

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
            // The types DUMP alone tells apart are kept as the ones it does not show.
            return type_of(first).empty() || code == kTypeClob || code == kTypeUnshown ||
                   code == kTypeNationalVarchar || code == kTypeNationalChar ||
                   code == kTypeIntervalYearToMonth || code == kTypeIntervalDayToSecond;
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
};

} // namespace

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
            return Varchar2Results(s).varchar2_results();
    }
    return {};
}

} // namespace ocilite
