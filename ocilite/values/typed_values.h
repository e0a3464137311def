// Oracle's codes of the value types, as DUMP shows them, and the code of a declared column
// type: what the translation marks a DUMP, VSIZE or ORA_HASH argument with (see
// stored_form_functions.cpp).
#pragma once
#include <string_view>

namespace ocilite {

constexpr int kTypeVarchar = 1;
constexpr int kTypeNumber = 2;
constexpr int kTypeDate = 12;
constexpr int kTypeComputedDate = 13; // a DATE made by an expression: SYSDATE, TO_DATE, ...
constexpr int kTypeRaw = 23;
constexpr int kTypeChar = 96;
constexpr int kTypeBinaryFloat = 100;
constexpr int kTypeBinaryDouble = 101;
constexpr int kTypeClob = 112;
constexpr int kTypeBlob = 113;
constexpr int kTypeTimestamp = 180;
constexpr int kTypeIntervalYearToMonth = 182;
constexpr int kTypeIntervalDayToSecond = 183;
// Marks of national text (NVARCHAR2, NCHAR), whose bytes are the national character set's;
// DUMP shows them with VARCHAR2's and CHAR's codes.
constexpr int kTypeNationalVarchar = 201;
constexpr int kTypeNationalChar = 202;
// A declared type whose internal form ocilite does not show (LONG, ROWID, ...).
constexpr int kTypeUnshown = 255;

// The code of a column declared with this type (upper case, "VARCHAR2(20)").
inline int declared_type_code(std::string_view declared)
{
    auto is = [&](std::string_view head) {
        if (declared.substr(0, head.size()) != head)
            return false;
        return declared.size() == head.size() || declared[head.size()] == '(' ||
               declared[head.size()] == ' ';
    };
    if (is("NVARCHAR2"))
        return kTypeNationalVarchar;
    if (is("NCHAR"))
        return kTypeNationalChar;
    if (is("INTERVAL"))
        return declared.find("MONTH") != std::string_view::npos ? kTypeIntervalYearToMonth
                                                                 : kTypeIntervalDayToSecond;
    if (is("VARCHAR2") || is("VARCHAR"))
        return kTypeVarchar;
    if (is("CHAR"))
        return kTypeChar;
    if (is("NUMBER") || is("INTEGER") || is("INT") || is("SMALLINT") || is("DECIMAL") ||
        is("NUMERIC") || is("FLOAT") || is("REAL") || is("DOUBLE PRECISION"))
        return kTypeNumber;
    if (is("DATE"))
        return kTypeDate;
    if (is("TIMESTAMP"))
        return declared.find("ZONE") == std::string_view::npos ? kTypeTimestamp : kTypeUnshown;
    if (is("RAW"))
        return kTypeRaw;
    if (is("BINARY_DOUBLE"))
        return kTypeBinaryDouble;
    if (is("BINARY_FLOAT"))
        return kTypeBinaryFloat;
    if (is("CLOB") || is("NCLOB"))
        return kTypeClob;
    if (is("BLOB"))
        return kTypeBlob;
    return kTypeUnshown;
}

} // namespace ocilite
