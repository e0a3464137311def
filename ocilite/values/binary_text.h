// Oracle's text of a BINARY_DOUBLE or BINARY_FLOAT where no model is given (TO_CHAR, a
// concatenation, CAST to a character type, PL/SQL's assignment to text and DBMS_OUTPUT):
// scientific, as "2.5E+000"; and such text read back. Pure; any thread may call them.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ocilite {

// The fewest digits that read back as the same value (of a float when single), at least one
// after the decimal mark, and a signed exponent of at least three digits; "0", "Inf", "-Inf"
// and "Nan" as the server writes them.
std::string binary_scientific_text(double v, bool single, char decimal_mark = '.');
// Text as a binary number, by its own range rather than NUMBER's: a decimal or scientific
// number with decimal_mark, or "Inf", "-Inf", "Nan" in any case; nothing for other text.
std::optional<double> binary_number_of_text(std::string_view text, char decimal_mark = '.');

} // namespace ocilite
