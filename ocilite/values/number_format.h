// Oracle's TO_CHAR of a number with a format model, and which models TO_NUMBER reads.
#pragma once
#include <string>
#include <string_view>

#include "decimal.h"

namespace ocilite {

// A model of 9 0 , . D G $ B V, FM, S MI PR, EEEE, X and RN, rounded in decimal as the server
// rounds a NUMBER; "#" when it does not fit. D and G write the decimal and group marks. 0, or
// the ORA error number of a model it cannot write.
int format_number_model(const Decimal& v, std::string_view fmt, std::string& out,
                        char decimal_mark = '.', char group_mark = ',');
// A REAL by its shortest digits that read back: a NUMBER kept as one keeps its decimal value, and
// a binary double, past NUMBER's range too, every digit that tells it from its neighbours.
int format_number_model(double v, std::string_view fmt, std::string& out,
                        char decimal_mark = '.', char group_mark = ',');
// Whether TO_NUMBER reads text by model fmt as the server does: 0, the ORA error of a model no
// function reads (1481), or 3001 with the element it cannot read by (the currencies L C U, TM,
// RN, V) in unread.
int number_model_reading(std::string_view fmt, std::string& unread);

} // namespace ocilite
