// A name in a WHERE clause that only a select-list alias of its own query gives, which the
// server refuses (ORA-00904): it resolves WHERE before the select list.
#include <set>

#include "statement_types.h"

namespace ocilite {

namespace {

const std::set<std::string> kIntervalUnitWords = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};

class AliasInWhere : StatementTypes {
public:
    using StatementTypes::StatementTypes;

    // The word at k is a unit of an INTERVAL literal ('2' DAY, '1-2' YEAR TO MONTH, '3' DAY(3)
    // TO SECOND), never a name.
    bool interval_unit(size_t k) const
    {
        if (!kIntervalUnitWords.count(word(k)))
            return false;
        size_t j = k;
        if (j >= 2 && word(j - 1) == "TO") {
            j -= 2;
            if (j >= 3 && op(j, ")") && op(j - 2, "("))
                j -= 3;
            if (!kIntervalUnitWords.count(word(j)))
                return false;
        }
        return j >= 2 && tok(j - 1).kind == Token::String && word(j - 2) == "INTERVAL";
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
            // SELECT DISTINCT x: x is the first item, not DISTINCT's alias.
            if (word(item) == "DISTINCT" || word(item) == "UNIQUE" || word(item) == "ALL")
                j = ++item;
            for (; j < at_.size() && depth_[j] >= d; ++j) {
                if (depth_[j] != d || !(op(j, ",") || word(j) == "FROM"))
                    continue;
                if (j > item + 1 && tok(j - 1).kind == Token::Word && word(j - 1) != "END" &&
                    !interval_unit(j - 1) &&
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
                    !interval_unit(w) &&
                    !op(w + 1, ".") && !op(w + 1, "(") && type_of(w).empty())
                    return at_[w];
            }
        }
        return npos;
    }
};

} // namespace

size_t select_alias_in_where(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return static_cast<size_t>(-1);
    return AliasInWhere(s).alias_in_where();
}

} // namespace ocilite
