// INTERVAL values as ocilite keeps them: text in Oracle's printed form, "+YY-MM" for YEAR TO
// MONTH and "+DD HH:MI:SS.FFFFFF" for DAY TO SECOND (nine fraction digits where the value has
// them), so that they show as Oracle shows them and date arithmetic can read them back exactly.
// Pure functions.
#pragma once
#include <string>
#include <string_view>

namespace ocilite {

// Nanoseconds: nine digits of days in them pass 2^63.
using IntervalNanos = __int128;

// An interval read exactly: whole months for YEAR TO MONTH, else nanoseconds.
struct IntervalValue {
    bool year_to_month = false;
    long long months = 0;
    IntervalNanos nanos = 0;
    double seconds() const { return static_cast<double>(nanos) / 1e9; }
};

constexpr long long kNanosPerSecond = 1000000000;

// Reads a stored interval.
bool read_interval(std::string_view text, IntervalValue& out);

// The stored form of an interval.
std::string stored_interval(const IntervalValue& value);

// The stored form of INTERVAL 'text' from [TO to] (units YEAR MONTH DAY HOUR MINUTE SECOND), its
// seconds rounded to fraction digits.
bool interval_literal(const std::string& text, const std::string& from, const std::string& to,
                      std::string& out, int fraction = 9);

// Nanoseconds rounded (half away from zero) to fraction digits of a second.
IntervalNanos round_to_fraction(IntervalNanos nanos, int fraction);

// The order of two stored intervals by length, for the collation of INTERVAL columns: text
// order would put "+100" before "+99" and every negative after the positives. Text that is no
// interval sorts after the intervals, by its bytes.
int compare_stored_intervals(std::string_view a, std::string_view b);

// A key of a stored interval whose text sorts as the lengths do, holding the interval's text;
// other text is its own key. interval_of_key gives back the text a key holds.
std::string interval_order_key(std::string_view stored);
std::string_view interval_of_key(std::string_view key);

} // namespace ocilite
