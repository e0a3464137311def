// INTERVAL values as ocilite keeps them: text in Oracle's printed form, "+YY-MM" for YEAR TO
// MONTH and "+DD HH:MI:SS.FFFFFF" for DAY TO SECOND, so that they show as Oracle shows them and
// date arithmetic can read them back. Pure functions.
#pragma once
#include <string>
#include <string_view>

namespace ocilite {

// Reads a stored interval: months for YEAR TO MONTH, else seconds (months 0).
bool read_interval(std::string_view text, long& months, double& seconds);

// The stored form of INTERVAL 'text' from [TO to] (units YEAR MONTH DAY HOUR MINUTE SECOND).
bool interval_literal(const std::string& text, const std::string& from, const std::string& to,
                      std::string& out);

// The stored form of an interval of months (YEAR TO MONTH) or else of seconds.
std::string stored_interval(bool year_to_month, long months, double seconds);

} // namespace ocilite
