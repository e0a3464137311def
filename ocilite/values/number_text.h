// Oracle's text of a number held as a double (a value the engine computed or stored as REAL):
// what every fetch of such a number as text, TO_CHAR without a model and PL/SQL print. Pure
// functions; any thread may call them.
#pragma once
#include <cstddef>

namespace ocilite {

// The text into out (64 bytes): 15 significant digits, no exponent within 40 digits, no trailing
// zeros, ".5" rather than "0.5"; returns the length.
size_t format_number(double v, char* out);
// The same text by way of the library's rounding to 15 digits; format_number takes it for the
// values that are no short decimal.
size_t format_number_rounded(double v, char* out);

} // namespace ocilite
