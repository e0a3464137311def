// What a sequence draws between, as a sequence or an identity column declares it: the bounds
// that a direction gives when none is written, and the server's refusals of bounds that leave no
// value to draw.
#pragma once
#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ocilite {

// The bound of a sequence without a MAXVALUE (the server's 28 nines) or, negated, without a
// MINVALUE going down (its 27 nines, negative): values are kept in 64 bits, so these stand for
// them, and a draw past what 64 bits hold is refused rather than cut.
inline constexpr long long kSequenceLimit = std::numeric_limits<long long>::max();
inline constexpr char kSequenceLimitText[] = "9999999999999999999999999999";
inline constexpr char kDescendingLimitText[] = "-999999999999999999999999999";
// A whole number written as a sequence's option (`negative` for a minus before it): its value,
// or nothing where 64 bits do not hold it, but for the server's own bounds written out as a
// MINVALUE or MAXVALUE (`bound`), which are kept as the ones above.
inline std::optional<long long> sequence_option_value(std::string_view digits, bool negative,
                                                      bool bound)
{
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (bound && !negative && digits == kSequenceLimitText)
        return kSequenceLimit;
    if (bound && negative && digits == kDescendingLimitText + 1)
        return -kSequenceLimit;
    long long value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size() || value == kSequenceLimit)
        return std::nullopt;
    return negative ? -value : value;
}
// The values a sequence caches when its declaration does not say.
inline constexpr long long kDefaultSequenceCache = 20;

// The options of a sequence or an identity column. CACHE and ORDER are kept for the dictionary
// only: one process hands values out in order, and none are lost by a cache.
struct IdentityOptions {
    long long start = 1, increment = 1, minvalue = 1, maxvalue = kSequenceLimit;
    bool cycle = false;
    long long cache = kDefaultSequenceCache; // 0: NOCACHE
    bool order = false;

    // Takes the values written (after increment, cycle and cache); what is missing follows from
    // the direction. The ORA error of options that cannot be, else 0.
    int bound(std::optional<long long> first, std::optional<long long> lo,
              std::optional<long long> hi)
    {
        minvalue = lo.value_or(increment > 0 ? 1 : -kSequenceLimit);
        maxvalue = hi.value_or(increment > 0 ? kSequenceLimit : -1);
        start = first.value_or(increment > 0 ? minvalue : maxvalue);
        return error(true);
    }
    // The ORA error of options that leave no value to draw or cannot be kept, else 0; with
    // check_start, also of a start outside the bounds (a new or restarted sequence's).
    int error(bool check_start) const
    {
        if (increment == 0)
            return 4002;
        if (minvalue >= maxvalue)
            return 4004;
        // Unsigned: the span and the step of the widest bounds pass what a signed number holds.
        const unsigned long long span =
            static_cast<unsigned long long>(maxvalue) - static_cast<unsigned long long>(minvalue);
        const unsigned long long step = increment > 0
                                            ? static_cast<unsigned long long>(increment)
                                            : 0 - static_cast<unsigned long long>(increment);
        if (step >= span)
            return 4005;
        if (check_start && start < minvalue)
            return 4006;
        if (check_start && start > maxvalue)
            return 4008;
        if (cache == 1 || cache < 0)
            return 4010;
        // A cycling sequence turns at a bound of its own, never at the one its direction gives
        // (which it keeps as the limit itself: the server's test too, after an ALTER).
        if (cycle && increment < 0 && minvalue == -kSequenceLimit)
            return 4014;
        if (cycle && increment > 0 && maxvalue == kSequenceLimit)
            return 4015;
        // A cycling sequence caches less than one round of its values.
        const unsigned long long round = span / step + (span % step ? 1 : 0);
        if (cycle && cache > 0 && static_cast<unsigned long long>(cache) >= round)
            return 4013;
        return 0;
    }
    // ALTER without RESTART keeps the value a sequence stands at (the next one, or its last
    // bound once it has run out); a bound written may not leave it outside: the ORA error, else 0.
    static int moved_bound_error(long long next, long long old_lo, long long old_hi,
                                 std::optional<long long> lo, std::optional<long long> hi)
    {
        const long long current = next < old_lo ? old_lo : next > old_hi ? old_hi : next;
        if (lo && *lo > current)
            return 4007;
        return hi && *hi < current ? 4009 : 0;
    }
    // The arguments of the identity default that follow the sequence's name.
    std::string arguments() const
    {
        return std::to_string(start) + ", " + std::to_string(increment) + ", " +
               std::to_string(minvalue) + ", " + std::to_string(maxvalue) + ", " +
               (cycle ? "1" : "0") + ", " + std::to_string(cache) + ", " + (order ? "1" : "0");
    }
};

// The sequence an identity column's default draws from, as its call in the stored definition
// OCILITE_IDENTITY('OWNER', 'ISEQ$$_...', start, increment [, minvalue, maxvalue, cycle
// [, cache, order]] [, mark]) names it; a call made before the bounds were kept has those of
// its direction, and one made before the cache was, the default cache and NOORDER.
struct IdentitySequence {
    std::string name;
    IdentityOptions options;
};
// The first such call in text, if any.
std::optional<IdentitySequence> identity_sequence(const std::string& text);

// The name of the sequence of identity column `column` of `table`, one per column of a schema:
// a table's and a column's name meet at the only '_' after the prefix, or, where either holds
// one, after the table name's length.
inline constexpr char kIdentitySequencePrefix[] = "ISEQ$$_";
inline std::string identity_sequence_name(const std::string& table, const std::string& column)
{
    if (table.find('_') == std::string::npos && column.find('_') == std::string::npos)
        return kIdentitySequencePrefix + table + "_" + column;
    return kIdentitySequencePrefix + std::to_string(table.size()) + "_" + table + "_" + column;
}

} // namespace ocilite
