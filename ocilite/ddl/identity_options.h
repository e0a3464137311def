// What a sequence draws between, as a sequence or an identity column declares it: the bounds
// that a direction gives when none is written, and the server's refusals of bounds that leave no
// value to draw.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ocilite {

// The largest value a sequence reaches without a MAXVALUE (the server's has 28 nines).
inline constexpr long long kSequenceLimit = 999999999999999999LL;

// The ORA error of bounds [lo, hi] with a first value start; 0 when they hold it.
inline int sequence_bounds_error(long long start, long long lo, long long hi)
{
    if (lo >= hi)
        return 4004;
    if (start < lo)
        return 4006;
    return start > hi ? 4008 : 0;
}

struct IdentityOptions {
    long long start = 1, increment = 1, minvalue = 1, maxvalue = kSequenceLimit;
    bool cycle = false;

    // Takes the values written (after increment and cycle); what is missing follows from the
    // direction. The ORA error of bounds that cannot be, else 0.
    int bound(std::optional<long long> first, std::optional<long long> lo,
              std::optional<long long> hi)
    {
        minvalue = lo.value_or(increment > 0 ? 1 : -kSequenceLimit);
        maxvalue = hi.value_or(increment > 0 ? kSequenceLimit : -1);
        start = first.value_or(increment > 0 ? minvalue : maxvalue);
        return sequence_bounds_error(start, minvalue, maxvalue);
    }
    // The arguments of the identity default that follow the sequence's name.
    std::string arguments() const
    {
        return std::to_string(start) + ", " + std::to_string(increment) + ", " +
               std::to_string(minvalue) + ", " + std::to_string(maxvalue) + ", " +
               (cycle ? "1" : "0");
    }
};

// The sequence an identity column's default draws from, as its call in the stored definition
// OCILITE_IDENTITY('OWNER', 'ISEQ$$_...', start, increment [, minvalue, maxvalue, cycle]
// [, mark]) names it; a call made before the bounds were kept has those of its direction.
struct IdentitySequence {
    std::string name;
    IdentityOptions options;
};
// The first such call in text, if any.
std::optional<IdentitySequence> identity_sequence(const std::string& text);

// The name of the sequence of identity column `column` of `table`, one per column of a schema:
// a table's and a column's name meet at the only '_' after the prefix, or, where either holds
// one, after the table name's length.
inline std::string identity_sequence_name(const std::string& table, const std::string& column)
{
    if (table.find('_') == std::string::npos && column.find('_') == std::string::npos)
        return "ISEQ$$_" + table + "_" + column;
    return "ISEQ$$_" + std::to_string(table.size()) + "_" + table + "_" + column;
}

} // namespace ocilite
