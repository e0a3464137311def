// Time zones as Oracle names them: a fixed offset ('+09:00', '-5:30') or a region of the
// system's zoneinfo ('Asia/Tokyo'), with the offset and abbreviation a region has at an
// instant. Regions are read from the TZif files once and kept; the process's TZ is never
// touched. Instants are seconds since 0001-01-01 00:00 UTC, as day_number counts days.
#pragma once
#include <string>
#include <string_view>

namespace ocilite {

struct TimeZone {
    std::string region;     // canonical zoneinfo name; empty for a fixed offset
    int offset_minutes = 0; // the fixed offset when region is empty
    // The zone as Oracle prints it: the region, else "+09:00".
    std::string name() const;
};

// Reads a zone: 0, or ORA-01857 (not a zone), 01874 / 01875 (offset out of range) or 01882
// (unknown region).
int parse_time_zone(std::string_view text, TimeZone& out);

// "+09:00" for an offset in minutes.
std::string offset_text(int minutes);

struct ZoneState {
    int offset_seconds = 0;
    std::string abbreviation; // "JST", "EDT"; for a fixed offset its text
    bool dst = false;
};

// The offset in force at a UTC instant.
ZoneState zone_at_utc(const TimeZone& zone, long long utc_seconds);

// The UTC instant of a wall-clock time in the zone: 0, or ORA-01878 for a time the clock
// skips. A time the clock passes twice is read as standard time, as Oracle does by default.
int local_to_utc(const TimeZone& zone, long long local_seconds, long long& utc_seconds);

// The operating system's current offset from UTC, in minutes.
int system_offset_minutes();

// What a declared column type keeps of a zone: TIMESTAMP WITH TIME ZONE the zone (Zoned),
// WITH LOCAL TIME ZONE the instant (Local), others nothing.
enum class ZoneKeeping { None, Zoned, Local };
ZoneKeeping zone_keeping(std::string_view declared_type);

// Where the zone starts in a TIMESTAMP literal's text ('2024-05-05 10:00:00 +02:00'): after the
// time; npos when the literal names none.
size_t literal_zone_start(std::string_view literal);

// The database's zone (DBTIMEZONE), in which TIMESTAMP WITH LOCAL TIME ZONE values are kept.
TimeZone database_time_zone();

} // namespace ocilite
