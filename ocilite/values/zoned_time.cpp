// Moving wall-clock times between zones, and the stored form of values WITH TIME ZONE.
#include "datetime.h"

#include <algorithm>
#include <cstdio>

namespace ocilite {

// Flattens a DateTime to whole seconds on the day-number scale, does the arithmetic there and
// rebuilds it, with the nanoseconds carried alongside. utc_of and in_zone convert between a zone's
// wall clock and UTC, and rounding and the stored text go through them. A value whose zoned flag
// is unset passes utc_of unchanged, so it counts as UTC.
long long clock_seconds(const DateTime& dt)
{
    return day_number(dt) * 86400LL + dt.hour * 3600 + dt.minute * 60 + dt.second;
}

DateTime from_clock_seconds(long long seconds, long nanos)
{
    long long days = seconds / 86400, rest = seconds % 86400;
    // Division truncates toward zero, so a time before day 0 needs a borrow: -1 gives day 0 and
    // rest -1, corrected to day -1 at 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime dt = from_day_number(static_cast<long>(days));
    dt.hour = static_cast<int>(rest / 3600);
    dt.minute = static_cast<int>(rest / 60 % 60);
    dt.second = static_cast<int>(rest % 60);
    dt.nanos = nanos;
    return dt;
}

DateTime utc_of(const DateTime& dt)
{
    if (!dt.zoned)
        return dt;
    return from_clock_seconds(clock_seconds(dt) - dt.zone_state.offset_seconds, dt.nanos);
}

DateTime in_zone(const DateTime& utc, const TimeZone& zone)
{
    long long instant = clock_seconds(utc_of(utc));
    ZoneState state = zone_at_utc(zone, instant);
    DateTime dt = from_clock_seconds(instant + state.offset_seconds, utc.nanos);
    dt.zoned = true;
    dt.zone = zone;
    dt.zone_state = state;
    return dt;
}

int zoned_from_local(const DateTime& local, const TimeZone& zone, DateTime& out)
{
    long long instant = 0;
    // On failure the code is passed on and out keeps its old value.
    if (int code = local_to_utc(zone, clock_seconds(local), instant))
        return code;
    out = in_zone(from_clock_seconds(instant, local.nanos), zone);
    return 0;
}

std::string to_stored_zoned(const DateTime& dt)
{
    // Nine digits always, so that the texts of instants sort as the instants do: one with six
    // would put its "Z" where another has a seventh digit.
    const DateTime utc = utc_of(dt);
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%09ld", utc.nanos);
    return to_iso(utc, false) + fraction + "Z " + dt.zone.name();
}

DateTime rounded_fraction(const DateTime& dt, int digits)
{
    constexpr long kNanosPerSecond = 1000000000;
    long unit = 1;
    for (int digit = std::clamp(digits, 0, 9); digit < 9; ++digit)
        unit *= 10;
    const DateTime clock = utc_of(dt);
    // Rounds half up and may reach a full second: 999999600 at 6 digits has unit 1000 and becomes
    // 1000000000, which the next step carries into the seconds.
    const long rounded = (clock.nanos + unit / 2) / unit * unit;
    const DateTime kept = from_clock_seconds(clock_seconds(clock) + rounded / kNanosPerSecond,
                                             rounded % kNanosPerSecond);
    // A carry out of the supported years gives back the unrounded value.
    if (!year_in_range(kept.year))
        return dt;
    return dt.zoned ? in_zone(kept, dt.zone) : kept;
}

int declared_fraction(std::string_view type)
{
    constexpr int kDefault = 6;
    // Without a parenthesis, npos + 1 wraps to 0, so the search is still valid and the test below
    // picks the default.
    const size_t digit = type.find_first_not_of(' ', type.find('(') + 1);
    if (type.find('(') == std::string_view::npos || digit == std::string_view::npos ||
        type[digit] < '0' || type[digit] > '9')
        return kDefault;
    return type[digit] - '0';
}

bool is_stored_zoned(std::string_view text)
{
    // "YYYY-MM-DD HH:MI:SS." and six or nine digits, then the mark and a zone.
    constexpr size_t kSix = 26, kNine = 29;
    // The dot is at 19, so six digits put the mark at 26 and nine at 29; at least one zone
    // character must follow.
    for (const size_t mark : {kSix, kNine})
        if (text.size() > mark + 2 && text[mark] == 'Z' && text[mark + 1] == ' ' && text[19] == '.')
            return true;
    return false;
}

} // namespace ocilite
