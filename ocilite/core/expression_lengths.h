// The lengths Oracle gives character expressions when it types them: a literal's, a
// concatenation's, what SUBSTR, LPAD and TO_CHAR make, the widest of CASE's branches. A
// described length is what a client sizes its fetch buffer by, so where the rule counts
// characters it counts the database character set's widest (AL32UTF8: four bytes).
// Used by the expression typing (expression_types.cpp); pure functions, any thread.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ocilite {

// The longest a VARCHAR2 may be; a longer result is ORA-01489 when it is made.
constexpr long kMaxTextBytes = 4000;
// Bytes of the database character set's widest character.
constexpr long kBytesPerCharacter = 4;
// What TO_CHAR of a NUMBER, and a number in a concatenation, may need.
constexpr long kNumberTextBytes = 40;
// What a DATE or TIMESTAMP converted without a format may need.
constexpr long kDateTextBytes = 75;

// "CHAR(n)" (NCHAR for N'...') for a text literal token, n its bytes; "" for '' (a NULL).
std::string char_literal_type(std::string_view literal);
// The family and length of a character type: "VARCHAR2(11)" -> 11, "CHAR" -> 1; a NUMBER
// converts to kNumberTextBytes and a DATE or TIMESTAMP to kDateTextBytes; -1 when unknown.
long text_length(const std::string& type);
// Whether a type is fixed-length text (CHAR or NCHAR).
bool is_char_type(const std::string& type);
// Whether a type is any character type.
bool is_text_type(const std::string& type);
// "VARCHAR2(n)" or "CHAR(n)", n kept between 1 and kMaxTextBytes.
std::string text_type(long length, bool fixed);
// The longest TO_CHAR(date, format) may write; -1 when the format is not read here.
long date_format_length(std::string_view format);
// The longest TO_CHAR(number, format) may write.
long number_format_length(std::string_view format);

} // namespace ocilite
