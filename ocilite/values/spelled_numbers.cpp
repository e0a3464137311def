// Numbers in English words, as the SP and SPTH suffixes of date format models write them
// ("TWENTY-FOUR", "TWENTY-FOURTH"), and the digits' ordinal ending of TH ("1ST", "12TH").
#include <string>

#include "datetime.h"

namespace ocilite {
namespace {

// Spells a number by cutting it into groups of up to three digits, wording each from the tables
// below and adding its scale word. An ordinal is made from the finished cardinal by changing its
// last word alone, while the digits' suffix is worked out from the number without any spelling.
const char* const kUnits[] = {"ZERO",    "ONE",     "TWO",       "THREE",    "FOUR",
                              "FIVE",    "SIX",     "SEVEN",     "EIGHT",    "NINE",
                              "TEN",     "ELEVEN",  "TWELVE",    "THIRTEEN", "FOURTEEN",
                              "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char* const kTens[] = {"",      "",      "TWENTY",  "THIRTY", "FORTY",
                             "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// Takes 0 to 999, as the tables are indexed unchecked; 342 gives THREE HUNDRED FORTY-TWO.
std::string below_thousand(long n)
{
    std::string out;
    if (n >= 100) {
        out = std::string(kUnits[n / 100]) + " HUNDRED";
        n %= 100;
        // Returning here keeps 300 from ending in ZERO, which the lookup below gives for 0.
        if (n == 0)
            return out;
        out += ' ';
    }
    if (n < 20)
        return out + kUnits[n];
    out += kTens[n / 10];
    if (n % 10)
        out += std::string("-") + kUnits[n % 10];
    return out;
}

std::string cardinal(long n)
{
    if (n < 0)
        return "MINUS " + cardinal(-n);
    if (n < 1000)
        return below_thousand(n);
    static const std::pair<long, const char*> kScales[] = {
        {1000000000L, " BILLION"}, {1000000L, " MILLION"}, {1000L, " THOUSAND"}};
    std::string out;
    for (const auto& [scale, word] : kScales) {
        if (n < scale)
            continue;
        out += (out.empty() ? "" : " ") + below_thousand(n / scale) + word;
        n %= scale;
    }
    // At least one scale has matched by now, so a remainder of 0 adds nothing: 2000 is TWO
    // THOUSAND.
    return n ? out + " " + below_thousand(n) : out;
}

// The ordinal of the last word of a cardinal: ONE -> FIRST, TWENTY -> TWENTIETH, SIX -> SIXTH.
std::string ordinal_of(std::string words)
{
    // The hyphen counts as a break too, so TWENTY-ONE keeps TWENTY- and becomes TWENTY-FIRST.
    size_t cut = words.find_last_of(" -");
    size_t start = cut == std::string::npos ? 0 : cut + 1;
    std::string last = words.substr(start);
    static const std::pair<const char*, const char*> kIrregular[] = {
        {"ONE", "FIRST"},    {"TWO", "SECOND"}, {"THREE", "THIRD"},   {"FIVE", "FIFTH"},
        {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    for (const auto& [plain, nth] : kIrregular)
        if (last == plain)
            return words.substr(0, start) + nth;
    // Only the tens end in Y.
    if (last.back() == 'Y')
        return words.substr(0, start) + last.substr(0, last.size() - 1) + "IETH";
    return words + "TH";
}

} // namespace

std::string spelled_number(long n, bool ordinal)
{
    std::string words = cardinal(n);
    return ordinal ? ordinal_of(words) : words;
}

std::string ordinal_suffix(long n)
{
    // The sign goes first, since the remainder of a negative number is negative and would match no
    // case.
    long last_two = (n < 0 ? -n : n) % 100;
    // 111 leaves 11 and takes TH, though its last digit alone would give ST.
    if (last_two >= 11 && last_two <= 13)
        return "TH";
    switch (last_two % 10) {
    case 1:
        return "ST";
    case 2:
        return "ND";
    case 3:
        return "RD";
    default:
        return "TH";
    }
}

} // namespace ocilite
