// Text compared with a DATE or TIMESTAMP column ("hiredate > '1981-01-01'", BETWEEN, IN lists,
// binds) is converted to the column's type first, as the server converts it: by the session's
// format, with its ORA error on a mismatch (text meeting numbers: implicit_conversions.cpp).
// A function reads a WITH LOCAL TIME ZONE column in the session's zone. Used by stmt_translate.
#include <set>

#include "datetime.h"
#include "statement_types.h"
#include "time_zone.h"

namespace ocilite {

namespace {

class DateComparisons : StatementTypes {
public:
    using StatementTypes::StatementTypes;

    std::vector<Wrap> find()
    {
        // The sources are read at the first column that needs its type: a deep nest of inline
        // views costs each reading its depth squared, and most statements compare no column.
        std::vector<Wrap> wraps;
        // The assignments of UPDATE ... SET are stores, which column_targets() converts.
        size_t set = npos, set_end = npos;
        for (size_t k = 0; k < at_.size() && word(0) == "UPDATE"; ++k)
            if (depth_[k] == 0 && word(k) == "SET")
                set = k;
            else if (depth_[k] == 0 && word(k) == "WHERE" && set != npos)
                set_end = k;
        for (size_t k = 0; k < at_.size(); ++k) {
            const Token& t = tok(k);
            if (t.kind != Token::String && t.kind != Token::Bind)
                continue;
            if (set != npos && k > set && k < set_end && depth_[k] == 0)
                continue;
            // The text of a DATE, TIMESTAMP or INTERVAL literal is no text but the value's own.
            if (k > 0 && tok(k - 1).kind == Token::Word &&
                (word(k - 1) == "DATE" || word(k - 1) == "TIMESTAMP" || word(k - 1) == "INTERVAL"))
                continue;
            // A bind bound as a date is one already.
            if (t.kind == Token::Bind && bind_type_at(s_, at_[k]) == "DATE")
                continue;
            size_t col = column_compared_with(k);
            if (col == npos)
                continue;
            if (sources_.empty())
                collect_sources();
            std::string type = type_of(col);
            ZoneKeeping zone = zone_keeping(type);
            const char* fn = type.rfind("DATE", 0) == 0        ? "OCILITE_DATE_TEXT"
                             : zone == ZoneKeeping::Zoned      ? "OCILITE_ZONED_VALUE"
                             : zone == ZoneKeeping::Local      ? "OCILITE_LOCAL_ZONE_VALUE"
                             : type.rfind("TIMESTAMP", 0) == 0 ? "OCILITE_TIMESTAMP_TEXT"
                                                               : nullptr;
            if (fn)
                wraps.push_back({at_[k], at_[k], fn, {}, true});
        }
        // A function reads a WITH LOCAL TIME ZONE column in the session's zone, as a fetch
        // shows it; the column keeps the database's.
        for (size_t k = 1; k < at_.size(); ++k) {
            if (!(op(k - 1, "(") || op(k - 1, ",") || word(k - 1) == "FROM") || depth_[k] == 0)
                continue;
            const size_t last = name(k) && op(k + 1, ".") ? k + 2 : k;
            if (reference_ending_at(last) != k || op(last + 1, ".") ||
                !(op(last + 1, ")") || op(last + 1, ",") || word(last + 1) == "AS"))
                continue;
            size_t open = k - 1;
            while (open > 0 && !(op(open, "(") && depth_[open] == depth_[k] - 1))
                --open;
            // A WITH query's list of its columns' names reads none.
            if (open > 0 && word(group_end(open)) == "AS" && op(group_end(open) + 1, "("))
                continue;
            if (open == 0 || tok(open - 1).kind != Token::Word || word(open - 1) == "IN" ||
                (word(k - 1) == "FROM" && word(open - 1) != "EXTRACT") ||
                (word(last + 1) == "AS" && word(open - 1) != "CAST"))
                continue;
            if (sources_.empty())
                collect_sources();
            const std::string type = type_of(k);
            const bool shown = word(open - 1) == "TO_CHAR" && op(k - 1, "(") &&
                               type.rfind("TIMESTAMP", 0) == 0;
            // TO_CHAR with a model shows the session's zone for TZR and TZH:TZM.
            const bool model = shown && op(last + 1, ",");
            if (model)
                fraction_model(open, type, wraps);
            // One that NVL, DECODE and their kind pass on keeps the zone too: the result may be
            // a value with a zone, and a local one is read in the session's zone once only.
            static const std::set<std::string> kPassing = {"NVL",      "NVL2",     "COALESCE",
                                                           "DECODE",   "GREATEST", "LEAST",
                                                           "NULLIF"};
            if (zone_keeping(type) == ZoneKeeping::Local)
                wraps.push_back({at_[k], at_[last], "OCILITE_SESSION_ZONE_READ",
                                 model || kPassing.count(word(open - 1)) ? ", 1" : "", true});
            if (shown && op(last + 1, ")"))
                default_fraction(k, last, type, wraps);
        }
        return wraps;
    }

private:
    // TO_CHAR of a TIMESTAMP column [k, last] with a zone and without a model writes it by the
    // session's format, whose FF without digits shows the digits the column declares, as a
    // fetch does.
    void default_fraction(size_t k, size_t last, const std::string& type,
                          std::vector<Wrap>& wraps) const
    {
        const int digits = declared_fraction(type);
        const ZoneKeeping zone = zone_keeping(type);
        // One without a zone is written by the conversions' own call (implicit_conversions.cpp).
        if (digits == 6 || zone == ZoneKeeping::None)
            return;
        const bool zoned = zone == ZoneKeeping::Zoned;
        wraps.push_back({at_[k], at_[last], "",
                         ", OCILITE_FRACTION_FORMAT(" + std::to_string(digits) +
                             (zoned ? ", 1)" : ", 0)"),
                         true, true});
    }

    // TO_CHAR of a TIMESTAMP column whose call opens at open, with a model: FF without digits
    // in it shows the digits the column declares.
    void fraction_model(size_t open, const std::string& type, std::vector<Wrap>& wraps) const
    {
        const int digits = declared_fraction(type);
        const std::vector<std::pair<size_t, size_t>> args = arguments(open);
        if (digits == 6 || args.size() < 2 || args.size() > 3)
            return;
        wraps.push_back({at_[args[1].first], at_[args[1].second],
                         "OCILITE_FRACTION_MODEL(" + std::to_string(digits) + ", ", ")", true, true});
    }
};

} // namespace

std::vector<Wrap> date_comparisons(OCIStmt& s)
{
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    return DateComparisons(s).find();
}

} // namespace ocilite
