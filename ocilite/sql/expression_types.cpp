// The Oracle type of an expression from its words: literals, columns, arithmetic and
// concatenation, CASE and the functions whose result type their arguments decide.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

#include "ascii.h"
#include "datetime.h"
#include "expression_lengths.h"
#include "statement_types.h"
#include "time_zone.h"

namespace ocilite {

// Text whose length the words do not tell.
const char* const kSomeText = "VARCHAR2";

// Gathers the statement's sources before typing anything, because typed_items is const and
// collects none itself. The answer holds one entry for each item, in the items' order.
std::vector<std::string>
StatementTypes::item_types(const std::vector<std::pair<size_t, size_t>>& items, bool aliased)
{
    collect_sources();
    return typed_items(items, aliased);
}

// Each pair is a half-open range of text offsets, turned here into token indexes because the
// typing below works on tokens with both ends included. An item that finds no type gives an empty
// string instead of being left out, so entry n belongs to items[n].
std::vector<std::string>
StatementTypes::typed_items(const std::vector<std::pair<size_t, size_t>>& items, bool aliased) const
{
    std::vector<std::string> out;
    // The items share their sub-expressions (each call's operands are items too): their types
    // are kept until the last item is typed.
    ++typing_depth_;
    for (auto [first, last] : items) {
        auto a = std::lower_bound(at_.begin(), at_.end(), first);
        auto b = std::lower_bound(at_.begin(), at_.end(), last);
        // at_ holds the tokens' text offsets in rising order, so i is the item's first token and j
        // is one past its last.
        size_t i = static_cast<size_t>(a - at_.begin()), j = static_cast<size_t>(b - at_.begin());
        // An alias, with or without AS, is no part of the expression.
        if (aliased && j > i + 1 && name(j - 1) && !op(j - 2, ".") && word(j - 1) != "END" &&
            (tok(j - 2).kind != Token::Op || op(j - 2, ")"))) {
            // In "price * 2 total" the last name follows a number and in "COUNT(*) n" a closing
            // parenthesis, so it goes. In "a + b" and "t.b" it follows another operator and stays.
            // END is exempt, or a CASE would lose its end.
            --j;
            if (word(j - 1) == "AS" && tok(j - 1).kind == Token::Word)
                --j;
        }
        out.push_back(j > i ? expression_type(i, j - 1) : std::string());
    }
    // The count is held above zero for the whole loop, so expression_type does not empty the cache
    // between items. The outermost caller empties it.
    if (--typing_depth_ == 0)
        typed_.clear();
    return out;
}

// Types the columns of a result whose select list holds a star. The answer runs parallel to names
// and is left blank throughout when there is no star, more than one, or fewer names than plain
// items.
std::vector<std::string>
StatementTypes::result_types(const std::vector<std::pair<size_t, size_t>>& items,
                             const std::vector<std::string>& names)
{
    std::vector<std::string> out(names.size());
    size_t star = npos;
    std::string qualifier;
    for (size_t n = 0; n < items.size(); ++n) {
        auto a = std::lower_bound(at_.begin(), at_.end(), items[n].first);
        auto b = std::lower_bound(at_.begin(), at_.end(), items[n].second);
        size_t i = static_cast<size_t>(a - at_.begin()), j = static_cast<size_t>(b - at_.begin());
        bool alone = j == i + 1 && op(i, "*");
        bool qualified = j == i + 3 && name(i) && op(i + 1, ".") && op(i + 2, "*");
        if (!alone && !qualified)
            continue;
        // Two stars leave open how the names are shared between them, and more plain items than
        // names would make the unsigned subtraction for spread wrap round.
        if (star != npos || items.size() - 1 > names.size())
            return out;
        star = n;
        qualifier = qualified ? word(i) : std::string();
    }
    if (star == npos)
        return out;
    // This has to come before the loops over sources_ below, since item_types is what fills it.
    std::vector<std::string> typed = item_types(items);
    // The star stands for the names the plain items leave over. With the items a, t.*, b and five
    // names, spread is 3: column 0 is a, columns 1 to 3 come from the star, and column 4 takes
    // typed[4 - 3 + 1], which is b.
    size_t spread = names.size() - (items.size() - 1);
    // A star expands the outermost query's sources, which are those of least depth; the tables of
    // a subquery lie deeper and are passed over.
    int outer = std::numeric_limits<int>::max();
    for (const Source& src : sources_)
        outer = std::min(outer, src.depth);
    for (size_t c = 0; c < names.size(); ++c) {
        if (c < star) {
            out[c] = typed[c];
            continue;
        }
        if (c >= star + spread) {
            out[c] = typed[c - spread + 1];
            continue;
        }
        // Star columns are matched by name. A type once set is not overwritten, so the earliest
        // source that knows the column wins, and a name found nowhere stays blank.
        for (const Source& src : sources_) {
            if (src.depth != outer || (!qualifier.empty() && src.alias != qualifier))
                continue;
            for (const ColumnType& col : src.columns)
                if (out[c].empty() && col.name == names[c])
                    out[c] = col.type;
        }
    }
    return out;
}

// Reduces a type to DATE, TIMESTAMP, NUMBER or TEXT, and keeps an unknown type empty. TEXT takes
// in whatever is left, INTERVAL, RAW and ROWID included, so callers that must tell an interval
// from text test for the INTERVAL prefix themselves.
std::string StatementTypes::type_family(const std::string& type)
{
    // Cutting at the first parenthesis or space turns "TIMESTAMP(3) WITH TIME ZONE" into TIMESTAMP
    // and "NUMBER(10,2)" into NUMBER.
    std::string head = type.substr(0, type.find_first_of("( "));
    if (head == "DATE" || head == "TIMESTAMP")
        return head;
    for (const char* n : {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "FLOAT",
                          "REAL", "DOUBLE", "BINARY_DOUBLE", "BINARY_FLOAT"})
        if (head == n)
            return "NUMBER";
    return type.empty() ? std::string() : "TEXT";
}

// A column's declared precision does not bind a value worked out from it, so NUMBER(10,2) becomes
// plain NUMBER. Text, datetimes, FLOAT and the binary types come back as they are, lengths
// included.
std::string StatementTypes::computed(const std::string& type)
{
    std::string head = type.substr(0, type.find_first_of("( "));
    for (const char* n : {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT"})
        if (head == n)
            return "NUMBER";
    return type;
}

// Ranges include both ends, so equal ends mean a single token. A NULL inside parentheses is not
// matched here.
bool StatementTypes::null_word(const std::pair<size_t, size_t>& range) const
{
    return range.first == range.second && tok(range.first).kind == Token::Word &&
           word(range.first) == "NULL";
}

// The first branch that is not NULL picks the family. Numbers go on to precedence, a datetime
// gives its own type at once, and an unknown type gives an empty answer. Text goes through the
// rest for the widest: lengths 3 and 10 give 10. The result is CHAR when the caller allows it and
// each branch that is not NULL is CHAR. Nothing but NULLs gives an empty string.
std::string StatementTypes::common_type(const std::vector<std::pair<size_t, size_t>>& branches,
                                        bool keeps_char) const
{
    std::string first_type;
    bool found = false, fixed = keeps_char;
    long widest = 0;
    for (const auto& b : branches) {
        if (null_word(b))
            continue;
        // An empty literal counts as a branch of length zero and not as a NULL, so when it comes
        // first it makes the whole result text.
        const bool empty = b.first == b.second && empty_text_literal(b.first);
        std::string t = empty ? std::string("VARCHAR2(0)") : expression_type(b.first, b.second);
        if (!found) {
            found = true;
            first_type = t;
            if (type_family(t) == "NUMBER")
                return number_precedence(branches, computed(t));
            if (type_family(t) != "TEXT")
                return computed(t);
        }
        long length = text_length(t);
        // One branch of unknown length leaves the widest unknown too, so the answer names no
        // length.
        if (length < 0)
            return "VARCHAR2";
        widest = std::max(widest, length);
        fixed = fixed && is_char_type(t);
    }
    return found ? text_type(widest, fixed) : std::string();
}

// Numbers that meet take the type of highest precedence among them: BINARY_DOUBLE, then
// BINARY_FLOAT, then NUMBER.
std::string StatementTypes::number_precedence(
    const std::vector<std::pair<size_t, size_t>>& branches, const std::string& first) const
{
    // The order of the branches does not matter: NUMBER, BINARY_DOUBLE, BINARY_FLOAT gives
    // BINARY_DOUBLE. With no binary number among them the first type is returned as it came.
    std::string binary = binary_type(first, "");
    for (const auto& b : branches)
        if (!null_word(b))
            binary = binary_type(expression_type(b.first, b.second), binary);
    return binary.empty() ? first : binary;
}

// One step of a sum read from the left, on families and not full types. An empty answer means the
// two do not combine: DATE + DATE is empty, while DATE - DATE is NUMBER and DATE - TIMESTAMP is
// INTERVAL. A number added to a TIMESTAMP gives a DATE.
std::string StatementTypes::arithmetic_family(const std::string& sum, const std::string& term,
                                              char sign)
{
    // Two datetimes apart: days as a number between DATEs, else an interval of days to seconds.
    if (sum == "DATE" || sum == "TIMESTAMP")
        return term == "DATE" || term == "TIMESTAMP"
                   ? (sign != '-' ? "" : sum == "DATE" && term == "DATE" ? "NUMBER" : "INTERVAL")
               : term == "NUMBER" ? "DATE"
                                  : "";
    // An interval moves a datetime after it.
    if (sum == "INTERVAL")
        return sign == '+' && (term == "DATE" || term == "TIMESTAMP") ? term : "";
    // A date may follow a plus but not a minus: 1 + d is a DATE, while 1 - d falls through to the
    // empty answer.
    if (term == "DATE" && sign == '+' && sum == "NUMBER")
        return "DATE";
    // Text in arithmetic is read as a number, so '5' + 1 is a NUMBER.
    return (sum == "NUMBER" || sum == "TEXT") && (term == "NUMBER" || term == "TEXT") ? "NUMBER"
                                                                                      : "";
}

// The joints are the token indexes of the outermost +, - and || in rising order, and there must be
// at least one. The main loop takes them in runs of sums and runs of concatenations, with type
// holding the type of all that stands to the left: in a + b || 'x' the sum is typed first and then
// becomes the first part of the text.
std::string StatementTypes::chain_type(size_t first, size_t last,
                                       const std::vector<size_t>& joints) const
{
    // Operand n lies between joint n - 1 and joint n. With tokens 0 to 4 and joints 1 and 3 the
    // operands are {0,0}, {2,2} and {4,4}.
    auto operand = [&](size_t n) {
        return std::pair<size_t, size_t>{n == 0 ? first : joints[n - 1] + 1,
                                         n < joints.size() ? joints[n] - 1 : last};
    };
    // An interval shows by its type, by the literal form INTERVAL '1' DAY, or by a call that makes
    // one. The call must close at the operand's last token, or more than the call would be judged
    // by its name.
    auto interval_at = [&](size_t from, size_t to) {
        static const std::set<std::string> kIntervalCalls = {
            "NUMTODSINTERVAL", "NUMTOYMINTERVAL", "TO_DSINTERVAL", "TO_YMINTERVAL"};
        return expression_type(from, to).rfind("INTERVAL", 0) == 0 ||
               (word(from) == "INTERVAL" && tok(from + 1).kind == Token::String) ||
               (kIntervalCalls.count(word(from)) && op(from + 1, "(") &&
                group_end(from + 1) == to + 1);
    };
    // A sum of intervals is an interval: a date it moves stays a date.
    bool intervals = std::none_of(joints.begin(), joints.end(),
                                  [&](size_t joint) { return op(joint, "||"); });
    for (size_t n = 0; intervals && n <= joints.size(); ++n)
        intervals = interval_at(operand(n).first, operand(n).second);
    if (intervals)
        return "INTERVAL";
    std::string type = expression_type(first, joints[0] - 1);
    for (size_t n = 0; n < joints.size();) {
        if (!op(joints[n], "||")) {
            std::string family = type_family(type);
            std::string binary = binary_type(type, "");
            // Moved by intervals alone, a datetime keeps its type, a zone's included.
            bool moved = family == "DATE" || family == "TIMESTAMP";
            for (; n < joints.size() && !op(joints[n], "||"); ++n) {
                // An unknown family stays unknown for the rest of the run, but the loop still has
                // to walk n past the run's joints.
                if (family.empty())
                    continue;
                auto [from, to] = operand(n + 1);
                std::string term = expression_type(from, to);
                binary = binary_type(term, binary);
                // A date moved by an interval is a date of the same kind.
                bool interval = interval_at(from, to);
                if (interval && (family == "DATE" || family == "TIMESTAMP" || family == "INTERVAL"))
                    continue;
                // Something other than an interval came in, so the full type no longer holds. A
                // TIMESTAMP WITH TIME ZONE plus INTERVAL '1' HOUR keeps its type to the letter;
                // plus 1 it becomes a DATE.
                moved = false;
                family =
                    arithmetic_family(family, type_family(term), op(joints[n], "-") ? '-' : '+');
            }
            // A numeric run takes the highest binary type met in it, so 1 + 2f is BINARY_FLOAT.
            // Other results are the bare family name.
            if (!moved)
                type = family == "NUMBER" && !binary.empty() ? binary : family;
            continue;
        }
        // The run's sum is kept whole: text_type bounds each length it writes.
        long total = 0;
        // The lengths of the parts add up, and the result is fixed only if each part added is
        // CHAR: CHAR(2) || CHAR(3) is fixed text of 5. One part of unknown length settles the run,
        // and the parts after it are not typed.
        bool fixed = true, known = true;
        auto add = [&](const std::string& t) {
            long length = text_length(t);
            known = known && length >= 0;
            total += std::max(length, 0L);
            fixed = fixed && is_char_type(t);
        };
        // A NULL adds no length. At n == 0 the left side is operand 0 itself and may be a NULL;
        // later it is the result of an earlier run and has to be added whatever operand 0 was.
        if (n > 0 || !null_word(operand(0)))
            add(type);
        for (; n < joints.size() && op(joints[n], "||"); ++n)
            if (known && !null_word(operand(n + 1)))
                add(expression_type(operand(n + 1).first, operand(n + 1).second));
        type = known ? text_type(total, fixed) : "VARCHAR2";
    }
    return type;
}

// One step of a fold over operands: so_far is the highest binary type met up to now, empty when
// there has been none.
std::string StatementTypes::binary_type(const std::string& type, const std::string& so_far)
{
    if (type == "BINARY_DOUBLE" || so_far == "BINARY_DOUBLE")
        return "BINARY_DOUBLE";
    return type == "BINARY_FLOAT" ? type : so_far;
}

// Merges two datetime types, taking the more telling zone and the larger number of fraction
// digits. TIMESTAMP(3) with TIMESTAMP(6) WITH TIME ZONE gives TIMESTAMP(6) WITH TIME ZONE. If
// neither is a timestamp the answer is DATE.
std::string StatementTypes::datetime_type(const std::string& type, const std::string& so_far)
{
    // LOCAL is tested before ZONE because "WITH LOCAL TIME ZONE" holds both words. The ranks also
    // index kSuffix, so the two must change together.
    auto rank = [](const std::string& t) {
        return t.rfind("TIMESTAMP", 0) != 0          ? 0
               : t.find("LOCAL") != std::string::npos ? 2
               : t.find("ZONE") != std::string::npos  ? 3
                                                      : 1;
    };
    auto digits = [&](const std::string& t) { return rank(t) == 0 ? 0 : declared_fraction(t); };
    const int kind = std::max(rank(type), rank(so_far));
    if (kind == 0)
        return "DATE";
    static const char* const kSuffix[] = {"", "", " WITH LOCAL TIME ZONE", " WITH TIME ZONE"};
    return "TIMESTAMP(" + std::to_string(std::max(digits(type), digits(so_far))) + ")" +
           kSuffix[kind];
}

// A product is a NUMBER unless one of its factors is binary. Factors are cut at the * and / of the
// range's own depth, so those inside parentheses belong to the factor around them.
std::string StatementTypes::product_type(size_t first, size_t last) const
{
    const int d = depth_[first];
    std::string binary;
    size_t factor = first;
    for (size_t k = first; k <= last; ++k) {
        if (depth_[k] != d)
            continue;
        if (tok(k).kind == Token::Word && word(k) == "CASE") {
            // A CASE does not raise the depth, so its inner operators would pass for this
            // product's own; the jump to its END avoids that. The minimum keeps k in range when no
            // END is found.
            k = std::min(case_end(k), last);
            continue;
        }
        if (k > factor && (op(k, "*") || op(k, "/"))) {
            binary = binary_type(expression_type(factor, k - 1), binary);
            factor = k + 1;
        }
    }
    binary = binary_type(expression_type(factor, last), binary);
    return binary.empty() ? "NUMBER" : binary;
}

// Gives the value of a literal of one to six digits, or -1 for anything else, such as 10.5 or 1e3.
// The limit on digits keeps the value, and what callers multiply it into, small.
long StatementTypes::integer_at(size_t k) const
{
    if (tok(k).kind != Token::Number)
        return -1;
    std::string text = s_.text.substr(tok(k).pos, tok(k).len);
    if (text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6)
        return -1;
    return std::atol(text.c_str());
}

// The answer has three shapes: text with a length, kSomeText when the call surely gives text of a
// length not known here, and an empty string when the call is not one of these. Here open is the
// index of the call's opening parenthesis.
std::string
StatementTypes::character_call_type(const std::string& head, size_t open,
                                    const std::vector<std::pair<size_t, size_t>>& args) const
{
    auto arg = [&](size_t n) {
        return n < args.size() ? expression_type(args[n].first, args[n].second) : std::string();
    };
    auto one_token = [&](size_t n) { return n < args.size() && args[n].first == args[n].second; };
    if (head == "UPPER" || head == "LOWER" || head == "INITCAP" || head == "LTRIM" ||
        head == "RTRIM") {
        std::string t = arg(0);
        long length = text_length(t);
        if (length < 0)
            return kSomeText;
        // Changing case leaves a CHAR's length alone, while trimming makes it vary, so the trimmed
        // result is not CHAR. In both cases the argument's length is the upper bound.
        bool keeps_char = head != "LTRIM" && head != "RTRIM";
        return text_type(length, keeps_char && is_char_type(t));
    }
    if (head == "TRIM" && args.size() == 1) {
        size_t from = args[0].first;
        // Looks for the FROM of TRIM(LEADING '0' FROM code). The depth test passes over a FROM
        // inside a nested call such as EXTRACT. If there is none, the loop stops on the last token
        // and the whole argument is typed.
        while (from < args[0].second && !(depth_[from] == depth_[open] + 1 && word(from) == "FROM"))
            ++from;
        std::string t = word(from) == "FROM" ? expression_type(from + 1, args[0].second) : arg(0);
        long length = text_length(t);
        return length < 0 ? kSomeText : text_type(length, false);
    }
    if (head == "SUBSTR" || head == "SUBSTRB") {
        long length = text_length(arg(0));
        if (length < 0)
            return kSomeText;
        long count = one_token(2) ? integer_at(args[2].first) : -1;
        // The result is no longer than the source nor than the count. SUBSTR counts characters, so
        // its count is turned into bytes; SUBSTRB already counts bytes. A missing or computed
        // count leaves the source's length as the bound.
        if (count >= 0)
            length = std::min(length, head == "SUBSTR" ? count * kBytesPerCharacter : count);
        return text_type(length, false);
    }
    if ((head == "LPAD" || head == "RPAD") && one_token(1)) {
        // Padding also cuts, so the count alone sets the length, whatever the first argument's.
        // Counts of more than one token do not get here and are answered by the list of text
        // functions at the end.
        long count = integer_at(args[1].first);
        return count < 0 ? kSomeText : text_type(count * kBytesPerCharacter, false);
    }
    if (head == "TO_CHAR" && !args.empty()) {
        std::string t = arg(0), family = type_family(t);
        if (args.size() == 1 || family == "TEXT") {
            long length = text_length(t);
            return length < 0 ? kSomeText : text_type(length, false);
        }
        // The length comes from the format's own letters, so a format that is a bind, a column or
        // an expression cannot be measured.
        if (!one_token(1) || !plain_literal(args[1].first))
            return kSomeText;
        std::string format = literal_value(args[1].first);
        long length = family == "NUMBER" ? number_format_length(format)
                      : family.empty()   ? -1
                                         : date_format_length(format);
        return length < 0 ? kSomeText : text_type(length, false);
    }
    if (head == "CAST" && args.size() == 1) {
        // Finds the AS at the call's own depth; that of a CAST nested in the operand lies deeper.
        size_t as = args[0].first;
        while (as < args[0].second &&
               !(depth_[as] == depth_[open] + 1 && word(as) == "AS" && tok(as).kind == Token::Word))
            ++as;
        if (as >= args[0].second)
            return {};
        // The type ends at a DEFAULT ... ON CONVERSION ERROR.
        size_t last = as + 1;
        while (last < args[0].second &&
               !(depth_[last + 1] == depth_[open] + 1 && word(last + 1) == "DEFAULT"))
            ++last;
        // The type is read from the statement's text, which may hold line breaks and runs of
        // spaces, so each run becomes one space and letters become capitals. The comparisons below
        // rely on that form.
        size_t from = tok(as + 1).pos;
        size_t to = tok(last).pos + tok(last).len;
        std::string type;
        for (char ch : ascii_upper(s_.text.substr(from, to - from)))
            if (!std::isspace(static_cast<unsigned char>(ch)) ||
                (!type.empty() && type.back() != ' '))
                type += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
        // A timestamp keeps the digits and the zone it is cast to.
        if (type.rfind("TIMESTAMP", 0) == 0) {
            const ZoneKeeping zone = zone_keeping(type);
            return "TIMESTAMP(" + std::to_string(declared_fraction(type)) + ")" +
                   (zone == ZoneKeeping::Zoned   ? " WITH TIME ZONE"
                    : zone == ZoneKeeping::Local ? " WITH LOCAL TIME ZONE"
                                                 : "");
        }
        // The name must end the type or be followed by a parenthesis, so "CHAR VARYING(10)" is not
        // taken for CHAR. Types other than text come back with their precision: a cast to
        // NUMBER(5,2) stays NUMBER(5,2).
        for (const char* kept : {"VARCHAR2", "CHAR", "NVARCHAR2", "NCHAR", "NUMBER", "DATE", "RAW",
                                 "BINARY_DOUBLE", "BINARY_FLOAT", "INTEGER"})
            if (type.rfind(kept, 0) == 0 &&
                (type.size() == std::strlen(kept) || type[std::strlen(kept)] == '(')) {
                if (is_text_type(type))
                    return text_type(text_length(type), is_char_type(type));
                return type;
            }
        return {};
    }
    if (head == "SYS_CONNECT_BY_PATH" || head == "LISTAGG")
        return text_type(kMaxTextBytes, false);
    // The rest of the functions that give text, of a length their words do not tell.
    static const std::set<std::string> kText = {
        "REPLACE",   "REGEXP_REPLACE", "REGEXP_SUBSTR", "TRANSLATE", "CONCAT",         "LPAD",
        "RPAD",      "CHR",            "NCHR",          "SOUNDEX",   "REVERSE",        "NLS_UPPER",
        "NLS_LOWER", "NLS_INITCAP",    "ASCIISTR",      "UNISTR",    "RAWTOHEX",       "DUMP",
        "TO_NCHAR",  "SYS_CONTEXT",    "COMPOSE",   "DECOMPOSE",      "ROWIDTOCHAR",
        "TO_SINGLE_BYTE", "TO_MULTI_BYTE"};
    // call_type asks this method last, so an empty string here becomes the type of the whole call.
    return kText.count(head) ? kSomeText : std::string();
}

// An empty answer means that no number type was settled, and call_type then goes on to its other
// rules.
std::string
StatementTypes::number_call_type(const std::string& head, size_t open,
                                 const std::vector<std::pair<size_t, size_t>>& args) const
{
    static const std::set<std::string> kNumbers = {
        "COUNT", "LENGTH",     "LENGTHB", "LENGTHC", "LENGTH2",       "LENGTH4",
        "INSTR", "INSTRB",     "INSTRC",  "ASCII",   "TO_NUMBER",     "ROW_NUMBER",
        "RANK",  "DENSE_RANK", "NTILE",   "BITAND",  "MONTHS_BETWEEN", "CUME_DIST",
        "PERCENT_RANK"};
    // A number, or text read as one; a binary number stays binary. Intervals add up as
    // intervals.
    static const std::set<std::string> kOfOperand = {"ABS",       "CEIL", "FLOOR", "SIGN",  "MOD",
                                                     "POWER",     "SQRT", "EXP",   "LN",    "LOG",
                                                     "REMAINDER", "SUM",  "AVG",   "MEDIAN"};
    if (kNumbers.count(head))
        return "NUMBER";
    // Dropping the leading "TO_" leaves the type's name.
    if (head == "TO_BINARY_DOUBLE" || head == "TO_BINARY_FLOAT")
        return head.substr(3);
    if (head == "EXTRACT" && !args.empty()) {
        const std::string field = word(args[0].first);
        // The field has to be followed by FROM at the call's own depth, as in EXTRACT(YEAR FROM
        // d). Other fields and other forms of the call get no type.
        for (const char* f : {"YEAR", "MONTH", "DAY", "HOUR", "MINUTE", "SECOND"})
            if (field == f && word(args[0].first + 1) == "FROM" &&
                depth_[args[0].first] == depth_[open] + 1)
                return "NUMBER";
        return {};
    }
    if (!kOfOperand.count(head) || args.empty())
        return {};
    const std::string t = expression_type(args[0].first, args[0].second);
    const std::string family = type_family(t);
    // MOD and REMAINDER take the binary type of either operand; POWER, EXP and LN of a binary
    // operand are BINARY_DOUBLE.
    std::string binary = binary_type(t, "");
    // For these three the later arguments count as well: MOD(n, 2f) is BINARY_FLOAT, while
    // POWER(n, 2f) is raised to BINARY_DOUBLE below.
    if (head == "MOD" || head == "REMAINDER" || head == "POWER")
        for (size_t a = 1; a < args.size(); ++a)
            binary = binary_type(expression_type(args[a].first, args[a].second), binary);
    if (!binary.empty() && (head == "POWER" || head == "EXP" || head == "LN"))
        return "BINARY_DOUBLE";
    if (!binary.empty() && (head == "MOD" || head == "REMAINDER"))
        return binary;
    if (family == "NUMBER")
        return computed(t);
    // Intervals fall in the TEXT family, so they must be told apart here, or the SUM of an
    // interval would pass for a number.
    return family == "TEXT" && t.rfind("INTERVAL", 0) != 0 ? "NUMBER" : std::string();
}

// Types the tokens first to last, both included, through a cache keyed by that range. Callers such
// as chain_type ask for the same operand more than once, and without the cache that work would
// multiply with each level of nesting.
std::string StatementTypes::expression_type(size_t first, size_t last) const
{
    const auto range = std::make_pair(first, last);
    std::string type;
    if (auto known = typed_.find(range); known != typed_.end()) {
        type = known->second;
    } else {
        // The raised count marks this call as in progress, so calls nested in it leave the cache
        // alone; the outermost one clears it. The result is held in a local string because
        // clearing destroys the cached one.
        ++typing_depth_;
        type = uncached_expression_type(first, last);
        --typing_depth_;
        typed_[range] = type;
    }
    if (typing_depth_ == 0)
        typed_.clear();
    return type;
}

// A scalar subquery's type: its one item's; "" for a compound or more than one item.
std::string StatementTypes::scalar_subquery_type(size_t first, size_t last) const
{
    // Steps over the opening parenthesis and SELECT.
    size_t item = first + 2;
    if (word(item) == "DISTINCT" || word(item) == "UNIQUE" || word(item) == "ALL")
        ++item;
    // The parenthesis carries the depth outside it, and the subquery's own words lie one deeper. A
    // FROM or a comma inside a nested call is deeper still and is not mistaken for the subquery's.
    const int inner = depth_[first] + 1;
    for (size_t k = item; k < last; ++k) {
        if (depth_[k] != inner)
            continue;
        if (op(k, ",") || word(k) == "UNION" || word(k) == "MINUS" || word(k) == "INTERSECT" ||
            word(k) == "EXCEPT")
            return {};
        if (word(k) == "FROM")
            return k > item ? expression_type(item, k - 1) : std::string();
    }
    return {};
}

// Types a lone token. No value means that the token is not settled here and the caller should go
// on, for instance to a column; an empty string would be taken as the final answer.
std::optional<std::string> StatementTypes::token_type(size_t k) const
{
    if (tok(k).kind == Token::Number) {
        std::string_view literal = std::string_view(s_.text).substr(tok(k).pos, tok(k).len);
        char suffix = binary_number_suffix(literal);
        return suffix == 'd' ? "BINARY_DOUBLE" : suffix == 'f' ? "BINARY_FLOAT" : "NUMBER";
    }
    if (tok(k).kind == Token::String)
        return char_literal_type(std::string_view(s_.text).substr(tok(k).pos, tok(k).len));
    if (tok(k).kind == Token::Bind)
        return bind_type_at(s_, at_[k]);
    // A token of another kind leaves w empty, so it matches none of the names below.
    std::string w = tok(k).kind == Token::Word ? word(k) : std::string();
    if (w == "SYSDATE" || w == "CURRENT_DATE")
        return "DATE";
    if (w == "LOCALTIMESTAMP")
        return "TIMESTAMP";
    if (w == "SYSTIMESTAMP" || w == "CURRENT_TIMESTAMP")
        return "TIMESTAMP WITH TIME ZONE";
    if (w == "ROWNUM" || w == "LEVEL")
        return "NUMBER";
    // Followed by a parenthesis or led by a dot, the word is a call or part of a qualified name,
    // not the constant.
    if (binary_constant_literal(w) && !op(k + 1, "(") && !(k > 0 && op(k - 1, ".")))
        return w.rfind("BINARY_FLOAT", 0) == 0 ? "BINARY_FLOAT" : "BINARY_DOUBLE";
    if (w == "ROWID")
        return "ROWID";
    return std::nullopt;
}

// Collects the ranges after THEN and ELSE and gives them to common_type. CASE WHEN a THEN 1 ELSE 2
// END has tokens 0 to 7 and the branches {4,4} and {6,6}. When the END is not the range's last
// token there is no answer.
std::string StatementTypes::case_type(size_t first, size_t last) const
{
    const int d = depth_[first];
    std::vector<std::pair<size_t, size_t>> branches;
    size_t end = case_end(first);
    if (end != last)
        return {};
    for (size_t k = first + 1; k < end; ++k) {
        // A nested CASE stands at the same depth, so its THEN and ELSE would be counted as this
        // one's unless it is jumped over. A nested CASE without an end makes the whole type
        // unknown.
        if (word(k) == "CASE" && tok(k).kind == Token::Word)
            k = case_end(k);
        if (k == npos)
            return {};
        if (depth_[k] != d || (word(k) != "THEN" && word(k) != "ELSE"))
            continue;
        size_t stop = k + 1;
        while (stop < end &&
               !(depth_[stop] == d && (word(stop) == "WHEN" || word(stop) == "ELSE"))) {
            if (word(stop) == "CASE" && tok(stop).kind == Token::Word)
                stop = case_end(stop);
            if (stop == npos)
                return {};
            ++stop;
        }
        branches.push_back({k + 1, stop - 1});
        // The loop's own increment then lands on the WHEN, ELSE or END that closed the branch, so
        // an ELSE is not skipped.
        k = stop - 1;
    }
    return common_type(branches, true);
}

// Tries the rules in order and takes the first that applies: datetimes, numbers, calls that follow
// their arguments, and last the character functions. The call must fill the range, except for an
// OVER or KEEP clause after it.
std::string StatementTypes::call_type(const std::string& head, size_t first, size_t last) const
{
    size_t close = group_end(first + 1) - 1;
    if (close != last && !(word(close + 1) == "OVER" || word(close + 1) == "KEEP"))
        return {};
    auto args = arguments(first + 1);
    auto arg = [&](size_t n) {
        return n < args.size() ? expression_type(args[n].first, args[n].second) : std::string();
    };
    static const char* kDates[] = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "NEW_TIME"};
    for (const char* n : kDates)
        if (head == n)
            return "DATE";
    if (head == "TO_TIMESTAMP" || head == "SYS_EXTRACT_UTC" || head == "LOCALTIMESTAMP")
        return "TIMESTAMP";
    if (std::string number = number_call_type(head, first + 1, args); !number.empty())
        return number;
    if (head == "TRUNC" || head == "ROUND") {
        // TRUNC and ROUND of a datetime give a DATE, even from a TIMESTAMP. Of a number they give
        // one without its declared precision.
        std::string family = type_family(arg(0));
        // Text by a format model is read as a date.
        const bool modelled_text = family == "TEXT" && args.size() == 2 &&
                                   date_model_literal(args[1].first, args[1].second);
        return family == "DATE" || family == "TIMESTAMP" || modelled_text ? "DATE"
               : family == "NUMBER"                                       ? computed(arg(0))
                                                                          : std::string();
    }
    // NVL, GREATEST and LEAST give VARCHAR2 for text; COALESCE is a CASE.
    if (head == "COALESCE" || head == "NVL" || head == "GREATEST" || head == "LEAST")
        return common_type(args, head == "COALESCE");
    // These hand back one of the argument's own values, so text keeps its length and a datetime
    // its type, while a number loses its precision.
    if (head == "MIN" || head == "MAX" || head == "FIRST_VALUE" || head == "LAST_VALUE" ||
        head == "LAG" || head == "LEAD" || head == "ANY_VALUE" || head == "NTH_VALUE")
        return computed(arg(0));
    if (head == "NULLIF" && args.size() == 2)
        return computed(arg(0));
    // The first argument is only tested for NULL, so it has no part in the result's type.
    if (head == "NVL2" && args.size() == 3)
        return common_type({args[1], args[2]}, false);
    if (head == "DECODE" && args.size() >= 3) {
        // Results stand at every second place from index 2. DECODE(e, s1, r1, s2, r2, x) has six
        // arguments: the loop takes 2 and 4, and the even count shows that the last one is the
        // default. With five arguments there is none.
        std::vector<std::pair<size_t, size_t>> results;
        for (size_t n = 2; n < args.size(); n += 2)
            results.push_back(args[n]);
        if (args.size() % 2 == 0)
            results.push_back(args.back());
        // A NULL first result makes every result text.
        std::string type = common_type(results, false);
        return null_word(results[0]) && type_family(type) != "TEXT" ? kSomeText : type;
    }
    return character_call_type(head, first + 1, args);
}

// Works from the loosest binding inward: whole parentheses, then sums and concatenations,
// products, a leading sign, and last single tokens, references and calls. Each step relies on the
// earlier ones having found nothing, so their order matters.
std::string StatementTypes::uncached_expression_type(size_t first, size_t last) const
{
    // An empty range, such as the inside of "()", or one past the last token has no type.
    if (first > last || last >= at_.size())
        return {};
    // Must precede the rule for plain parentheses, which would type the words from SELECT on as an
    // ordinary expression.
    if (op(first, "(") && word(first + 1) == "SELECT" && group_end(first) == last + 1)
        return scalar_subquery_type(first, last);
    // Whole-expression parentheses.
    if (op(first, "(") && group_end(first) == last + 1)
        return expression_type(first + 1, last - 1);
    int d = depth_[first];
    // Concatenation binds as + and - do, from the left; a CASE is one operand.
    std::vector<size_t> joints;
    bool product = false;
    for (size_t k = first; k <= last; ++k) {
        if (depth_[k] != d)
            continue;
        if (tok(k).kind == Token::Word && word(k) == "CASE") {
            k = std::min(case_end(k), last);
            continue;
        }
        if (k == first)
            continue;
        // A sign right after an operator belongs to the operand: in a * -1 the minus is no joint.
        // After a closing parenthesis it is a joint, as in (a) - 1.
        bool unary = tok(k - 1).kind == Token::Op && !op(k - 1, ")");
        if (op(k, "||") || ((op(k, "+") || op(k, "-")) && !unary))
            joints.push_back(k);
        else if (op(k, "*") || op(k, "/"))
            product = true;
    }
    // Joints go before products because * and / bind tighter: a * 2 + b is split at the plus, and
    // a * 2 is typed later as one of its operands.
    if (!joints.empty())
        return chain_type(first, last, joints);
    if (product)
        return product_type(first, last);
    // A sign before a number, or before text read as one: a NUMBER, as arithmetic gives, or
    // the binary number it signs.
    if ((op(first, "-") || op(first, "+")) && first < last) {
        const std::string t = expression_type(first + 1, last);
        const std::string family = type_family(t);
        if (family == "NUMBER" && !binary_type(t, "").empty())
            return t;
        return family == "NUMBER" || (family == "TEXT" && t.rfind("INTERVAL", 0) != 0)
                   ? "NUMBER"
                   : std::string();
    }
    if (first == last)
        if (std::optional<std::string> type = token_type(first))
            return *type;
    // A table's row id by its alias or name; Oracle's columns never bear the name.
    if (last == first + 2 && name(first) && op(first + 1, ".") && tok(last).kind == Token::Word &&
        word(last) == "ROWID")
        return "ROWID";
    std::string head = tok(first).kind == Token::Word ? word(first) : std::string();
    // The literal's first and last characters are its quotes and are cut off before looking for a
    // zone. TIMESTAMP '2020-01-01 10:00:00 +02:00' is typed with a time zone, and without the
    // offset as plain TIMESTAMP.
    if ((head == "DATE" || head == "TIMESTAMP") && last == first + 1 &&
        tok(last).kind == Token::String)
        return head == "TIMESTAMP" && literal_zone_start(std::string_view(s_.text).substr(
                                          tok(last).pos + 1, tok(last).len - 2)) !=
                                          std::string_view::npos
                   ? "TIMESTAMP WITH TIME ZONE"
                   : head;
    if (head == "CASE")
        return case_type(first, last);
    // The reference that ends at the last token must also begin at the first, so that a column's
    // type is not given to a longer expression that merely ends in it.
    if (size_t first_token = reference_ending_at(last); first_token == first)
        return type_of(first);
    if (head.empty() || !op(first + 1, "("))
        return {};
    // A call, with OVER (...) or KEEP (...) after it.
    return call_type(head, first, last);
}

// Each of these entry points builds its own StatementTypes, so no sources or cached types carry
// over from one call to the next.
std::vector<std::string> select_item_types(OCIStmt& s,
                                           const std::vector<std::pair<size_t, size_t>>& items)
{
    return StatementTypes(s).item_types(items);
}

std::vector<std::string> result_column_types(OCIStmt& s,
                                             const std::vector<std::pair<size_t, size_t>>& items,
                                             const std::vector<std::string>& names)
{
    return StatementTypes(s).result_types(items, names);
}

// These ranges are bare expressions, so the search for an alias is turned off and each range is
// typed with all its tokens.
std::vector<std::string> expression_types(OCIStmt& s,
                                          const std::vector<std::pair<size_t, size_t>>& ranges)
{
    return StatementTypes(s).item_types(ranges, false);
}

} // namespace ocilite
