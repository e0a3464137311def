// How a value of each type leaves a table as text and comes back into an INSERT: the export
// converts a column with a fixed format (never the session's, which may leave out the time, the
// fraction or the decimal point) and the statement reads it back with the same one. The same
// rules write the attributes and elements of object values (object_value_sql.h). Plain data;
// any thread.
#pragma once

#include <string>
#include <string_view>

struct ValueTransfer {
    const char16_t* typePrefix;
    // Types that differ only by what follows the precision ("WITH TIME ZONE").
    const char16_t* typeSuffix;
    // The query's expression, with # for the column.
    const char16_t* fetch;
    // The statement's restore('text'[, 'model']); null for the bare text, then followed by
    // suffix when there is one.
    const char16_t* restore;
    // The format model the text is written in, or null.
    const char16_t* model;
    const char16_t* suffix = nullptr;
    // The type's named constants ("BINARY_FLOAT" for BINARY_FLOAT_INFINITY and _NAN), which
    // stand for the values that have no digits.
    const char16_t* constants = nullptr;
};

// The rule for a type as the dictionary names it ("TIMESTAMP(6) WITH TIME ZONE"), or null for
// a type written as a plain literal.
const ValueTransfer* TransferOf(std::u16string_view type);
// The query's expression for a column (its quoted name).
std::u16string TransferFetch(const ValueTransfer& transfer, std::u16string_view column);
// A value read as the transfer's text, written back as SQL.
void AppendTransferred(std::u16string* out, const ValueTransfer& transfer, std::u16string_view text);

// The most bytes one HEXTORAW literal spells: its 4,000 characters are a literal's limit.
inline constexpr size_t kRawLiteralBytes = 2000;
// Bytes as the hexadecimal digits HEXTORAW reads.
void AppendHexText(std::u16string* out, std::string_view bytes);
