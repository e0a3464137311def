// The one rule for values of different types that meet. Each meeting place is found in the
// statement's tokens with its operands, the operands are typed together (expression_types), and
// the rule of the place decides: a comparison reads its text operands as numbers when any operand
// is a number, and as dates by the session's format when one is a date; DECODE, NVL, GREATEST and
// LEAST follow the type of the argument that leads; a numeric parameter reads text as a number; a
// concatenation, LIKE and a character function write a date as text by the session's format; a
// number never meets a date (ORA-00932), a simple CASE takes no other type than its operand's,
// and the columns of set operators keep one type each (ORA-01790). A bind takes part as the type
// the client bound it as, as a literal of that type would; one not bound yet counts as text,
// which a number reads as it reads a text literal.
#include "implicit_conversions.h"

#include <algorithm>
#include <map>
#include <set>

#include "datetime.h"
#include "depth_walk.h"
#include "statement.h"
#include "translate_pass.h"

namespace ocilite {
namespace {

// A value WITH LOCAL TIME ZONE as text: its time in the session's zone, by TO_CHAR (the
// wrap closes the inner call).
const char* const kLocalText = "TO_CHAR(OCILITE_SESSION_ZONE_READ";

// A value WITH LOCAL TIME ZONE among values WITH TIME ZONE: one of theirs, at its time in the
// session's zone (the wrap gives the second argument).
const char* const kZonedRead = "OCILITE_SESSION_ZONE_READ";

enum class TypeGroup { Unknown, Number, Text, Date, Timestamp, Rowid, Raw, Bind };

// The name ORA-00932 gives a family.
const char* group_name(TypeGroup f)
{
    switch (f) {
    case TypeGroup::Number:
        return "NUMBER";
    case TypeGroup::Date:
        return "DATE";
    case TypeGroup::Timestamp:
        return "TIMESTAMP";
    case TypeGroup::Rowid:
        return "ROWID";
    default:
        return "CHAR";
    }
}

TypeGroup group_of(const std::string& type)
{
    auto head = [&](const char* h) {
        size_t n = std::char_traits<char>::length(h);
        return type.compare(0, n, h) == 0 && (type.size() == n || type[n] == '(' || type[n] == ' ');
    };
    for (const char* n : {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "FLOAT",
                          "REAL", "DOUBLE PRECISION", "BINARY_DOUBLE", "BINARY_FLOAT"})
        if (head(n))
            return TypeGroup::Number;
    for (const char* t : {"VARCHAR2", "VARCHAR", "CHAR", "NCHAR", "NVARCHAR2", "CLOB", "NCLOB"})
        if (head(t))
            return TypeGroup::Text;
    if (head("DATE"))
        return TypeGroup::Date;
    if (head("TIMESTAMP") && type.find("ZONE") == std::string::npos)
        return TypeGroup::Timestamp;
    if (head("ROWID"))
        return TypeGroup::Rowid;
    if (head("RAW"))
        return TypeGroup::Raw;
    return TypeGroup::Unknown;
}

bool dated(TypeGroup f)
{
    return f == TypeGroup::Date || f == TypeGroup::Timestamp;
}

bool textual(TypeGroup f)
{
    return f == TypeGroup::Text || f == TypeGroup::Bind;
}

// The parameters a function reads as numbers, by their places.
const std::map<std::string, std::vector<size_t>> kNumberParameters = {
    {"SUBSTR", {1, 2}}, {"SUBSTRB", {1, 2}},  {"INSTR", {2, 3}},           {"INSTRB", {2, 3}},
    {"LPAD", {1}},      {"RPAD", {1}},        {"MOD", {0, 1}},             {"POWER", {0, 1}},
    {"ABS", {0}},       {"SIGN", {0}},        {"CEIL", {0}},               {"FLOOR", {0}},
    {"SQRT", {0}},      {"EXP", {0}},         {"LN", {0}},                 {"LOG", {0, 1}},
    {"CHR", {0}},       {"ADD_MONTHS", {1}},  {"NUMTOYMINTERVAL", {0}},    {"NUMTODSINTERVAL", {0}},
    {"BITAND", {0, 1}}, {"REMAINDER", {0, 1}}};

// The parameters a function reads as text, by their places.
const std::map<std::string, std::vector<size_t>> kTextParameters = {
    {"UPPER", {0}},     {"LOWER", {0}},   {"INITCAP", {0}}, {"LENGTH", {0}},
    {"LENGTHB", {0}},   {"LTRIM", {0}},   {"RTRIM", {0}},   {"TRIM", {0}},
    {"CONCAT", {0, 1}}, {"SUBSTR", {0}},  {"SUBSTRB", {0}}, {"INSTR", {0, 1}},
    {"INSTRB", {0, 1}}, {"LPAD", {0, 2}}, {"RPAD", {0, 2}}, {"REPLACE", {0, 1, 2}},
    {"TRANSLATE", {0, 1, 2}}, {"ASCII", {0}}, {"LENGTHC", {0}}, {"NLS_UPPER", {0}},
    {"NLS_LOWER", {0}}, {"NLS_INITCAP", {0}}, {"SOUNDEX", {0}}, {"REGEXP_LIKE", {0}},
    {"REGEXP_SUBSTR", {0}}, {"REGEXP_INSTR", {0}}, {"REGEXP_REPLACE", {0, 2}},
    {"REGEXP_COUNT", {0}}};

// Words that end an operand of a comparison.
const std::set<std::string> kOperandEnds = {
    "SELECT", "FROM",  "WHERE",  "AND",    "OR",        "NOT",   "ON",      "WHEN",     "THEN",
    "ELSE",   "END",   "AS",     "BY",     "SET",       "VALUES", "IN",     "LIKE",     "IS",
    "BETWEEN", "CASE", "ESCAPE", "UNION",  "INTERSECT", "MINUS", "EXCEPT",  "HAVING",   "GROUP",
    "ORDER",  "INTO",  "RETURNING", "PRIOR", "START",   "CONNECT", "USING", "JOIN",     "ALL",
    "ANY",    "SOME",  "EXISTS", "LIKEC",  "LIKE2",     "LIKE4", "FETCH",   "OFFSET",   "FOR",
    "WITH",   "DISTINCT", "UNIQUE", "NULLS", "ASC",     "DESC",  "OVER",    "PARTITION", "KEEP",
    "WITHIN", "NOCYCLE", "SIBLINGS", "DELETE", "UPDATE", "INSERT", "MERGE",  "MATCHED",  "LOG"};

enum class Rule {
    Compare,        // any number makes the text numbers
    Leading,        // the first operand's type leads the others
    Results,        // DECODE's results: the first leads, and a NULL first makes them text
    NumberArgument, // the one operand is read as a number
    TextArgument,   // each operand is read as text (a character function, LIKE, CAST)
    Concatenation,  // the same, where the concatenation writes a number's text itself
    ModelessText,   // TO_CHAR without a model: the operand's own text, whichever its type
    SimpleCase,     // the operand and its WHEN values share one type
    SetColumn,      // the same column of each branch of a set operator
    ListedText,     // the value SYS_CONNECT_BY_PATH or LISTAGG lists: a date by its format, a
                    // binary number in its scientific form
    Total,          // what SUM or AVG adds: text is read as a number, never as an interval
    DateText,       // text a date function takes is read by the session's date format
    TimestampText,  // the same by the session's timestamp format
    ModelledText,   // TO_CHAR with a model: text is read as the number the model writes
    CaseResults,    // the results of a CASE: WITH TIME ZONE among them makes the local ones zoned
};

struct Range {
    size_t first, last; // significant indices, inclusive
};

struct Meeting {
    Rule rule;
    std::vector<Range> operands;
};

class Meetings : DepthWalk {
public:
    explicit Meetings(OCIStmt& s) : DepthWalk(s) {}

    ImplicitConversions find()
    {
        mark_assignments();
        scan(0, at_.size());
        return decide_all();
    }

    // The CHECK conditions of CREATE TABLE, whose columns are typed as the statement declares
    // them.
    ImplicitConversions find_in_checks()
    {
        size_t open = 0;
        while (open < at_.size() && !(op(open, "(") && depth_[open] == 0))
            ++open;
        size_t close = open < at_.size() ? match(open) : npos;
        if (close == npos)
            return {};
        static const std::set<std::string> kNotColumns = {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                          "FOREIGN", "CHECK"};
        for (size_t k = open + 1; k < close; ++k)
            if ((op(k - 1, "(") || op(k - 1, ",")) && depth_[k] == 1 && is_name(k) &&
                !kNotColumns.count(word(k)))
                declared_[column_name(k)] = group_of(word(k + 1));
        for (size_t k = open + 1; k < close; ++k)
            if (word(k) == "CHECK" && op(k + 1, "(")) {
                size_t end = match(k + 1);
                if (end == npos)
                    return {};
                scan(k + 2, end);
                k = end;
            }
        return decide_all();
    }

private:
    void scan(size_t from, size_t to)
    {
        for (size_t k = from; k < to; ++k) {
            if (comparison(k) && !assignments_.count(k))
                add_comparison(k);
            else if (word(k) == "IN" && op(k + 1, "("))
                add_in(k);
            else if (word(k) == "BETWEEN")
                add_between(k);
            else if (word(k) == "CASE")
                add_case(k);
            else if (is_name(k) && op(k + 1, "(") && !op(k - 1, "."))
                add_call(k);
            else if (set_operator(k))
                add_set_columns(k);
            else if (op(k, "||"))
                add_concatenation(k);
            else if (word(k) == "LIKE" && tok(k).kind == Token::Word)
                add_like(k);
        }
    }

    ImplicitConversions decide_all()
    {
        ImplicitConversions out;
        if (too_many_values_) {
            out.code = 913;
            out.token = at_[too_many_values_];
            return out;
        }
        if (meetings_.empty())
            return out;
        if (declared_.empty())
            type_operands();
        else
            type_declared_operands();
        std::map<std::pair<size_t, size_t>, const char*> wrapped;
        for (const Meeting& m : meetings_) {
            if (decide(m, wrapped, out))
                return out;
        }
        for (const auto& [range, function] : wrapped) {
            auto name = named_.find(range);
            if (name == named_.end()) {
                auto [call, more] = fraction_shown(range, function);
                out.wraps.push_back({at_[range.first], at_[range.second], call, more, true});
            }
            else
                out.wraps.push_back({at_[range.first], at_[range.second], std::string(function) + "(",
                                     ") " + name->second, false, true});
        }
        // A wrap inside another goes on first, so that the outer one closes outside it.
        std::stable_sort(out.wraps.begin(), out.wraps.end(), [](const Wrap& a, const Wrap& b) {
            return a.last - a.first < b.last - b.first;
        });
        return out;
    }

    // A timestamp written as text by the session's format shows the fraction digits of its
    // type where FF names none: the more arguments that say so to the call that writes it.
    std::pair<std::string, std::string> fraction_shown(const std::pair<size_t, size_t>& range,
                                                       const char* function) const
    {
        if (function == kZonedRead)
            return {function, ", 1"};
        auto digits = fractions_.find(range);
        const std::string read = function == kLocalText ? ")" : "";
        if (digits == fractions_.end())
            return {function, read};
        const std::string d = std::to_string(digits->second);
        if (function == kLocalText)
            return {function, read + ", OCILITE_FRACTION_FORMAT(" + d + ", 0)"};
        if (std::string(function) == "OCILITE_TIMESTAMP_CHAR")
            return {function, ", " + d};
        // A DATE among the values (NVL's second) is one with a zone, and a fraction, first.
        if (std::string(function) == "TO_CHAR" && zoned_.count(range))
            return {"TO_CHAR(OCILITE_ZONED_VALUE",
                    ", " + d + "), OCILITE_FRACTION_FORMAT(" + d + ", 1)"};
        return {function, {}};
    }

    // A meeting being decided: its operands' type groups, the wraps of the whole statement it adds
    // to, and the error it meets.
    struct Decision {
        const Meeting& m;
        std::vector<TypeGroup> f;
        std::map<std::pair<size_t, size_t>, const char*>& wrapped;
        ImplicitConversions& out;
    };

    // True when the meeting is an error, which out then holds.
    bool decide(const Meeting& m, std::map<std::pair<size_t, size_t>, const char*>& wrapped,
                ImplicitConversions& out)
    {
        Decision d{m, {}, wrapped, out};
        for (const Range& r : m.operands)
            d.f.push_back(group(r));
        std::vector<TypeGroup>& f = d.f;
        switch (m.rule) {
        case Rule::Compare:
            return decide_comparison(d);
        case Rule::Results:
            // A NULL first result makes the results text, as a character one does.
            if (f[0] == TypeGroup::Unknown && null_word(m.operands[0]))
                f[0] = TypeGroup::Text;
            [[fallthrough]];
        case Rule::Leading:
            return follow_leading(d);
        case Rule::TextArgument:
        case Rule::Concatenation:
        case Rule::ModelessText:
            write_as_text(d);
            return false;
        case Rule::ListedText:
            dates_as_text(d, 0);
            if (auto it = binary_.find({m.operands[0].first, m.operands[0].last}); it != binary_.end())
                wrapped.emplace(it->first, it->second == std::string("BINARY_FLOAT")
                                               ? "OCILITE_BINARY_FLOAT_TEXT"
                                               : "OCILITE_BINARY_DOUBLE_TEXT");
            return false;
        case Rule::CaseResults:
            if (std::any_of(m.operands.begin(), m.operands.end(), [&](const Range& r) {
                    return zoned_.count({r.first, r.last}) && !local_.count({r.first, r.last});
                }))
                for (const Range& r : m.operands)
                    if (local_.count({r.first, r.last}))
                        wrapped.emplace(std::make_pair(r.first, r.last), kZonedRead);
            return false;
        case Rule::Total:
            // Text that looks like an interval is still text: Oracle adds numbers or intervals.
            // Only what is text by its words (a column, a literal, a bind, a character
            // function's call): the typing calls an expression over intervals text too.
            if (plain_text(m.operands[0]))
                wrap_where(d, 0, textual, "OCILITE_NUMBER_TEXT");
            return false;
        case Rule::DateText:
        case Rule::TimestampText:
            // Only text the statement wrote: a date's own value passes as it is.
            text_as(d, 0, m.rule == Rule::DateText ? TypeGroup::Date : TypeGroup::Timestamp);
            return false;
        case Rule::ModelledText:
            wrap_where(
                d, 0, [](TypeGroup g) { return g == TypeGroup::Text; }, "OCILITE_NUMBER_TEXT");
            return false;
        case Rule::NumberArgument:
            if (dated(f[0]))
                return fail(d, 932, 0, TypeGroup::Number, f[0]);
            wrap_text(d, 0);
            return false;
        case Rule::SimpleCase:
            for (size_t i = 1; i < f.size(); ++i)
                if (f[0] != TypeGroup::Unknown && f[i] != TypeGroup::Unknown &&
                    f[0] != TypeGroup::Bind && f[i] != TypeGroup::Bind &&
                    (f[0] == TypeGroup::Number) != (f[i] == TypeGroup::Number))
                    return fail(d, 932, i, f[0], f[i]);
            return false;
        case Rule::SetColumn:
            return decide_set_column(d);
        }
        return false;
    }

    bool fail(Decision& d, int code, size_t at, TypeGroup expected, TypeGroup got)
    {
        d.out.code = code;
        d.out.token = at_[d.m.operands[at].first];
        if (code == 932)
            d.out.detail = std::string(": expected ") + group_name(expected) + " got " +
                           group_name(got);
        return true;
    }

    template <class Which>
    void wrap_where(Decision& d, size_t from, Which which, const char* function)
    {
        for (size_t i = from; i < d.f.size(); ++i)
            if (which(d.f[i]))
                d.wrapped.emplace(std::make_pair(d.m.operands[i].first, d.m.operands[i].last),
                                  function);
    }

    // An expression whose type the words do not tell is read as a number where it is text
    // when its value comes: text it gives meets the number as text of any type does.
    void wrap_text(Decision& d, size_t from)
    {
        wrap_where(d, from, textual, "OCILITE_NUMBER_TEXT");
        for (size_t i = from; i < d.f.size(); ++i)
            if (d.f[i] == TypeGroup::Unknown && untold_expression(d.m.operands[i]))
                d.wrapped.emplace(std::make_pair(d.m.operands[i].first, d.m.operands[i].last),
                                  "OCILITE_NUMBER_TEXT");
    }

    // Text (not a bind of no known type, which may come as a date) read as a date by the
    // session's format; a date written as text by it.
    void text_as(Decision& d, size_t from, TypeGroup date)
    {
        wrap_where(
            d, from, [](TypeGroup g) { return g == TypeGroup::Text; },
            date == TypeGroup::Date ? "OCILITE_DATE_TEXT" : "OCILITE_TIMESTAMP_TEXT");
    }

    // A timestamp is written by its own format whatever its fraction, which its text may
    // leave out; one with a zone by the zone's format, never in the form the engine keeps.
    void dates_as_text(Decision& d, size_t from)
    {
        wrap_where(d, from, [](TypeGroup g) { return g == TypeGroup::Date; }, "TO_CHAR");
        wrap_where(
            d, from, [](TypeGroup g) { return g == TypeGroup::Timestamp; },
            "OCILITE_TIMESTAMP_CHAR");
        // One WITH LOCAL TIME ZONE is written at its time in the session's zone.
        for (size_t i = from; i < d.m.operands.size(); ++i)
            if (zoned_.count({d.m.operands[i].first, d.m.operands[i].last}))
                d.wrapped.emplace(std::make_pair(d.m.operands[i].first, d.m.operands[i].last),
                                  local_.count({d.m.operands[i].first, d.m.operands[i].last})
                                      ? kLocalText
                                      : "TO_CHAR");
    }

    // A number written as text: its own text, a binary one in its scientific form.
    void numbers_as_text(Decision& d, size_t from)
    {
        for (size_t i = from; i < d.f.size(); ++i) {
            if (d.f[i] != TypeGroup::Number)
                continue;
            const auto range = std::make_pair(d.m.operands[i].first, d.m.operands[i].last);
            auto binary = binary_.find(range);
            d.wrapped.emplace(range, binary == binary_.end() ? "TO_CHAR"
                                     : binary->second == std::string("BINARY_FLOAT")
                                         ? "OCILITE_BINARY_FLOAT_TEXT"
                                         : "OCILITE_BINARY_DOUBLE_TEXT");
        }
    }

    bool decide_comparison(Decision& d)
    {
        const std::vector<TypeGroup>& f = d.f;
        size_t number = npos, date = npos, rowid = npos, raw = npos;
        for (size_t i = 0; i < f.size(); ++i) {
            if (f[i] == TypeGroup::Raw && raw == npos)
                raw = i;
            if (f[i] == TypeGroup::Number && number == npos)
                number = i;
            if (dated(f[i]) && date == npos)
                date = i;
            if (f[i] == TypeGroup::Rowid && rowid == npos)
                rowid = i;
        }
        // A row id meets text only (its own text), never the engine's integer behind it.
        if (size_t other = std::min(number, date); rowid != npos && other != npos) {
            size_t first = std::min(rowid, other), second = std::max(rowid, other);
            return fail(d, 932, second, f[first], f[second]);
        }
        if (number != npos && date != npos) {
            size_t first = std::min(number, date), second = std::max(number, date);
            return fail(d, 932, second, f[first], f[second]);
        }
        // Text met by a binary number is read as one of the widest binary type there.
        const char* binary = nullptr;
        for (const Range& r : d.m.operands)
            if (auto it = binary_.find({r.first, r.last}); it != binary_.end())
                binary = binary && std::string(binary) == "BINARY_DOUBLE" ? binary : it->second;
        if (number != npos && binary)
            wrap_where(d, 0, textual,
                       std::string(binary) == "BINARY_DOUBLE" ? "OCILITE_BINARY_DOUBLE_VALUE"
                                                              : "OCILITE_BINARY_FLOAT_VALUE");
        else if (number != npos)
            wrap_text(d, 0);
        else if (date != npos)
            text_as(d, 0, f[date]);
        // Text that meets bytes is read as the hex digits that spell them.
        else if (raw != npos)
            wrap_where(d, 0, textual, "HEXTORAW");
        // A DATE or TIMESTAMP meets a value WITH LOCAL TIME ZONE as one of its own, at the
        // instant its time has in the session's zone.
        if (std::any_of(d.m.operands.begin(), d.m.operands.end(),
                        [&](const Range& r) { return local_.count({r.first, r.last}) != 0; }))
            wrap_where(d, 0, dated, "OCILITE_LOCAL_ZONE_VALUE");
        // A DATE meets a TIMESTAMP as a timestamp of its own, never as its shorter text.
        if (std::find(f.begin(), f.end(), TypeGroup::Timestamp) != f.end())
            wrap_where(
                d, 0, [](TypeGroup g) { return g == TypeGroup::Date; }, "OCILITE_TIMESTAMP_VALUE");
        return false;
    }

    bool follow_leading(Decision& d)
    {
        const std::vector<TypeGroup>& f = d.f;
        if (f[0] == TypeGroup::Number) {
            for (size_t i = 1; i < f.size(); ++i)
                if (dated(f[i]))
                    return fail(d, 932, i, f[0], f[i]);
            wrap_text(d, 1);
        } else if (dated(f[0])) {
            for (size_t i = 1; i < f.size(); ++i)
                if (f[i] == TypeGroup::Number)
                    return fail(d, 932, i, f[0], f[i]);
            text_as(d, 1, f[0]);
        } else if (f[0] == TypeGroup::Text) {
            dates_as_text(d, 1);
            numbers_as_text(d, 1);
        }
        return false;
    }

    // TO_CHAR writes a DATE itself; a timestamp is written by its own format though its text
    // may lack a fraction, a binary number in its own scientific form. A function reads a
    // number as Oracle's text of it (".5"), never the engine's ("0.5").
    void write_as_text(Decision& d)
    {
        const Rule rule = d.m.rule;
        if (rule == Rule::TextArgument)
            numbers_as_text(d, 0);
        if (rule != Rule::ModelessText) {
            dates_as_text(d, 0);
        } else if (auto digits = fractions_.find({d.m.operands[0].first, d.m.operands[0].last});
                   digits != fractions_.end() && d.f[0] == TypeGroup::Timestamp) {
            // TO_CHAR reads its text as a timestamp again: the format goes to it instead, with
            // the value as one of the type (a DATE among the values has no fraction).
            const std::string digits_text = std::to_string(digits->second);
            d.out.wraps.push_back({at_[d.m.operands[0].first], at_[d.m.operands[0].last],
                                   "OCILITE_TIMESTAMP_VALUE",
                                   ", " + digits_text + "), OCILITE_FRACTION_FORMAT(" +
                                       digits_text + ", 0",
                                   true});
        } else {
            wrap_where(
                d, 0, [](TypeGroup g) { return g == TypeGroup::Timestamp; },
                "OCILITE_TIMESTAMP_CHAR");
        }
        for (const Range& r : d.m.operands)
            if (auto it = binary_.find({r.first, r.last}); it != binary_.end())
                d.wrapped.emplace(it->first, it->second == std::string("BINARY_FLOAT")
                                                 ? "OCILITE_BINARY_FLOAT_TEXT"
                                                 : "OCILITE_BINARY_DOUBLE_TEXT");
    }

    bool decide_set_column(Decision& d)
    {
        const std::vector<TypeGroup>& f = d.f;
        for (size_t i = 1; i < f.size(); ++i) {
            auto kind = [](TypeGroup x) { return dated(x) ? TypeGroup::Date : x; };
            if (f[0] != TypeGroup::Unknown && f[i] != TypeGroup::Unknown &&
                f[0] != TypeGroup::Bind && f[i] != TypeGroup::Bind && kind(f[0]) != kind(f[i]))
                return fail(d, 1790, i, f[0], f[i]);
        }
        // A DATE or TIMESTAMP in a column with a zone's value is one of the zone's kind, at its
        // time in the session's zone.
        auto kept = [&](const Range& r, const std::set<std::pair<size_t, size_t>>& kind) {
            return kind.count({r.first, r.last}) != 0;
        };
        bool local = false, zoned = false;
        for (const Range& r : d.m.operands) {
            local = local || kept(r, local_);
            zoned = zoned || (kept(r, zoned_) && !kept(r, local_));
        }
        // A column WITH TIME ZONE (unless a local one leads it, which a fetch reads in the
        // session's zone) takes its local values as values with a zone.
        if (zoned && !kept(d.m.operands[0], local_))
            for (const Range& r : d.m.operands)
                if (kept(r, local_))
                    d.wrapped.emplace(std::make_pair(r.first, r.last), kZonedRead);
        for (size_t i = 0; i < f.size() && (local || zoned); ++i) {
            const Range& r = d.m.operands[i];
            if (!dated(f[i]) || kept(r, zoned_))
                continue;
            d.wrapped.emplace(std::make_pair(r.first, r.last),
                              zoned ? "OCILITE_ZONED_VALUE" : "OCILITE_LOCAL_ZONE_VALUE");
            // A column keeps its name, which the compound's column takes.
            const bool column = is_name(r.last) &&
                                (r.first == r.last || (r.last == r.first + 2 && op(r.first + 1, ".")));
            if (column && (op(r.last + 1, ",") || word(r.last + 1) == "FROM"))
                named_.emplace(std::make_pair(r.first, r.last),
                               s_.text.substr(tok(r.last).pos, tok(r.last).len));
        }
        return false;
    }

    // The operand ranges typed together; a subquery operand is typed (and converted) by its one
    // select item.
    void type_operands()
    {
        std::vector<std::pair<size_t, size_t>> raw;
        std::vector<Range*> typed;
        for (Meeting& m : meetings_)
            for (Range& r : m.operands) {
                r = subquery_item(r);
                if (r.first == npos)
                    continue;
                if (bind_text(r)) {
                    groups_[{r.first, r.last}] = TypeGroup::Bind;
                    continue;
                }
                if (r.first == r.last && empty_text_literal(r.first)) {
                    groups_[{r.first, r.last}] = TypeGroup::Text;
                    continue;
                }
                raw.push_back({at_[r.first], at_[r.last] + 1});
                typed.push_back(&r);
            }
        std::vector<std::string> types = expression_types(s_, raw);
        for (size_t i = 0; i < typed.size() && i < types.size(); ++i) {
            TypeGroup g = group_of(types[i]);
            if (g == TypeGroup::Unknown && bind_arithmetic(*typed[i]))
                g = TypeGroup::Number;
            groups_[{typed[i]->first, typed[i]->last}] = g;
            for (const char* binary : {"BINARY_DOUBLE", "BINARY_FLOAT"})
                if (types[i] == binary)
                    binary_[{typed[i]->first, typed[i]->last}] = binary;
            if (types[i].rfind("TIMESTAMP", 0) == 0 && types[i].find("ZONE") != std::string::npos)
                zoned_.insert({typed[i]->first, typed[i]->last});
            if (types[i].rfind("TIMESTAMP", 0) == 0 && types[i].find("LOCAL") != std::string::npos)
                local_.insert({typed[i]->first, typed[i]->last});
            if (types[i].rfind("TIMESTAMP", 0) == 0 && declared_fraction(types[i]) != 6)
                fractions_[{typed[i]->first, typed[i]->last}] = declared_fraction(types[i]);
        }
    }

    // An operand that is a call of a function or a CASE, whose value a conversion may wrap
    // (arithmetic, which gives a number, and the rest are left as they are).
    bool untold_expression(const Range& r) const
    {
        if (r.first == npos || r.first == r.last || !declared_.empty())
            return false;
        if (word(r.first) == "CASE")
            return case_end(r.first) == r.last;
        size_t name_at = r.first;
        while (is_name(name_at) && op(name_at + 1, ".") && is_name(name_at + 2))
            name_at += 2;
        static const std::set<std::string> kClauses = {"GROUP", "OVER", "KEEP", "WITHIN"};
        return tok(name_at).kind == Token::Word && !kClauses.count(word(name_at)) &&
               !(r.first > 0 && kClauses.count(word(r.first - 1))) && op(name_at + 1, "(") &&
               match(name_at + 1) == r.last;
    }

    // A column, a literal, a bind or a call of a function that gives text from text.
    bool plain_text(const Range& r) const
    {
        size_t k = r.first;
        while (k + 2 <= r.last && is_name(k) && op(k + 1, ".") && is_name(k + 2))
            k += 2;
        if (k == r.last)
            return true;
        static const std::set<std::string> kTextCalls = {
            "SUBSTR", "TRIM",  "LTRIM",   "RTRIM",     "REPLACE",        "UPPER",
            "LOWER",  "LPAD",  "RPAD",    "CONCAT",    "REGEXP_SUBSTR",  "REGEXP_REPLACE",
            "INITCAP", "TRANSLATE"};
        return k == r.first && tok(k).kind == Token::Word && kTextCalls.count(word(k)) &&
               op(k + 1, "(") && match(k + 1) == r.last;
    }

    // A bind of no known type, alone or as the argument of MIN, MAX or ANY_VALUE: text as the
    // client binds it (a number bound as one passes a conversion as it is).
    bool bind_text(const Range& r) const
    {
        auto untyped = [&](size_t k) {
            return tok(k).kind == Token::Bind && bind_type_at(s_, at_[k]).empty();
        };
        if (r.first == r.last)
            return untyped(r.first);
        std::string w = word(r.first);
        return r.last == r.first + 3 && (w == "MIN" || w == "MAX" || w == "ANY_VALUE") &&
               op(r.first + 1, "(") && untyped(r.first + 2);
    }

    // Arithmetic over a bind that the typing could not tell: a number, as text in arithmetic is.
    bool bind_arithmetic(const Range& r) const
    {
        bool bind = false, arithmetic = false;
        for (size_t k = r.first; k <= r.last; ++k) {
            bind = bind || tok(k).kind == Token::Bind;
            const bool binary = k > r.first && (tok(k - 1).kind != Token::Op || op(k - 1, ")"));
            arithmetic = arithmetic || (depth_[k] == depth_[r.first] && binary &&
                                        (op(k, "+") || op(k, "-") || op(k, "*") || op(k, "/")));
        }
        return bind && arithmetic;
    }

    // Operands typed without the dictionary: a declared column, a literal.
    void type_declared_operands()
    {
        for (const Meeting& m : meetings_)
            for (const Range& r : m.operands) {
                if (r.first != r.last)
                    continue;
                TypeGroup g = tok(r.first).kind == Token::Number   ? TypeGroup::Number
                              : tok(r.first).kind == Token::String ? TypeGroup::Text
                                                                   : TypeGroup::Unknown;
                if (auto it = declared_.find(column_name(r.first)); is_name(r.first) &&
                                                                    it != declared_.end())
                    g = it->second;
                groups_[{r.first, r.last}] = g;
            }
    }

    std::string column_name(size_t k) const
    {
        return tok(k).kind == Token::Quoted ? s_.text.substr(tok(k).pos + 1, tok(k).len - 2)
                                            : word(k);
    }

    TypeGroup group(const Range& r) const
    {
        auto it = groups_.find({r.first, r.last});
        return it == groups_.end() ? TypeGroup::Unknown : it->second;
    }

    // A range that is "(SELECT item FROM ...)": the item; npos for a subquery of several items
    // or branches; any other range as it is.
    Range subquery_item(Range r) const
    {
        if (r.first == npos || !op(r.first, "(") || match(r.first) != r.last ||
            !(word(r.first + 1) == "SELECT" || word(r.first + 1) == "WITH"))
            return r;
        if (word(r.first + 1) != "SELECT")
            return {npos, npos};
        size_t first = r.first + 2;
        if (word(first) == "DISTINCT" || word(first) == "UNIQUE" || word(first) == "ALL")
            ++first;
        const int d = depth_[r.first] + 1;
        size_t last = npos;
        for (size_t k = first; k < r.last; ++k) {
            if (depth_[k] != d)
                continue;
            if (op(k, ",") || set_operator(k))
                return {npos, npos};
            if (word(k) == "FROM" && last == npos)
                last = k - 1;
        }
        if (last == npos || last < first)
            return {npos, npos};
        // An alias is no part of the item; an INTERVAL literal's unit is.
        static const std::set<std::string> kUnits = {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"};
        const bool unit = kUnits.count(word(last)) &&
                          (tok(last - 1).kind == Token::String || word(last - 1) == "TO");
        if (last > first && is_name(last) && tok(last).kind == Token::Word && !unit &&
            !op(last - 1, ".") && word(last) != "END" &&
            (tok(last - 1).kind != Token::Op || op(last - 1, ")"))) {
            --last;
            if (word(last) == "AS")
                --last;
        }
        return {first, last};
    }

    // The "=" of UPDATE ... SET and MERGE ... SET, which store rather than compare.
    void mark_assignments()
    {
        for (size_t k = 0; k < at_.size(); ++k) {
            if (word(k) != "SET")
                continue;
            const int d = depth_[k];
            for (size_t j = k + 1; j < at_.size() && depth_[j] >= d; ++j) {
                if (depth_[j] != d)
                    continue;
                std::string w = word(j);
                if (w == "WHERE" || w == "WHEN" || w == "DELETE" || w == "RETURNING" ||
                    w == "LOG" || op(j, ";"))
                    break;
                if (op(j, "="))
                    assignments_.insert(j);
            }
        }
    }

    void add_comparison(size_t k)
    {
        Range left = left_operand(k);
        if (left.first == npos)
            return;
        size_t right = k + 1;
        if ((word(right) == "ANY" || word(right) == "SOME" || word(right) == "ALL") &&
            op(right + 1, "(")) {
            add_list(left, right + 1);
            return;
        }
        Range r = right_operand(right);
        if (r.first == npos)
            return;
        // One value against a subquery of several columns.
        if (!too_many_values_ && !(op(left.first, "(") && has_top_comma(left.first)) &&
            op(r.first, "(") && match(r.first) == r.last && word(r.first + 1) == "SELECT" &&
            select_items_at(r.first + 1).size() > 1)
            too_many_values_ = r.first + 1;
        meetings_.push_back({Rule::Compare, {left, r}});
    }

    void add_in(size_t k)
    {
        size_t end = word(k - 1) == "NOT" ? k - 1 : k;
        if (end == 0)
            return;
        Range left = left_operand(end);
        // A row of values, (a, b) IN (...), is left as it is.
        if (left.first == npos || (op(left.first, "(") && has_top_comma(left.first)))
            return;
        add_list(left, k + 1);
    }

    // left against each item of the list or the subquery opening at `open`.
    void add_list(Range left, size_t open)
    {
        size_t close = match(open);
        if (close == npos)
            return;
        Meeting m{Rule::Compare, {left}};
        if (word(open + 1) == "SELECT" || word(open + 1) == "WITH") {
            m.operands.push_back({open, close});
        } else {
            size_t start = open + 1;
            for (size_t j = open + 1; j <= close; ++j)
                if (j == close || (op(j, ",") && depth_[j] == depth_[open] + 1)) {
                    if (j > start)
                        m.operands.push_back({start, j - 1});
                    start = j + 1;
                }
        }
        meetings_.push_back(std::move(m));
    }

    void add_between(size_t k)
    {
        size_t end = word(k - 1) == "NOT" ? k - 1 : k;
        if (end == 0)
            return;
        Range left = left_operand(end);
        Range low = right_operand(k + 1);
        if (left.first == npos || low.first == npos || word(low.last + 1) != "AND")
            return;
        Range high = right_operand(low.last + 2);
        if (high.first != npos)
            meetings_.push_back({Rule::Compare, {left, low, high}});
    }

    // CASE operand WHEN value ... : the operand against each value.
    void add_case(size_t k)
    {
        add_simple_case(k);
        Meeting results{Rule::CaseResults, {}};
        const int d = depth_[k];
        for (size_t j = k + 1; j < at_.size() && depth_[j] >= d; ++j) {
            if (depth_[j] != d)
                continue;
            if (word(j) == "CASE") {
                j = case_end(j);
                if (j == npos)
                    return;
                continue;
            }
            if (word(j) == "END")
                break;
            if (word(j) == "THEN" || word(j) == "ELSE") {
                Range value = right_operand(j + 1);
                if (value.first != npos)
                    results.operands.push_back(value);
            }
        }
        if (results.operands.size() > 1)
            meetings_.push_back(std::move(results));
    }

    void add_simple_case(size_t k)
    {
        if (word(k + 1) == "WHEN")
            return;
        Range operand = right_operand(k + 1);
        if (operand.first == npos || word(operand.last + 1) != "WHEN")
            return;
        Meeting m{Rule::SimpleCase, {operand}};
        const int d = depth_[k];
        for (size_t j = operand.last + 1; j < at_.size() && depth_[j] >= d; ++j) {
            if (depth_[j] != d)
                continue;
            if (word(j) == "CASE") {
                j = case_end(j);
                if (j == npos)
                    return;
                continue;
            }
            if (word(j) == "END")
                break;
            if (word(j) == "WHEN") {
                Range value = right_operand(j + 1);
                if (value.first == npos)
                    return;
                m.operands.push_back(value);
            }
        }
        meetings_.push_back(std::move(m));
    }

    void add_call(size_t k)
    {
        const std::string name = word(k);
        auto args = arguments(k + 1);
        if (name == "DECODE" && args.size() >= 3) {
            // The first search value leads the expression and the other search values.
            Meeting m{Rule::Leading, {args[1], args[0]}};
            for (size_t i = 3; i + 1 < args.size(); i += 2)
                m.operands.push_back(args[i]);
            meetings_.push_back(std::move(m));
            Meeting results{Rule::Results, {}};
            for (size_t i = 2; i < args.size(); i += 2)
                results.operands.push_back(args[i]);
            if (args.size() % 2 == 0)
                results.operands.push_back(args.back());
            meetings_.push_back(std::move(results));
        } else if (name == "NVL2" && args.size() == 3) {
            meetings_.push_back({Rule::Leading, {args[1], args[2]}});
        } else if ((name == "NVL" && args.size() == 2) ||
                   ((name == "GREATEST" || name == "LEAST") && args.size() >= 2)) {
            meetings_.push_back({Rule::Leading, args});
        } else if (name == "CAST" && args.size() == 1) {
            add_cast_to_text(k + 1, args[0]);
        } else if (auto it = kNumberParameters.find(name); it != kNumberParameters.end()) {
            for (size_t place : it->second)
                if (place < args.size())
                    meetings_.push_back({Rule::NumberArgument, {args[place]}});
        }
        if (name == "TO_CHAR" && args.size() == 1)
            meetings_.push_back({Rule::ModelessText, {args[0]}});
        if (name == "TO_CHAR" && args.size() > 1)
            meetings_.push_back({Rule::ModelledText, {args[0]}});
        // TRUNC and ROUND by a format model are the date functions.
        const bool by_model = (name == "TRUNC" || name == "ROUND") && args.size() == 2 &&
                              date_model_literal(args[1].first, args[1].last);
        if ((name == "TO_DATE" && args.size() == 1) || by_model ||
            ((name == "ADD_MONTHS" || name == "LAST_DAY" || name == "NEXT_DAY") && !args.empty()))
            meetings_.push_back({Rule::DateText, {args[0]}});
        if (name == "TO_TIMESTAMP" && args.size() == 1)
            meetings_.push_back({Rule::TimestampText, {args[0]}});
        if ((name == "SUM" || name == "AVG") && args.size() == 1) {
            Range value = args[0];
            if ((word(value.first) == "DISTINCT" || word(value.first) == "ALL") &&
                value.first < value.last)
                ++value.first;
            meetings_.push_back({Rule::Total, {value}});
        }
        if ((name == "SYS_CONNECT_BY_PATH" || name == "LISTAGG") && !args.empty()) {
            Range value = args[0];
            if (word(value.first) == "DISTINCT" && value.first < value.last)
                ++value.first;
            meetings_.push_back({Rule::ListedText, {value}});
        }
        if (name == "TRIM" && args.size() == 1) {
            add_trim_operands(k + 1, args[0]);
            return;
        }
        if (auto it = kTextParameters.find(name); it != kTextParameters.end())
            for (size_t place : it->second)
                if (place < args.size())
                    meetings_.push_back({Rule::TextArgument, {args[place]}});
    }

    // TRIM([LEADING | TRAILING | BOTH] [c] FROM s) reads c and s as text, each on its own.
    void add_trim_operands(size_t open, Range arg)
    {
        size_t from = arg.first;
        while (from <= arg.last && !(depth_[from] == depth_[open] + 1 && word(from) == "FROM" &&
                                     tok(from).kind == Token::Word))
            ++from;
        if (from > arg.last) {
            meetings_.push_back({Rule::TextArgument, {arg}});
            return;
        }
        size_t first = arg.first;
        const std::string mode = word(first);
        if ((mode == "LEADING" || mode == "TRAILING" || mode == "BOTH") && tok(first).kind == Token::Word)
            ++first;
        if (first < from)
            meetings_.push_back({Rule::TextArgument, {{first, from - 1}}});
        if (from < arg.last)
            meetings_.push_back({Rule::TextArgument, {{from + 1, arg.last}}});
    }

    // CAST(value AS a character type) writes a date as the other places of text do.
    void add_cast_to_text(size_t open, Range arg)
    {
        size_t as = arg.first + 1;
        while (as < arg.last && !(depth_[as] == depth_[open] + 1 && word(as) == "AS" &&
                                    tok(as).kind == Token::Word))
            ++as;
        static const std::set<std::string> kTextTypes = {"VARCHAR2", "VARCHAR", "CHAR", "NCHAR",
                                                         "NVARCHAR2"};
        if (as < arg.last && kTextTypes.count(word(as + 1)))
            meetings_.push_back({Rule::TextArgument, {{arg.first, as - 1}}});
    }

    // The terms either side of a concatenation: || joins as + and - do, from the left, so the
    // term after ends at the nearest joint and the term before is the chain before it, back to
    // the nearest || with no + or - after it (never the whole of a chain of ||, which may be
    // thousands long). A chain too long for nested calls is folded into calls that take its
    // operands side by side, where no conversion can close amid them: there the term before is
    // the nearest operand, which the folded call converts itself.
    void add_concatenation(size_t k)
    {
        const bool folded = chain_joints(k) > kNestedOperators;
        Range before = term_before(k, !folded), after = term_after(k);
        if (before.first != npos && after.first != npos)
            meetings_.push_back({Rule::Concatenation, {before, after}});
    }

    // How many binary ||, + and - the chain the joint at k is one of holds; found once a chain.
    size_t chain_joints(size_t k)
    {
        if (auto known = chain_joints_.find(k); known != chain_joints_.end())
            return known->second;
        const int d = depth_[k];
        std::vector<size_t> joints{k};
        for (Range r = term_before(k, false); r.first != npos && r.first > 0 &&
                                              depth_[r.first - 1] == d && joint(r.first - 1);
             r = term_before(r.first - 1, false))
            joints.push_back(r.first - 1);
        for (Range r = term_after(k); r.first != npos && r.last + 1 < at_.size() &&
                                      depth_[r.last + 1] == d && joint(r.last + 1);
             r = term_after(r.last + 1))
            joints.push_back(r.last + 1);
        for (size_t j : joints)
            chain_joints_[j] = joints.size();
        return joints.size();
    }

    // across_sums: the term goes on back over + and - to the nearest || with none after it.
    Range term_before(size_t k, bool across_sums) const
    {
        const int d = depth_[k];
        size_t j = k;
        bool signed_sum = false;
        while (j > 0) {
            const size_t prev = j - 1;
            if (depth_[prev] < d)
                break;
            if (depth_[prev] == d) {
                if (word(prev) == "END" && tok(prev).kind == Token::Word) {
                    j = case_start(prev);
                    if (j == npos)
                        return {npos, npos};
                    continue;
                }
                if (ends_operand(prev) || (op(prev, "||") && !signed_sum) ||
                    (!across_sums && joint(prev) && !unary_sign(prev)))
                    break;
                signed_sum = signed_sum || (joint(prev) && !unary_sign(prev));
            }
            j = prev;
        }
        return j < k ? Range{j, k - 1} : Range{npos, npos};
    }

    Range term_after(size_t k) const
    {
        const int d = depth_[k];
        size_t j = k + 1, last = npos;
        while (j < at_.size() && depth_[j] >= d) {
            if (depth_[j] == d) {
                if (word(j) == "CASE" && tok(j).kind == Token::Word) {
                    j = case_end(j);
                    if (j == npos)
                        return {npos, npos};
                    last = j++;
                    continue;
                }
                // A sign right after the || is the term's own.
                if (ends_operand(j) || (j > k + 1 && joint(j)))
                    break;
                // A name right after a call or a group is the item's alias.
                static const std::set<std::string> kGoingOn = {"AT",   "DAY",    "YEAR",  "MONTH",
                                                               "HOUR", "MINUTE", "SECOND"};
                if (last != npos && op(last, ")") && is_name(j) && !kGoingOn.count(word(j)))
                    break;
            }
            last = j++;
        }
        return last == npos ? Range{npos, npos} : Range{k + 1, last};
    }

    // A binary ||, + or -: where a term of a concatenation or a sum ends.
    bool joint(size_t k) const
    {
        const bool binary = k > 0 && (tok(k - 1).kind != Token::Op || op(k - 1, ")"));
        return op(k, "||") || (binary && (op(k, "+") || op(k, "-")));
    }

    void add_like(size_t k)
    {
        size_t end = word(k - 1) == "NOT" ? k - 1 : k;
        if (end == 0)
            return;
        Range left = left_operand(end);
        if (left.first != npos)
            meetings_.push_back({Rule::TextArgument, {left}});
    }

    // The select items of the branches on either side of the set operator at k, column by
    // column; each branch is a plain SELECT at the operator's depth.
    void add_set_columns(size_t k)
    {
        size_t next = word(k + 1) == "ALL" ? k + 2 : k + 1;
        auto left = select_items_before(k), right = select_items_at(next);
        if (left.empty() || left.size() != right.size())
            return;
        for (size_t c = 0; c < left.size(); ++c)
            meetings_.push_back({Rule::SetColumn, {left[c], right[c]}});
    }

    // The items of the SELECT whose query ends just before k.
    std::vector<Range> select_items_before(size_t k) const
    {
        const int d = depth_[k];
        size_t j = k;
        while (j > 0 && !(depth_[j - 1] == d && word(j - 1) == "SELECT") && depth_[j - 1] >= d &&
               !(depth_[j - 1] == d && set_operator(j - 1)))
            --j;
        if (j == 0 || word(j - 1) != "SELECT" || depth_[j - 1] != d)
            return {};
        return select_items_at(j - 1);
    }

    std::vector<Range> select_items_at(size_t select) const
    {
        if (word(select) != "SELECT")
            return {};
        const int d = depth_[select];
        size_t start = select + 1;
        if (word(start) == "DISTINCT" || word(start) == "UNIQUE" || word(start) == "ALL")
            ++start;
        std::vector<Range> items;
        for (size_t j = start; j < at_.size() && depth_[j] >= d; ++j) {
            if (depth_[j] != d)
                continue;
            if (op(j, ",") || word(j) == "FROM") {
                if (j == start)
                    return {};
                Range item{start, j - 1};
                // An alias is no part of the item.
                if (item.last > item.first && tok(item.last).kind == Token::Word &&
                    !op(item.last - 1, ".") && word(item.last) != "END" &&
                    (tok(item.last - 1).kind != Token::Op || op(item.last - 1, ")"))) {
                    --item.last;
                    if (word(item.last) == "AS")
                        --item.last;
                }
                // A star stands for columns the list does not show.
                if (op(item.last, "*") && (item.last == item.first || op(item.last - 1, ".")))
                    return {};
                items.push_back(item);
                start = j + 1;
                if (word(j) == "FROM")
                    return items;
            }
        }
        return {};
    }

    // The operand whose last token is end - 1.
    Range left_operand(size_t end) const
    {
        if (end == 0)
            return {npos, npos};
        const int d = depth_[end];
        size_t last = end - 1;
        // (+) marks an outer join, not the operand.
        if (last >= 3 && op(last, ")") && op(last - 1, "+") && op(last - 2, "("))
            last -= 3;
        size_t j = last + 1;
        while (j > 0) {
            size_t prev = j - 1;
            if (depth_[prev] < d)
                break;
            if (depth_[prev] == d) {
                if (word(prev) == "END" && tok(prev).kind == Token::Word) {
                    size_t c = case_start(prev);
                    if (c == npos)
                        return {npos, npos};
                    j = c;
                    continue;
                }
                if (ends_operand(prev))
                    break;
            }
            j = prev;
        }
        if (j > last || depth_[last] != d)
            return {npos, npos};
        return {j, last};
    }

    // The operand whose first token is first.
    Range right_operand(size_t first) const
    {
        if (first >= at_.size())
            return {npos, npos};
        const int d = depth_[first];
        size_t j = first;
        size_t last = npos;
        while (j < at_.size() && depth_[j] >= d) {
            if (depth_[j] == d) {
                if (word(j) == "CASE" && tok(j).kind == Token::Word) {
                    j = case_end(j);
                    if (j == npos)
                        return {npos, npos};
                    last = j++;
                    continue;
                }
                if (ends_operand(j))
                    break;
                if (op(j, "(") && op(j + 1, "+") && op(j + 2, ")"))
                    break;
            }
            last = j++;
        }
        if (last == npos)
            return {npos, npos};
        return {first, last};
    }

    bool unary_sign(size_t k) const
    {
        if (!op(k, "-") && !op(k, "+"))
            return false;
        if (k == 0)
            return true;
        const Token& before = tok(k - 1);
        return (before.kind == Token::Op && !op(k - 1, ")")) ||
               (before.kind == Token::Word && kOperandEnds.count(word(k - 1)) &&
                word(k - 1) != "END");
    }

    bool ends_operand(size_t k) const
    {
        if (op(k, ",") || op(k, ";") || comparison(k) || op(k, "=>") || op(k, ":="))
            return true;
        return tok(k).kind == Token::Word && kOperandEnds.count(word(k));
    }

    bool has_top_comma(size_t open) const
    {
        size_t close = match(open);
        for (size_t j = open + 1; j < close && close != npos; ++j)
            if (depth_[j] == depth_[open] + 1 && op(j, ","))
                return true;
        return false;
    }

    // The arguments of the call whose "(" is at open.
    std::vector<Range> arguments(size_t open) const
    {
        std::vector<Range> args;
        size_t close = match(open);
        if (close == npos)
            return args;
        size_t start = open + 1;
        for (size_t j = open + 1; j <= close; ++j)
            if (j == close || (op(j, ",") && depth_[j] == depth_[open] + 1)) {
                if (j > start)
                    args.push_back({start, j - 1});
                start = j + 1;
            }
        return args;
    }

    size_t match(size_t open) const
    {
        for (size_t j = open + 1; j < at_.size(); ++j)
            if (depth_[j] == depth_[open] && op(j, ")"))
                return j;
        return npos;
    }

    size_t case_start(size_t end) const
    {
        int open = 0;
        for (size_t j = end + 1; j-- > 0 && depth_[j] >= depth_[end];) {
            if (depth_[j] != depth_[end] || tok(j).kind != Token::Word)
                continue;
            if (word(j) == "END")
                ++open;
            else if (word(j) == "CASE" && --open == 0)
                return j;
        }
        return npos;
    }

    bool set_operator(size_t k) const
    {
        std::string w = word(k);
        return tok(k).kind == Token::Word &&
               (w == "UNION" || w == "INTERSECT" || w == "MINUS" || w == "EXCEPT");
    }

    std::string word(size_t k) const
    {
        return k < at_.size() && tok(k).kind == Token::Word ? token_word(s_.text, tok(k))
                                                            : std::string();
    }
    bool is_name(size_t k) const
    {
        return k < at_.size() && (tok(k).kind == Token::Word || tok(k).kind == Token::Quoted);
    }
    bool null_word(const Range& r) const
    {
        return r.first == r.last && word(r.first) == "NULL";
    }

    std::set<size_t> assignments_;
    std::vector<Meeting> meetings_;
    std::map<std::pair<size_t, size_t>, TypeGroup> groups_;
    std::map<std::pair<size_t, size_t>, const char*> binary_; // operands of a binary type
    std::set<std::pair<size_t, size_t>> zoned_;               // operands of a type with a zone
    std::set<std::pair<size_t, size_t>> local_;               // those WITH LOCAL TIME ZONE
    std::map<std::pair<size_t, size_t>, int> fractions_;      // a timestamp's digits, but six
    std::map<size_t, size_t> chain_joints_; // the joints of a chain, by each of them
    // Columns of a compound's branch wrapped where they stand alone, with the name they keep.
    std::map<std::pair<size_t, size_t>, std::string> named_;
    std::map<std::string, TypeGroup> declared_; // the columns CREATE TABLE declares
    size_t too_many_values_ = 0;                // the SELECT of a scalar subquery of several
};

} // namespace

ImplicitConversions implicit_conversions(OCIStmt& s)
{
    if (s.info.cls == StmtClass::Ddl && s.info.fn_code == kCreateTableCode)
        return Meetings(s).find_in_checks();
    if (s.info.cls != StmtClass::Query && s.info.cls != StmtClass::Dml)
        return {};
    return Meetings(s).find();
}

} // namespace ocilite
