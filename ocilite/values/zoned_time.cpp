// Moving wall-clock times between zones, and the stored form of values WITH TIME ZONE.
#include "datetime.h"

namespace ocilite {

long long clock_seconds(const DateTime& dt)
{
    return day_number(dt) * 86400LL + dt.hour * 3600 + dt.minute * 60 + dt.second;
}

DateTime from_clock_seconds(long long seconds, long nanos)
{
    long long days = seconds / 86400, rest = seconds % 86400;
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
    if (int code = local_to_utc(zone, clock_seconds(local), instant))
        return code;
    out = in_zone(from_clock_seconds(instant, local.nanos), zone);
    return 0;
}

std::string to_stored_zoned(const DateTime& dt)
{
    // Six digits always: a seventh would sort before the "Z" of a value that has six.
    DateTime utc = utc_of(dt);
    utc.nanos -= utc.nanos % 1000;
    return to_iso(utc, true) + "Z " + dt.zone.name();
}

} // namespace ocilite
