// Lengths of typed character expressions: literals, conversions and the formats they follow.
#include "expression_lengths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "sql_rewrite.h"

namespace ocilite {
namespace {

// Cuts a type at its first "(" or space, so "TIMESTAMP(6) WITH TIME ZONE" gives "TIMESTAMP". The
// view points into type and must not outlive it.
std::string_view type_head(const std::string& type)
{
    return std::string_view(type).substr(0, type.find_first_of("( "));
}

// A format element in upper case and the most bytes it may write, which can differ from the length
// of its name: MONTH is 5 characters long but counts 36 bytes.
struct FormatElement {
    const char* name;
    long bytes;
};

// Longest first, so that a prefix never wins over the element it begins. Names that a
// language spells count its widest characters.
const FormatElement kDateElements[] = {
    {"SYYYY", 5},
    {"Y,YYY", 5},
    {"SCC", 3},
    {"SSSSS", 5},
    {"MONTH", 9 * kBytesPerCharacter},
    {"YYYY", 4},
    {"RRRR", 4},
    {"IYYY", 4},
    {"HH24", 2},
    {"HH12", 2},
    {"A.M.", 4 * kBytesPerCharacter},
    {"P.M.", 4 * kBytesPerCharacter},
    {"A.D.", 4 * kBytesPerCharacter},
    {"B.C.", 4 * kBytesPerCharacter},
    {"YYY", 3},
    {"IYY", 3},
    {"MON", 3 * kBytesPerCharacter},
    {"DAY", 9 * kBytesPerCharacter},
    {"DDD", 3},
    {"TZH", 3},
    {"TZM", 2},
    {"TZR", 64},
    {"TZD", 8 * kBytesPerCharacter},
    {"FF1", 1},
    {"FF2", 2},
    {"FF3", 3},
    {"FF4", 4},
    {"FF5", 5},
    {"FF6", 6},
    {"FF7", 7},
    {"FF8", 8},
    {"FF9", 9},
    {"YY", 2},
    {"RR", 2},
    {"IY", 2},
    {"MM", 2},
    {"RM", 4},
    {"WW", 2},
    {"IW", 2},
    {"DD", 2},
    {"DY", 3 * kBytesPerCharacter},
    {"HH", 2},
    {"MI", 2},
    {"SS", 2},
    {"FF", 9},
    {"AM", 2 * kBytesPerCharacter},
    {"PM", 2 * kBytesPerCharacter},
    {"AD", 2 * kBytesPerCharacter},
    {"BC", 2 * kBytesPerCharacter},
    {"CC", 2},
    {"FM", 0},
    {"FX", 0},
    {"Y", 1},
    {"I", 1},
    {"Q", 1},
    {"W", 1},
    {"D", 1},
    {"J", 7},
    {"X", 1},
};

// Only rest is upper-cased, so a name in the table must be upper case already or it never matches.
bool starts_with_element(std::string_view rest, const char* name)
{
    size_t n = std::char_traits<char>::length(name);
    if (rest.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(rest[i])) != name[i])
            return false;
    return true;
}

} // namespace

std::string char_literal_type(std::string_view literal)
{
    std::string standard = standard_string_literal(literal);
    if (standard.size() < 2)
        return {};
    long bytes = 0;
    // Counts what lies between the outer quotes, taking a doubled quote as one byte: 'it''s'
    // counts 4 and becomes CHAR(4).
    for (size_t i = 1; i + 1 < standard.size(); ++i) {
        ++bytes;
        if (standard[i] == '\'')
            ++i;
    }
    if (bytes == 0)
        return {};
    bool national = literal[0] == 'n' || literal[0] == 'N';
    if (national)
        return "NCHAR(" + std::to_string(bytes) + ")";
    return "CHAR(" + std::to_string(bytes) + ")";
}

bool is_char_type(const std::string& type)
{
    std::string_view head = type_head(type);
    return head == "CHAR" || head == "NCHAR";
}

bool is_text_type(const std::string& type)
{
    std::string_view head = type_head(type);
    return head == "VARCHAR2" || head == "VARCHAR" || head == "NVARCHAR2" || is_char_type(type);
}

// A declared length is returned as it stands, without the kMaxTextBytes limit: NVARCHAR2(2000)
// gives 8000. text_type() applies the limit when the result is made into a type again.
long text_length(const std::string& type)
{
    std::string_view head = type_head(type);
    if (head == "DATE" || head == "TIMESTAMP")
        return kDateTextBytes;
    for (const char* n : {"NUMBER", "NUMERIC", "DECIMAL", "INTEGER", "INT", "SMALLINT", "FLOAT",
                          "BINARY_DOUBLE", "BINARY_FLOAT"})
        if (head == n)
            return kNumberTextBytes;
    if (!is_text_type(type))
        return -1;
    size_t open = type.find('(');
    // Without a length, fixed text is one long, while a varying type has no bound to report.
    if (open == std::string::npos)
        return is_char_type(type) ? 1 : -1;
    long n = std::strtol(type.c_str() + open + 1, nullptr, 10);
    // Number types have returned by now, so a leading N means NCHAR or NVARCHAR2, which count
    // characters. VARCHAR2(10 CHAR) gives 40 and VARCHAR2(10 BYTE) gives 10, as strtol stops at
    // the space.
    bool characters = head[0] == 'N' || type.find(" CHAR)") != std::string::npos;
    return characters ? n * kBytesPerCharacter : n;
}

std::string text_type(long length, bool fixed)
{
    // The lower bound turns a length of 0, or an unknown -1, into 1.
    length = std::clamp(length, 1L, kMaxTextBytes);
    return std::string(fixed ? "CHAR(" : "VARCHAR2(") + std::to_string(length) + ")";
}

// Walks the format once, adding the widest output of each piece: YYYY-MM-DD is 4+1+2+1+2 = 10, and
// DD MON YYYY is 2+1+12+1+4 = 20. An unclosed quote or an unlisted letter sequence gives -1 for
// the whole format, never a partial sum.
long date_format_length(std::string_view format)
{
    long total = 0;
    size_t i = 0;
    while (i < format.size()) {
        char ch = format[i];
        if (ch == '"') {
            size_t close = format.find('"', i + 1);
            if (close == std::string_view::npos)
                return -1;
            // Quoted text is written without its quotes, so only the bytes between them count.
            total += static_cast<long>(close - i - 1);
            i = close + 1;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(ch))) {
            ++total;
            ++i;
            continue;
        }
        // SP and TH spell or order what they follow: not read here.
        if (starts_with_element(format.substr(i), "SP") ||
            starts_with_element(format.substr(i), "TH"))
            return -1;
        const FormatElement* found = nullptr;
        for (const FormatElement& e : kDateElements)
            if (starts_with_element(format.substr(i), e.name)) {
                found = &e;
                // The first match wins, so the table's order decides: with DD ahead of DDD, a DDD
                // would be read as DD and then D.
                break;
            }
        if (!found)
            return -1;
        total += found->bytes;
        // Moves on by the element's length in the format, not by the bytes it writes.
        i += std::char_traits<char>::length(found->name);
    }
    return std::min(total, kMaxTextBytes);
}

// Gives an upper bound without parsing the elements. 999G999D99 is 10 characters, plus 1 for the
// sign, plus 3 each for G and D: 17. L999 gives 4+1+16 = 21. A letter counts wherever it stands,
// so the R of PR adds 16 too, which only loosens the bound.
long number_format_length(std::string_view format)
{
    std::string upper;
    for (char ch : format)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // TM writes as many characters as the number needs.
    if (upper.find("TM") != std::string::npos)
        return 64;
    // One more for the sign; a currency or a roman numeral may be wider than its element, and
    // a group or decimal character wider than one byte.
    long total = static_cast<long>(upper.size()) + 1;
    for (char ch : upper)
        if (ch == 'C' || ch == 'L' || ch == 'U' || ch == 'R')
            total += 16;
        else if (ch == 'G' || ch == 'D' || ch == ',' || ch == '.')
            total += kBytesPerCharacter - 1;
    return std::min(total, kMaxTextBytes);
}

} // namespace ocilite
