// Zone offsets, and the regions of the system's zoneinfo read from their TZif files (version 2
// data and the POSIX rule in the footer, which holds after the last listed change).
#include "time_zone.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ascii.h"
#include "datetime.h"

namespace ocilite {
namespace {

// Turns zone text into a fixed offset or a region, and converts seconds between UTC and a region's
// local clock by rules read from the system's zoneinfo. A region name is looked up in a table made
// by one directory scan, and its file is parsed once into a mutex-guarded cache. A UTC lookup
// picks the change in force, or the footer rule once the listed changes are past; the local-to-UTC
// direction tries UTC lookups and keeps those that agree. Public functions count seconds from day
// number zero, while the zone data counts Unix seconds, so unix_epoch() must be applied between
// them.
const char kZoneinfo[] = "/usr/share/zoneinfo";

struct ZoneType {
    int offset = 0; // seconds east of UTC
    bool dst = false;
    std::string abbreviation;
};

// A day of the year as the POSIX rule names it (Mm.w.d/time): the d-th weekday (0 Sunday) of
// week w (5: the last) of month m, at time seconds of local clock.
struct RuleDay {
    int month = 0, week = 0, weekday = 0;
    // 02:00, which holds when the rule gives no "/time" part.
    long time = 7200;
};

struct Footer {
    // Stays false unless the whole footer was read; type_at then keeps to the last listed change.
    bool valid = false;
    ZoneType standard, daylight;
    bool has_dst = false;
    RuleDay start, end;
};

// times and kinds run in parallel: kinds[i] is the index in types of what takes effect at
// times[i]. read_tzif ensures that types is not empty and that each kind is a valid index, so
// type_at does not check again.
struct ZoneRules {
    std::vector<long long> times; // Unix seconds of each change
    std::vector<unsigned char> kinds;
    std::vector<ZoneType> types;
    Footer footer;
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}
bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Seconds from day number zero to 1970-01-01. Subtract it to get Unix seconds from the callers'
// seconds, add it to go back.
long long unix_epoch()
{
    static const long long epoch = day_number(DateTime{1970, 1, 1}) * 86400LL;
    return epoch;
}

long long big_endian(const unsigned char* p, int bytes)
{
    unsigned long long v = 0;
    for (int i = 0; i < bytes; ++i)
        v = v << 8 | p[i];
    // Four-byte values need their sign extended by hand: FF FF B9 B0 is -18000, not 4294949296.
    if (bytes == 4)
        return static_cast<int32_t>(static_cast<uint32_t>(v));
    return static_cast<long long>(v);
}

// A POSIX offset "[+-]hh[:mm[:ss]]" at s[i], in seconds as written (west positive).
bool read_posix_time(const std::string& s, size_t& i, long& out)
{
    int sign = 1;
    // The sign covers the whole value, so "-3:30" is -(3 * 3600 + 30 * 60) = -12600.
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        sign = s[i++] == '-' ? -1 : 1;
    long parts[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        size_t start = i;
        while (i < s.size() && is_digit(s[i]))
            parts[k] = parts[k] * 10 + (s[i++] - '0');
        if (i == start)
            return false;
        if (k == 2 || i >= s.size() || s[i] != ':')
            break;
        // A colon commits to another part: "5:" fails on the next round, where no digit is found.
        ++i;
    }
    out = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
    return true;
}

bool read_posix_name(const std::string& s, size_t& i, std::string& out)
{
    // The bracketed form allows digits and signs in a name, as in "<+09>-9"; without the brackets
    // the name would end at the first character that is no letter.
    if (i < s.size() && s[i] == '<') {
        size_t close = s.find('>', i);
        if (close == std::string::npos)
            return false;
        out = s.substr(i + 1, close - i - 1);
        i = close + 1;
        return true;
    }
    size_t start = i;
    while (i < s.size() && is_letter(s[i]))
        ++i;
    out = s.substr(start, i - start);
    return i - start >= 3;
}

bool read_rule_day(const std::string& s, size_t& i, RuleDay& out)
{
    if (i >= s.size() || s[i] != 'M')
        return false;
    int fields[3] = {0, 0, 0};
    ++i;
    for (int k = 0; k < 3; ++k) {
        size_t start = i;
        while (i < s.size() && is_digit(s[i]))
            fields[k] = fields[k] * 10 + (s[i++] - '0');
        if (i == start || (k < 2 && (i >= s.size() || s[i++] != '.')))
            return false;
    }
    out.month = fields[0];
    out.week = fields[1];
    out.weekday = fields[2];
    if (out.month < 1 || out.month > 12 || out.week < 1 || out.week > 5 || out.weekday > 6)
        return false;
    // The hour is not limited to 24: "/26" gives 93600 seconds, which rule_instant carries into
    // the next day.
    if (i < s.size() && s[i] == '/')
        return read_posix_time(s, ++i, out.time);
    return true;
}

// "EST5EDT,M3.2.0,M11.1.0", "<+09>-9", "IST-2IDT,M3.4.4/26,M10.5.0": Julian-day rules are left
// unread (no zone of the data uses them), and the last listed change then holds.
Footer read_footer(const std::string& s)
{
    Footer f;
    size_t i = 0;
    long offset = 0;
    if (!read_posix_name(s, i, f.standard.abbreviation) || !read_posix_time(s, i, offset))
        return f;
    // POSIX counts west as positive and ZoneType counts east, hence the change of sign: "EST5"
    // reads as 18000 and is stored as -18000.
    f.standard.offset = static_cast<int>(-offset);
    if (i == s.size()) {
        f.valid = true;
        return f;
    }
    if (!read_posix_name(s, i, f.daylight.abbreviation))
        return f;
    // Without an offset of its own, daylight time is one hour ahead of standard: "EST5EDT" gives
    // -18000 + 3600 = -14400.
    f.daylight.offset = f.standard.offset + 3600;
    f.daylight.dst = true;
    if (i < s.size() && s[i] != ',') {
        if (!read_posix_time(s, i, offset))
            return f;
        f.daylight.offset = static_cast<int>(-offset);
    }
    // The order of the tests matters, since each one moves i past what it read. Text left over
    // after the second rule also leaves the footer invalid.
    if (i >= s.size() || s[i++] != ',' || !read_rule_day(s, i, f.start) || i >= s.size() ||
        s[i++] != ',' || !read_rule_day(s, i, f.end) || i != s.size())
        return f;
    f.has_dst = f.valid = true;
    return f;
}

std::unique_ptr<ZoneRules> read_tzif(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto bytes = reinterpret_cast<const unsigned char*>(data.data());
    auto counts = [&](size_t at, long long c[6]) {
        if (at + 44 > data.size() || data.compare(at, 4, "TZif") != 0)
            return false;
        // Six four-byte counts start at byte 20 of the 44-byte header. The cap of 2^20 on each
        // keeps the size sums below far from overflow.
        for (int k = 0; k < 6; ++k)
            c[k] = big_endian(bytes + at + 20 + 4 * k, 4);
        return std::all_of(c, c + 6, [](long long n) { return n >= 0 && n < 1 << 20; });
    };
    long long c[6];
    // A file that cannot be opened gives empty data and ends here too, as does a version 1 file,
    // which has no 64-bit block.
    if (!counts(0, c) || data[4] < '2')
        return nullptr;
    // Skip the 32-bit block: the 64-bit one after it says the same with wider times.
    size_t at = 44 + c[3] * 5 + c[4] * 6 + c[5] + c[2] * 8 + c[1] + c[0];
    if (!counts(at, c))
        return nullptr;
    const long long isut = c[0], isstd = c[1], leaps = c[2], times = c[3], types = c[4],
                    chars = c[5];
    at += 44;
    // Each change takes 8 bytes of time and 1 of kind. All times come first, then all kinds, then
    // the 6-byte types.
    size_t types_at = at + times * 9, chars_at = types_at + types * 6;
    size_t end = chars_at + chars + leaps * 12 + isstd + isut;
    // This one check covers the reads of times, kinds and types below, so it must stay ahead of
    // them.
    if (end > data.size() || types == 0)
        return nullptr;
    auto rules = std::make_unique<ZoneRules>();
    for (long long k = 0; k < times; ++k) {
        rules->times.push_back(big_endian(bytes + at + 8 * k, 8));
        unsigned char kind = bytes[at + times * 8 + k];
        if (kind >= types)
            return nullptr;
        rules->kinds.push_back(kind);
    }
    for (long long k = 0; k < types; ++k) {
        const unsigned char* p = bytes + types_at + 6 * k;
        ZoneType t;
        t.offset = static_cast<int>(big_endian(p, 4));
        t.dst = p[4] != 0;
        if (p[5] >= chars)
            return nullptr;
        // Abbreviations are NUL-terminated in a shared pool and p[5] is where this one starts,
        // which may be inside a longer one.
        t.abbreviation = std::string(data.c_str() + chars_at + p[5]);
        rules->types.push_back(t);
    }
    if (end < data.size() && data[end] == '\n') {
        size_t close = data.find('\n', end + 1);
        if (close != std::string::npos)
            rules->footer = read_footer(data.substr(end + 1, close - end - 1));
    }
    return rules;
}

// Upper-case name -> canonical name of every zone file, read once.
const std::map<std::string, std::string>& region_names()
{
    static const std::map<std::string, std::string> names = [] {
        std::map<std::string, std::string> out;
        namespace fs = std::filesystem;
        // With the error code a missing directory gives an empty table instead of an exception,
        // and every region name is then unknown.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(kZoneinfo, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::string name = it->path().lexically_relative(kZoneinfo).string();
            // Only these two top-level trees are skipped: they repeat the zones, and "right"
            // counts leap seconds, which the arithmetic here does not.
            if (it->is_directory(ec) && (name == "posix" || name == "right"))
                it.disable_recursion_pending();
            else if (it->is_regular_file(ec) && name.find('.') == std::string::npos &&
                     name != "posixrules" && name != "localtime")
                out.emplace(ascii_upper(name), name);
        }
        return out;
    }();
    return names;
}

// The rules of a known region (nullptr when its file is no zone), read on first use.
std::shared_ptr<const ZoneRules> rules_of(const std::string& region)
{
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const ZoneRules>> cache;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(region);
    // A failed read is cached as nullptr as well, so a bad file is not tried again. The lock is
    // held during the read, and the shared pointer stays usable after it is released.
    if (it == cache.end())
        it = cache.emplace(region, read_tzif(std::string(kZoneinfo) + "/" + region)).first;
    return it->second;
}

// The Unix instant a POSIX rule day begins in a year, on the clock whose offset is given.
long long rule_instant(const RuleDay& r, int year, int offset)
{
    long first = day_number(DateTime{year, r.month, 1});
    // Relies on day numbers divisible by 7 being Mondays, with 0 standing for Sunday.
    int first_weekday = static_cast<int>((first + 1) % 7);
    // M3.2.0 in 2024: 1 March is a Friday (5), so the first Sunday is (0 - 5 + 7) % 7 = 2 days
    // later, and week 2 adds 7, giving 10 March.
    long day = first + (r.weekday - first_weekday + 7) % 7 + (r.week - 1) * 7L;
    // Week 5 can run past the month. M10.5.0 in 2024 first gives 33 days after 1 October, and one
    // step back gives 27 October.
    while (day >= first + days_in_month(year, r.month))
        day -= 7;
    return day * 86400LL + r.time - offset - unix_epoch();
}

const ZoneType& footer_type(const Footer& f, long long unix_time)
{
    if (!f.has_dst)
        return f.standard;
    long days = static_cast<long>((unix_time + unix_epoch() + f.standard.offset) / 86400);
    int year = from_day_number(days).year;
    // Each rule is read on the clock in force just before it: daylight time starts by the standard
    // clock and ends by the daylight one. For "EST5EDT" 02:00 is thus 07:00 UTC in March but 06:00
    // UTC in November.
    long long start = rule_instant(f.start, year, f.standard.offset);
    long long end = rule_instant(f.end, year, f.daylight.offset);
    // Where the end comes before the start, as in the southern hemisphere, daylight time spans the
    // new year, so the test is for being outside the standard part.
    bool in_dst = start < end ? unix_time >= start && unix_time < end
                              : !(unix_time >= end && unix_time < start);
    return in_dst ? f.daylight : f.standard;
}

// The reference points into r, so the caller must keep the rules alive while using it.
const ZoneType& type_at(const ZoneRules& r, long long unix_time)
{
    // Before the first listed change the first type without daylight time holds, or simply the
    // first type if all have it.
    if (r.times.empty() || unix_time < r.times.front()) {
        auto standard =
            std::find_if(r.types.begin(), r.types.end(), [](const ZoneType& t) { return !t.dst; });
        return standard != r.types.end() ? *standard : r.types.front();
    }
    if (unix_time >= r.times.back() && r.footer.valid)
        return footer_type(r.footer, unix_time);
    // upper_bound finds the first change later than the time, so the one before it is in force; a
    // time equal to a change already has the new type. The tests above ensure that there is one
    // before it.
    auto after = std::upper_bound(r.times.begin(), r.times.end(), unix_time);
    return r.types[r.kinds[after - r.times.begin() - 1]];
}

} // namespace

std::string offset_text(int minutes)
{
    char buf[16];
    int a = std::abs(minutes);
    // The sign is written apart from the hours, or -30 would lose it: it comes out as "-00:30".
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60 % 100, a % 60);
    return buf;
}

std::string TimeZone::name() const
{
    return region.empty() ? offset_text(offset_minutes) : region;
}

// Returns 0 or an Oracle error number, and changes out only on success.
int parse_time_zone(std::string_view text, TimeZone& out)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (text.empty())
        return 1857;
    if (text[0] == '+' || text[0] == '-' || is_digit(text[0])) {
        int sign = text[0] == '-' ? -1 : 1;
        size_t i = is_digit(text[0]) ? 0 : 1;
        long parts[2] = {0, 0};
        for (int k = 0; k < 2; ++k) {
            size_t start = i;
            // One or two digits per part: "-5:30" gives -(5 * 60 + 30) = -330 minutes, while a
            // third digit fails as 1857.
            while (i < text.size() && is_digit(text[i]) && i - start < 2)
                parts[k] = parts[k] * 10 + (text[i++] - '0');
            if (i == start || (k == 0 && (i >= text.size() || text[i++] != ':')))
                return 1857;
        }
        if (i != text.size())
            return 1857;
        if (parts[0] > 15)
            return 1874;
        if (parts[1] > 59)
            return 1875;
        out = TimeZone{};
        out.offset_minutes = static_cast<int>(sign * (parts[0] * 60 + parts[1]));
        return 0;
    }
    const auto& names = region_names();
    auto it = names.find(ascii_upper(std::string(text)));
    // Loading the rules here turns away listed files that are no zones, and leaves the rules
    // cached for later lookups.
    if (it == names.end() || !rules_of(it->second))
        return 1882;
    out = TimeZone{};
    out.region = it->second;
    return 0;
}

ZoneState zone_at_utc(const TimeZone& zone, long long utc_seconds)
{
    ZoneState s;
    if (zone.region.empty()) {
        s.offset_seconds = zone.offset_minutes * 60;
        s.abbreviation = offset_text(zone.offset_minutes);
        return s;
    }
    auto rules = rules_of(zone.region);
    if (!rules)
        return s;
    const ZoneType& t = type_at(*rules, utc_seconds - unix_epoch());
    s.offset_seconds = t.offset;
    s.abbreviation = t.abbreviation;
    s.dst = t.dst;
    return s;
}

// Returns 0, or 1878 with utc_seconds untouched when the clock skipped that reading.
int local_to_utc(const TimeZone& zone, long long local_seconds, long long& utc_seconds)
{
    if (zone.region.empty()) {
        utc_seconds = local_seconds - zone.offset_minutes * 60LL;
        return 0;
    }
    // The offsets in force a day either side hold every reading a change can give.
    bool found = false;
    for (long long probe : {local_seconds - 86400, local_seconds, local_seconds + 86400}) {
        int offset = zone_at_utc(zone, probe).offset_seconds;
        long long candidate = local_seconds - offset;
        ZoneState at = zone_at_utc(zone, candidate);
        // An offset counts only if it is in force at the instant it leads to. In New York on 10
        // March 2024, 02:30 gives 07:30 UTC by -5 hours, when -4 holds, and 06:30 UTC by -4, when
        // -5 holds, so neither is kept.
        if (at.offset_seconds != offset)
            continue;
        // A reading that occurs twice goes to standard time, whichever probe finds it: 01:30 on 3
        // November 2024 in New York becomes 06:30 UTC, not 05:30.
        if (!found || !at.dst)
            utc_seconds = candidate;
        found = true;
    }
    return found ? 0 : 1878;
}

int system_offset_minutes()
{
    std::time_t now = std::time(nullptr);
    struct tm tm;
    localtime_r(&now, &tm);
    // The offset in force now, daylight time included, cut to whole minutes.
    return static_cast<int>(tm.tm_gmtoff / 60);
}

ZoneKeeping zone_keeping(std::string_view declared_type)
{
    std::string type = ascii_upper(declared_type);
    if (type.rfind("TIMESTAMP", 0) != 0 || type.find(" TIME ZONE") == std::string::npos)
        return ZoneKeeping::None;
    // Both kinds contain " TIME ZONE", so the longer text has to be tested to tell them apart.
    return type.find(" LOCAL TIME ZONE") != std::string::npos ? ZoneKeeping::Local
                                                              : ZoneKeeping::Zoned;
}

size_t literal_zone_start(std::string_view literal)
{
    size_t time = literal.find(' ');
    if (time == std::string_view::npos)
        return std::string_view::npos;
    size_t first = literal.find_first_not_of(' ', time);
    // The search starts at the time of day so that the dashes of the date are not taken for a
    // sign. "2024-01-15 10:30:00 -05:00" gives 19, the blank before the zone, which
    // parse_time_zone trims; without a zone the result is npos.
    return first == std::string_view::npos ? first : literal.find_first_of(" +-", first);
}

TimeZone database_time_zone()
{
    return TimeZone{};
}

} // namespace ocilite
