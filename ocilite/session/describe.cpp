// Describing a select list with Oracle's type codes: declared column types are parsed from the
// table definitions; expressions get a type from the shape of their select-list item.
#include <algorithm>
#include <cstdlib>

#include "binary_spreads.h"
#include "datetime.h"
#include "expression_lengths.h"
#include "registered_calls.h"
#include "statement.h"
#include "time_zone.h"

namespace ocilite {
namespace {

struct TypeRule {
    const char* name;
    ub2 type;
    ValueKind kind;
    ub1 csform;
};

const TypeRule kTypes[] = {
    {"VARCHAR2", 1, ValueKind::Text, 1},
    {"VARCHAR", 1, ValueKind::Text, 1},
    {"NVARCHAR2", 1, ValueKind::Text, 2},
    {"NCHAR", 96, ValueKind::Text, 2},
    {"CHAR", 96, ValueKind::Text, 1},
    {"NUMBER", 2, ValueKind::Number, 0},
    {"INTEGER", 2, ValueKind::Number, 0},
    {"INT", 2, ValueKind::Number, 0},
    {"SMALLINT", 2, ValueKind::Number, 0},
    {"DECIMAL", 2, ValueKind::Number, 0},
    {"NUMERIC", 2, ValueKind::Number, 0},
    {"FLOAT", 2, ValueKind::Number, 0},
    {"REAL", 2, ValueKind::Number, 0},
    {"DOUBLE", 2, ValueKind::Number, 0},
    {"BINARY_DOUBLE", 101, ValueKind::Number, 0},
    {"BINARY_FLOAT", 100, ValueKind::Number, 0},
    {"DATE", 12, ValueKind::Date, 0},
    {"TIMESTAMP", 180, ValueKind::Timestamp, 0},
    {"RAW", 23, ValueKind::Raw, 0},
    {"LONG RAW", 24, ValueKind::Raw, 0},
    {"LONG VARCHAR", 8, ValueKind::Long, 1},
    {"LONG", 8, ValueKind::Long, 1},
    {"NCLOB", 112, ValueKind::Clob, 2},
    {"CLOB", 112, ValueKind::Clob, 1},
    {"BLOB", 113, ValueKind::Blob, 0},
    {"BFILE", 114, ValueKind::Bfile, 0},
    {"ROWID", 11, ValueKind::Rowid, 0},
    {"UROWID", 104, ValueKind::Rowid, 0},
    {"TEXT", 1, ValueKind::Text, 1},
};

void numbers_in_parens(const std::string& decl, int& a, int& b, bool& has_a, bool& has_b)
{
    auto open = decl.find('(');
    has_a = has_b = false;
    if (open == std::string::npos)
        return;
    const char* p = decl.c_str() + open + 1;
    char* end;
    long v = std::strtol(p, &end, 10);
    if (end == p)
        return;
    a = static_cast<int>(v);
    has_a = true;
    while (*end == ' ')
        ++end;
    if (*end == ',') {
        p = end + 1;
        v = std::strtol(p, &end, 10);
        if (end != p) {
            b = static_cast<int>(v);
            has_b = true;
        }
    }
}

const TypeRule* rule_of(const std::string& decl)
{
    for (const auto& r : kTypes) {
        std::string n = r.name;
        if (decl.compare(0, n.size(), n) == 0 &&
            (decl.size() == n.size() || decl[n.size()] == '(' || decl[n.size()] == ' '))
            return &r;
    }
    return nullptr;
}

// A declared type of the engine's or Oracle's own, not an object type's name.
bool known_decl(const char* decl)
{
    return rule_of(ascii_upper(decl)) != nullptr;
}

Column from_decl(std::string decl)
{
    decl = ascii_upper(decl);
    Column c;
    const TypeRule* rule = rule_of(decl);
    if (!rule) {
        c.type = 1;
        c.size = 4000;
        c.csform = 1;
        return c;
    }
    c.type = rule->type;
    c.kind = rule->kind;
    c.csform = rule->csform;
    int a = 0, b = 0;
    bool has_a, has_b;
    numbers_in_parens(decl, a, b, has_a, has_b);
    std::string name = rule->name;
    switch (c.type) {
    case 1:
    case 96:
        c.size = static_cast<ub2>(has_a ? a : (c.type == 96 ? 1 : 4000));
        if (c.csform == 2)
            c.size = static_cast<ub2>(c.size * 2);
        else if (decl.find(" CHAR(") != std::string::npos)
            c.size = static_cast<ub2>(c.size * 4);
        break;
    case 2:
        c.size = 22;
        if (name == "NUMBER" || name == "DECIMAL" || name == "NUMERIC") {
            c.precision = static_cast<sb2>(has_a ? a : 0);
            c.scale = static_cast<sb1>(has_a ? (has_b ? b : 0) : -127);
            if (!has_a && name != "NUMBER") {
                c.precision = 38;
                c.scale = 0;
            }
        } else if (name == "FLOAT" || name == "REAL" || name == "DOUBLE") {
            c.precision = static_cast<sb2>(has_a ? a : 126);
            c.scale = -127;
        } else {
            c.precision = 38;
        }
        break;
    case 100:
        c.size = 4;
        break;
    case 101:
        c.size = 8;
        break;
    case 12:
        c.size = 7;
        break;
    case 180:
        c.size = 11;
        c.scale = static_cast<sb1>(has_a ? a : 6);
        if (decl.find("LOCAL TIME ZONE") != std::string::npos) {
            c.type = 231;
            c.kind = ValueKind::TimestampLtz;
        } else if (decl.find("TIME ZONE") != std::string::npos) {
            c.type = 181;
            c.size = 13;
            c.kind = ValueKind::TimestampTz;
        }
        break;
    case 23:
        c.size = static_cast<ub2>(has_a ? a : 2000);
        break;
    case 112:
    case 113:
    case 114:
        c.size = 4000;
        break;
    case 11:
        c.size = 10;
        break;
    default:
        break;
    }
    return c;
}

// Select-list items of the outermost query (of its SELECT at depth 0 from token `from`), as
// token index ranges; empty when unsure.
std::vector<std::pair<size_t, size_t>> select_items(const OCIStmt& s, size_t from = 0)
{
    std::vector<std::pair<size_t, size_t>> items;
    const auto& t = s.tokens;
    size_t i = from, depth = 0, start = 0;
    bool in_list = false;
    for (; i < t.size(); ++i) {
        std::string w = token_word(s.text, t[i]);
        char op = t[i].kind == Token::Op ? s.text[t[i].pos] : 0;
        if (op == '(')
            ++depth;
        if (op == ')' && depth > 0)
            --depth;
        if (depth != 0)
            continue;
        if (!in_list) {
            if (w == "SELECT") {
                in_list = true;
                start = i + 1;
            }
            continue;
        }
        if (w == "DISTINCT" || w == "UNIQUE" || w == "ALL") {
            // Only where it leads the list, with blanks and comments before it.
            if (std::all_of(t.begin() + static_cast<long>(start), t.begin() + static_cast<long>(i),
                            [](const Token& x) { return x.kind == Token::Space || x.kind == Token::Comment; }))
                start = i + 1;
            continue;
        }
        if (op == ',' || w == "FROM") {
            items.push_back({start, i});
            start = i + 1;
            if (w == "FROM")
                return items;
        }
    }
    if (in_list)
        items.push_back({start, t.size()});
    return items;
}

// The select lists of a compound query's branches after the first, each the SELECT at depth 0
// that follows UNION [ALL], INTERSECT, MINUS or EXCEPT; false when a branch is no such SELECT
// (a parenthesised one), so that its items cannot be read.
bool later_branches(const OCIStmt& s, std::vector<std::vector<std::pair<size_t, size_t>>>& out)
{
    int depth = 0;
    bool after_operator = false;
    for (size_t i = 0; i < s.tokens.size(); ++i) {
        const Token& t = s.tokens[i];
        if (t.kind == Token::Op) {
            depth += is_op(s.text, t, '(') ? 1 : is_op(s.text, t, ')') ? -1 : 0;
            if (after_operator && depth > 0)
                return false;
            continue;
        }
        if (depth != 0 || t.kind != Token::Word)
            continue;
        const std::string w = token_word(s.text, t);
        if (w == "UNION" || w == "INTERSECT" || w == "MINUS" || w == "EXCEPT") {
            after_operator = true;
        } else if (after_operator && w == "SELECT") {
            out.push_back(select_items(s, i));
            after_operator = false;
        }
    }
    return true;
}

// The type a compound query's column has: text as long as the widest branch's, CHAR only where
// every branch is CHAR of one length; a binary number where any branch is one (BINARY_DOUBLE
// first); a TIMESTAMP where the first is a DATE, and WITH TIME ZONE where any is, so that no
// fraction or zone is cut from the value of a branch that has one; else the first typed branch's. A branch's NULL takes no part; "" when a
// text column has a branch of a length unknown.
std::string compound_column_type(const std::vector<std::string>& types,
                                 const std::vector<bool>& nulls)
{
    std::string first;
    long widest = 0;
    std::string stamp;
    bool fixed = true, text = false, binary_double = false, binary_float = false;
    for (size_t b = 0; b < types.size(); ++b) {
        if (nulls[b])
            continue;
        const std::string& t = types[b];
        if (first.empty() && !text)
            text = t.empty() || is_text_type(t);
        if (text) {
            long length = is_text_type(t) ? text_length(t) : -1;
            if (length < 0)
                return {};
            fixed = fixed && is_char_type(t) && (widest == 0 || length == widest);
            widest = std::max(widest, length);
        }
        // WITH TIME ZONE above WITH LOCAL TIME ZONE above a plain TIMESTAMP, then the widest
        // fraction.
        auto rank = [](const std::string& x) {
            return (x.find("LOCAL") != std::string::npos  ? 10
                    : x.find("ZONE") != std::string::npos ? 20
                                                          : 0) +
                   declared_fraction(x);
        };
        if (t.rfind("TIMESTAMP", 0) == 0 && (stamp.empty() || rank(t) > rank(stamp)))
            stamp = t;
        binary_double = binary_double || t == "BINARY_DOUBLE";
        binary_float = binary_float || t == "BINARY_FLOAT";
        if (first.empty())
            first = t;
    }
    if (text)
        return text_type(widest, fixed);
    if (binary_double || binary_float)
        return binary_double ? "BINARY_DOUBLE" : "BINARY_FLOAT";
    if (stamp.empty() || (first != "DATE" && first.rfind("TIMESTAMP", 0) != 0))
        return first;
    // The kind as above, with the widest fraction of the branches, which a fetch shows.
    int digits = 0;
    for (size_t b = 0; b < types.size(); ++b)
        if (!nulls[b] && types[b].rfind("TIMESTAMP", 0) == 0)
            digits = std::max(digits, declared_fraction(types[b]));
    const std::string& kind = first == "DATE" || (first.find("ZONE") == std::string::npos &&
                                                  stamp.find("ZONE") != std::string::npos)
                                  ? stamp
                                  : first;
    const ZoneKeeping zone = zone_keeping(kind);
    return "TIMESTAMP(" + std::to_string(digits) + ")" +
           (zone == ZoneKeeping::Zoned   ? " WITH TIME ZONE"
            : zone == ZoneKeeping::Local ? " WITH LOCAL TIME ZONE"
                                         : "");
}

bool ends_in_alias(const OCIStmt& s, const std::vector<const Token*>& sig)
{
    if (sig.size() < 2 || (sig.back()->kind != Token::Word && sig.back()->kind != Token::Quoted))
        return false;
    const Token* before = sig[sig.size() - 2];
    return !(before->kind == Token::Op && s.text[before->pos] != ')');
}

// Oracle names an unaliased expression by its text, upper-cased and without blanks.
std::string expression_name(const std::string& text)
{
    std::string out;
    for (char ch : text)
        if (!std::isspace(static_cast<unsigned char>(ch)))
            out += ch;
    return ascii_upper(out);
}

// A column reference, bare or qualified (t.col, owner.t."Col"): Oracle names it by the column
// alone, as written for a quoted name and upper-cased otherwise; empty for any other expression.
std::string reference_name(const OCIStmt& s, const std::vector<const Token*>& sig)
{
    if (sig.size() % 2 == 0)
        return {};
    for (size_t k = 0; k < sig.size(); ++k) {
        const Token* t = sig[k];
        bool name = t->kind == Token::Word || t->kind == Token::Quoted;
        bool point = t->kind == Token::Op && t->len == 1 && s.text[t->pos] == '.';
        if (k % 2 == 0 ? !name : !point)
            return {};
    }
    return token_name(s.text, *sig.back());
}

// An unaliased ROWID pseudo-column, bare or qualified (e.rowid).
bool is_rowid_reference(const OCIStmt& s, size_t first, size_t last)
{
    std::vector<const Token*> sig = significant_tokens(s.tokens, first, last);
    return !sig.empty() && sig.back()->kind == Token::Word && !ends_in_alias(s, sig) &&
           reference_name(s, sig) == "ROWID";
}

enum class DatetimeShape { None, Timestamp, Zoned, Local };

// The timestamp an expression's words show it gives: the functions that give one, a TIMESTAMP
// literal (naming a zone or not), expr AT TIME ZONE | AT LOCAL, and CAST to a TIMESTAMP type.
DatetimeShape datetime_shape(const OCIStmt& s, const std::vector<const Token*>& sig,
                             const std::string& head)
{
    static const char* kZoned[] = {"SYSTIMESTAMP", "CURRENT_TIMESTAMP", "TO_TIMESTAMP_TZ",
                                   "FROM_TZ"};
    static const char* kPlain[] = {"LOCALTIMESTAMP", "SYS_EXTRACT_UTC", "TO_TIMESTAMP"};
    for (const char* n : kZoned)
        if (head == n)
            return DatetimeShape::Zoned;
    for (const char* n : kPlain)
        if (head == n)
            return DatetimeShape::Timestamp;
    auto word = [&](size_t i) {
        return i < sig.size() ? token_word(s.text, *sig[i]) : std::string();
    };
    // A trailing LOCAL reads as an alias, which leaves the AT last.
    for (size_t i = 1; i < sig.size(); ++i)
        if (word(i) == "AT" && (i + 1 == sig.size() || word(i + 1) == "TIME"))
            return DatetimeShape::Zoned;
    if (head == "TIMESTAMP" && sig.size() >= 2 && sig[1]->kind == Token::String)
        return literal_zone_start(std::string_view(s.text).substr(
                   sig[1]->pos + 1, sig[1]->len - 2)) == std::string_view::npos
                   ? DatetimeShape::Timestamp
                   : DatetimeShape::Zoned;
    if (head != "CAST")
        return DatetimeShape::None;
    // The type is the one after this CAST's own AS, not after a CAST inside its operand.
    int depth = 0;
    for (size_t i = 1; i + 1 < sig.size(); ++i) {
        if (sig[i]->kind == Token::Op)
            depth += is_op(s.text, *sig[i], '(') ? 1 : is_op(s.text, *sig[i], ')') ? -1 : 0;
        if (depth != 1 || word(i) != "AS")
            continue;
        if (word(i + 1) != "TIMESTAMP")
            return DatetimeShape::None;
        for (size_t j = i + 2; j + 1 < sig.size(); ++j)
            if (word(j) == "WITH")
                return word(j + 1) == "LOCAL" ? DatetimeShape::Local : DatetimeShape::Zoned;
        return DatetimeShape::Timestamp;
    }
    return DatetimeShape::None;
}

// Whether an expression headed by head reads as a NUMBER: a number literal, a numeric call,
// or arithmetic without text; never a date function's.
bool reads_as_number(const OCIStmt& s, const std::vector<const Token*>& sig,
                     const std::string& head)
{
    bool number = sig.size() == 1 && sig[0]->kind == Token::Number;
    static const char* kNumeric[] = {
        "COUNT",   "SUM",       "AVG",     "LENGTH",     "LENGTHB", "INSTR", "INSTRB", "ROUND",
        "TRUNC",   "ABS",       "MOD",     "CEIL",       "FLOOR",   "POWER", "SIGN",   "ROWNUM",
        "LEVEL",   "TO_NUMBER", "STDDEV",  "VARIANCE",   "SQRT",    "EXP",   "LN",     "LOG",
        "LENGTHC", "LENGTH2",   "LENGTH4", "BIN_TO_NUM", "GROUP_ID"};
    for (const char* n : kNumeric)
        if (head == n)
            number = true;
    for (const char* n : kSpreadNames)
        number = number || head == n;
    for (const char* n : kPairedNames)
        number = number || head == n;
    number = number || head == "REGR_COUNT" || head == "MEDIAN" || head == "RATIO_TO_REPORT";
    bool text = false, arithmetic = false;
    for (const Token* t : sig) {
        if (t->kind == Token::String)
            text = true;
        if (t->kind == Token::Op) {
            char o = s.text[t->pos];
            if (t->len == 2 && o == '|')
                text = true;
            else if (t->len == 1 && (o == '+' || o == '-' || o == '*' || o == '/'))
                arithmetic = true;
        }
    }
    if (!text && arithmetic)
        number = true;
    static const char* kDates[] = {"SYSDATE",  "CURRENT_DATE", "TO_DATE", "ADD_MONTHS",
                                   "LAST_DAY", "NEXT_DAY",     "NEW_TIME"};
    for (const char* n : kDates)
        if (head == n)
            number = false;
    return number;
}

Column from_expression(const OCIStmt& s, size_t first, size_t last)
{
    Column c;
    c.type = 1;
    c.size = 4000;
    c.csform = 1;
    std::vector<const Token*> sig = significant_tokens(s.tokens, first, last);
    if (ends_in_alias(s, sig)) {
        sig.pop_back();
        if (!sig.empty() && token_word(s.text, *sig.back()) == "AS")
            sig.pop_back();
    }
    if (sig.empty())
        return c;
    std::string head = token_word(s.text, *sig[0]);
    // DBMS_METADATA's DDL may be longer than any VARCHAR2.
    if (head == "DBMS_METADATA")
        return from_decl("CLOB");
    // A concatenation is text, whatever its first term's call gives.
    int depth = 0;
    for (const Token* t : sig) {
        const std::string_view o = std::string_view(s.text).substr(t->pos, t->len);
        if (t->kind != Token::Op)
            continue;
        depth += o == "(" ? 1 : o == ")" ? -1 : 0;
        if (depth == 0 && o == "||")
            return c;
    }
    const bool number = reads_as_number(s, sig, head);
    size_t head_token = static_cast<size_t>(sig[0] - s.tokens.data());
    if (std::find(s.binary_spreads.begin(), s.binary_spreads.end(), head_token) !=
        s.binary_spreads.end()) {
        c = Column{};
        c.type = 101;
        c.size = 8;
        c.kind = ValueKind::Number;
        c.csform = 0;
    } else if (number) {
        c = Column{};
        c.type = 2;
        c.size = 22;
        c.scale = -127;
        c.kind = ValueKind::Number;
        c.csform = 0;
    } else if (DatetimeShape shape = datetime_shape(s, sig, head); shape != DatetimeShape::None) {
        c = Column{};
        c.csform = 0;
        c.scale = 6;
        c.size = 11;
        c.type = shape == DatetimeShape::Zoned ? 181 : shape == DatetimeShape::Local ? 231 : 180;
        c.kind = shape == DatetimeShape::Zoned   ? ValueKind::TimestampTz
                 : shape == DatetimeShape::Local ? ValueKind::TimestampLtz
                                                 : ValueKind::Timestamp;
        if (shape == DatetimeShape::Zoned)
            c.size = 13;
    } else if (head == "SYSDATE" || head == "TO_DATE" || head == "ADD_MONTHS" ||
               head == "LAST_DAY" || head == "NEXT_DAY" || head == "CURRENT_DATE" ||
               head == "NEW_TIME") {
        c = Column{};
        c.type = 12;
        c.size = 7;
        c.kind = ValueKind::Date;
        c.csform = 0;
    } else if (head == "HEXTORAW") {
        c = Column{};
        c.type = 23;
        c.size = 2000;
        c.kind = ValueKind::Raw;
        c.csform = 0;
    } else if (sig.size() == 1 && sig[0]->kind == Token::String) {
        c.type = 96;
        c.size = static_cast<ub2>(sig[0]->len - 2);
    }
    return c;
}

// The column an expression of a known type describes as; type 0 when the type says too little.
Column typed_expression(const std::string& type)
{
    std::string head = type.substr(0, type.find_first_of("( "));
    for (const char* n : {"DATE", "TIMESTAMP", "NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT",
                          "SMALLINT", "RAW", "BINARY_DOUBLE", "BINARY_FLOAT", "FLOAT"})
        if (head == n)
            return from_decl(type);
    // An interval is described as an interval column is.
    if (head == "INTERVAL")
        return from_decl(type);
    if (is_text_type(type) && type.find('(') != std::string::npos) {
        Column c = from_decl(type);
        if (c.csform != 2)
            c.size = static_cast<ub2>(text_length(type));
        return c;
    }
    Column unknown;
    unknown.type = 0;
    return unknown;
}

// Whether a select item is the word NULL alone.
bool null_item(const OCIStmt& s, const std::pair<size_t, size_t>& item)
{
    auto sig = significant_tokens(s.tokens, item.first, item.second);
    if (ends_in_alias(s, sig))
        sig.pop_back();
    return sig.size() == 1 && sig[0]->kind == Token::Word && token_word(s.text, *sig[0]) == "NULL";
}

// A compound query's column as its branches type it (`type`, "" when they do not tell): a text
// or binary type they give replaces the first branch's, as any does a first branch's NULL; text
// of a length unknown is described as long as text may be.
Column compound_column(const Column& first, const std::string& type, bool first_null)
{
    if (first_null || is_text_type(type) || type == "BINARY_DOUBLE" || type == "BINARY_FLOAT" ||
        type.rfind("TIMESTAMP", 0) == 0)
        if (Column c = typed_expression(type); c.type != 0)
            return c;
    if (!type.empty() || (first.type != 1 && first.type != 96))
        return first;
    Column c = first;
    c.type = 1;
    c.size = static_cast<ub2>(kMaxTextBytes);
    return c;
}

using Items = std::vector<std::pair<size_t, size_t>>;

// A compound query's columns typed by all its branches, items the first one's: the first one's
// alone would cut a longer value of another. item_types: the first branch's items' types.
void type_compound_columns(OCIStmt& s, const Items& items, const std::vector<Items>& branches,
                           std::vector<std::string>& item_types,
                           std::vector<std::string>& compound_types, std::vector<bool>& first_nulls)
{
    item_types = select_item_types(s, items);
    std::vector<std::vector<std::string>> branch_types;
    for (const auto& branch : branches)
        if (branch.size() == items.size())
            branch_types.push_back(select_item_types(s, branch));
    for (size_t i = 0; i < compound_types.size() && branch_types.size() == branches.size(); ++i) {
        std::vector<std::string> types{item_types[i]};
        std::vector<bool> nulls{null_item(s, items[i])};
        for (size_t b = 0; b < branches.size(); ++b) {
            types.push_back(branch_types[b][i]);
            nulls.push_back(null_item(s, branches[b][i]));
        }
        compound_types[i] = compound_column_type(types, nulls);
        first_nulls[i] = nulls[0];
    }
}

// The server names an expression by what the caller wrote, not by our rewrite.
void name_as_written(const OCIStmt& s, const std::pair<size_t, size_t>& item, Column& c)
{
    auto sig = significant_tokens(s.tokens, item.first, item.second);
    if (sig.empty() || ends_in_alias(s, sig))
        return;
    c.name = reference_name(s, sig);
    if (c.name.empty())
        c.name = expression_name(
            s.text.substr(sig.front()->pos, sig.back()->pos + sig.back()->len - sig.front()->pos));
}

// NOT NULL columns of tables describe as not nullable.
void describe_nullable(const OCIStmt& s, int i, Column& c)
{
    const char* table = sqlite3_column_table_name(s.st, i);
    const char* origin = sqlite3_column_origin_name(s.st, i);
    const char* dbname = sqlite3_column_database_name(s.st, i);
    if (table && origin) {
        int notnull = 0, pk = 0, autoinc = 0;
        if (sqlite3_table_column_metadata(s.conn->db, dbname, table, origin, nullptr, nullptr,
                                          &notnull, &pk, &autoinc) == SQLITE_OK)
            c.nullable = notnull ? 0 : 1;
    }
}

void session_stmt_describe(OCIStmt& s)
{
    s.cols.clear();
    s.params.clear();
    int n = sqlite3_column_count(s.st);
    auto items = select_items(s);
    // A star stands for its columns however many there are, one among them.
    bool items_match = static_cast<int>(items.size()) == n &&
                       std::none_of(items.begin(), items.end(), [&](const auto& item) {
                           auto sig = significant_tokens(s.tokens, item.first, item.second);
                           return !sig.empty() && is_op(s.text, *sig.back(), '*');
                       });
    std::vector<std::string> item_types, star_types;
    std::vector<Items> branches;
    const auto leading = significant_tokens(s.tokens, 0, s.tokens.size());
    const bool branches_read = later_branches(s, branches) && !leading.empty() &&
                               !is_op(s.text, *leading[0], '(');
    const bool compound = !branches.empty() || !branches_read;
    std::vector<std::string> compound_types(static_cast<size_t>(std::max(n, 0)));
    std::vector<bool> first_nulls(compound_types.size());
    if (compound && items_match && branches_read)
        type_compound_columns(s, items, branches, item_types, compound_types, first_nulls);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(s.st, i);
        // Where a table's integer key is the engine's row address, ROWID reads as that column:
        // the query's own words say which it is.
        bool rowid = items_match && is_rowid_reference(s, items[i].first, items[i].second);
        const char* decl = rowid ? nullptr : sqlite3_column_decltype(s.st, i);
        Column c;
        OCIType* tdo = nullptr;
        if (decl && !known_decl(decl) &&
            g_registered_calls.describe_object_column(s, decl, sqlite3_column_database_name(s.st, i), c, tdo)) {
        } else if (decl) {
            c = from_decl(decl);
        } else if (rowid || (name && ascii_upper(name) == "ROWID")) {
            c.type = 11;
            c.size = 10;
            c.kind = ValueKind::Rowid;
            c.csform = 0;
        } else if (items_match) {
            if (!g_registered_calls.describe_object_item(s, items[i].first, items[i].second, c, tdo)) {
                if (item_types.empty())
                    item_types = select_item_types(s, items);
                c = typed_expression(item_types[static_cast<size_t>(i)]);
                if (c.type == 0)
                    c = from_expression(s, items[i].first, items[i].second);
            }
        } else {
            if (star_types.empty()) {
                std::vector<std::string> names;
                for (int k = 0; k < n; ++k)
                    names.push_back(sqlite3_column_name(s.st, k) ? sqlite3_column_name(s.st, k)
                                                                 : "");
                star_types = result_column_types(s, items, names);
            }
            c = typed_expression(star_types[static_cast<size_t>(i)]);
            if (c.type == 0) {
                c = Column{};
                c.type = 1;
                c.size = 4000;
                c.csform = 1;
            }
        }
        if (compound && !tdo)
            c = compound_column(c, compound_types[static_cast<size_t>(i)],
                                first_nulls[static_cast<size_t>(i)]);
        c.name = name ? name : "";
        // The row address is named as Oracle names it, whatever case the query wrote.
        if (rowid)
            c.name = "ROWID";
        if (!decl && items_match && !sqlite3_column_origin_name(s.st, i))
            name_as_written(s, items[i], c);
        describe_nullable(s, i, c);
        s.cols.push_back(c);
        auto p = std::make_unique<OCIParam>(s.env);
        p->col = c;
        p->position = static_cast<ub4>(i + 1);
        p->client_name = s.conn->cs.to_client(c.name);
        if (tdo)
            g_registered_calls.set_column_type(*p, tdo);
        s.params.push_back(std::move(p));
    }
    s.described = true;
}

} // namespace

// The steps every folder reaches through core (registered_calls.h).
[[maybe_unused]] const bool describe_registered = [] {
    g_registered_calls.stmt_describe = &session_stmt_describe;
    return true;
}();

} // namespace ocilite
