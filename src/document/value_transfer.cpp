// The table of value transfers and how a statement writes a value back.
#include "document/value_transfer.h"

#include "document/table_export.h"

#include <algorithm>

namespace {

// Keeps one rule per type for carrying a value out of a query as text and back into SQL.
// TransferOf picks the rule from the type's name, TransferFetch builds the query expression from
// it, and AppendTransferred turns the fetched text into a constant, a bare literal or a conversion
// call. The models here are spelled out again in the fetch strings of kTransfers, and both
// spellings must change together or the text no longer reads back. AppendHexText stands apart and
// serves raw bytes.
constexpr char16_t kDateModel[] = u"SYYYY-MM-DD HH24:MI:SS";
constexpr char16_t kTimestampModel[] = u"SYYYY-MM-DD HH24:MI:SS.FF9";
constexpr char16_t kZonedModel[] = u"SYYYY-MM-DD HH24:MI:SS.FF9 TZR";
// Reads the offset that the local time zone rule's fetch appends as ' +00:00'.
constexpr char16_t kUtcModel[] = u"SYYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM";
// The decimal point whatever the session's numeric characters, and every digit.
constexpr char16_t kNumberText[] = u"to_char(#, 'TM9', 'NLS_NUMERIC_CHARACTERS=''.,''')";

// Every # in a fetch string is replaced by the column, so it can't be used there for anything
// else. Rows that stop after five values leave suffix and constants null.
const ValueTransfer kTransfers[] = {
    {u"DATE", u"", u"to_char(#, 'SYYYY-MM-DD HH24:MI:SS')", u"to_date", kDateModel},
    {u"TIMESTAMP", u"WITH TIME ZONE", u"to_char(#, 'SYYYY-MM-DD HH24:MI:SS.FF9 TZR')",
     u"to_timestamp_tz", kZonedModel},
    // The instant, which is what the column keeps; the session's zone is no part of it.
    {u"TIMESTAMP", u"WITH LOCAL TIME ZONE",
     u"case when # is not null then "
     u"to_char(sys_extract_utc(#), 'SYYYY-MM-DD HH24:MI:SS.FF9') || ' +00:00' end",
     u"to_timestamp_tz", kUtcModel},
    {u"TIMESTAMP", u"", u"to_char(#, 'SYYYY-MM-DD HH24:MI:SS.FF9')", u"to_timestamp",
     kTimestampModel},
    {u"INTERVAL YEAR", u"", u"to_char(#)", u"to_yminterval", nullptr},
    {u"INTERVAL DAY", u"", u"to_char(#)", u"to_dsinterval", nullptr},
    // Nine and seventeen significant digits tell every BINARY_FLOAT and BINARY_DOUBLE apart.
    // The infinities are named here, since a server may write them under a model as the #s of
    // a value too wide for it.
    {u"BINARY_FLOAT", u"",
     u"case when # = binary_float_infinity then 'Inf' "
     u"when # = -binary_float_infinity then '-Inf' "
     u"else to_char(#, 'FM9.99999999EEEE') end",
     nullptr, nullptr, u"f", u"BINARY_FLOAT"},
    {u"BINARY_DOUBLE", u"",
     u"case when # = binary_double_infinity then 'Inf' "
     u"when # = -binary_double_infinity then '-Inf' "
     u"else to_char(#, 'FM9.9999999999999999EEEE') end",
     nullptr, nullptr, u"d", u"BINARY_DOUBLE"},
    {u"NUMBER", u"", kNumberText, nullptr, nullptr},
    {u"FLOAT", u"", kNumberText, nullptr, nullptr},
};

} // namespace

const ValueTransfer* TransferOf(std::u16string_view type)
{
    for (const ValueTransfer& transfer : kTransfers) {
        const std::u16string_view prefix = transfer.typePrefix;
        if (!type.starts_with(prefix))
            continue;
        const std::u16string_view rest = type.substr(prefix.size());
        // The prefix must end at the end of the name, a parenthesis or a blank: "NUMBER(10,2)"
        // passes with the rest "(10,2)", while a longer word that merely starts with "DATE" does
        // not.
        if (!rest.empty() && rest[0] != u'(' && rest[0] != u' ')
            continue;
        const std::u16string_view suffix = transfer.typeSuffix;
        // An empty suffix refuses zoned types, so the plain TIMESTAMP row never takes
        // "TIMESTAMP(6) WITH TIME ZONE". "WITH LOCAL TIME ZONE" doesn't end with "WITH TIME ZONE",
        // so the order of the rows doesn't matter.
        if (suffix.empty() ? rest.find(u"TIME ZONE") == std::u16string_view::npos
                           : rest.ends_with(suffix))
            return &transfer;
    }
    return nullptr;
}

std::u16string TransferFetch(const ValueTransfer& transfer, std::u16string_view column)
{
    std::u16string expression = transfer.fetch;
    // The search resumes behind the inserted name, since a column name may itself contain #. With
    // "A#" in its quotes put at position 8 of to_char(#), it goes on from 12; starting again at 8
    // would replace the name's own # without end.
    for (size_t at = expression.find(u'#'); at != std::u16string::npos;
         at = expression.find(u'#', at + column.size()))
        expression.replace(at, 1, column);
    return expression;
}

namespace {

bool SameLetters(std::u16string_view text, std::u16string_view upper)
{
    // The sizes are compared first because std::equal takes its length from text alone. Only text
    // is folded, and only a-z, so upper must already be in capitals.
    return text.size() == upper.size() &&
           std::equal(text.begin(), text.end(), upper.begin(), [](char16_t a, char16_t b) {
               return (a >= u'a' && a <= u'z' ? a - u'a' + u'A' : a) == b;
           });
}

// The constant for a value TO_CHAR writes without digits ("Inf", "-Inf", "Nan"), or false.
bool AppendConstant(std::u16string* out, const ValueTransfer& transfer, std::u16string_view text)
{
    if (transfer.constants == nullptr)
        return false;
    const bool negative = text.starts_with(u'-');
    const std::u16string_view word = negative ? text.substr(1) : text;
    const char16_t* name = SameLetters(word, u"INF")   ? u"_INFINITY"
                           : SameLetters(word, u"NAN") ? u"_NAN"
                                                       : nullptr;
    // Ordinary numbers leave here with out untouched, which lets the caller write them its own
    // way.
    if (name == nullptr)
        return false;
    // The sign goes before the whole constant: "-Inf" under the BINARY_DOUBLE rule becomes
    // -BINARY_DOUBLE_INFINITY.
    if (negative)
        out->push_back(u'-');
    out->append(transfer.constants);
    out->append(name);
    return true;
}

} // namespace

void AppendTransferred(std::u16string* out, const ValueTransfer& transfer, std::u16string_view text)
{
    // Comes before the bare text branch, which would otherwise write "Inf" with the type's suffix,
    // as Inff or Infd.
    if (AppendConstant(out, transfer, text))
        return;
    if (transfer.restore == nullptr) {
        out->append(text);
        // The suffix makes a binary literal, so "1.5E+00" becomes 1.5E+00d for BINARY_DOUBLE;
        // NUMBER and FLOAT have none.
        if (transfer.suffix != nullptr)
            out->append(transfer.suffix);
        return;
    }
    out->append(transfer.restore);
    out->append(u"('");
    EscapeLiteral(out, text);
    out->push_back(u'\'');
    // The interval rules have no model and get a call with one argument. The models contain no
    // quotes, so they are appended as they are.
    if (transfer.model != nullptr) {
        out->append(u", '");
        out->append(transfer.model);
        out->push_back(u'\'');
    }
    out->append(u")");
}

void AppendHexText(std::u16string* out, std::string_view bytes)
{
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    for (const char byte : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside kDigits.
        // As unsigned, 0xE9 gives 14 and 9, written "E9".
        const auto b = static_cast<unsigned char>(byte);
        out->push_back(kDigits[b >> 4]);
        out->push_back(kDigits[b & 0x0F]);
    }
}
