// The wide-string routines; see wstr.h for the surrogate and folding conventions.
#include "text/wstr.h"

#include "platform/base/case_fold.h"
#include "text/chars.h"

#include <cstdint>

namespace {

constexpr WCHAR kQuote = u'"';

// Reads the code point at p and moves p past it; a high half before the terminator ends there.
unsigned next_cp(const WCHAR*& p)
{
    unsigned cp = wstr_get_cp(p);
    p += wstr_char_units(p);
    return cp;
}

// Compares at most n characters, letters folded.
int compare_folded(const WCHAR* a, const WCHAR* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (*a == 0 && *b == 0)
            return 0;
        // At a terminator next_cp gives 0 and stays there, so the string that ends first compares
        // as the smaller one and is not read past its end.
        unsigned ca = wstr_fold_case(next_cp(a));
        unsigned cb = wstr_fold_case(next_cp(b));
        if (ca != cb)
            return static_cast<int>(ca) - static_cast<int>(cb);
    }
    return 0;
}

// What passes without quotes is "#", "$", ".", digits, capitals, "_" and everything from U+0080
// up. Small letters fall in the last range and need quotes.
bool needs_quote_cp(unsigned cp)
{
    return cp <= 0x22 || (cp >= 0x25 && cp <= 0x2D) || cp == 0x2F || (cp >= 0x3A && cp <= 0x40) ||
           (cp >= 0x5B && cp <= 0x5E) || (cp >= 0x60 && cp <= 0x7F);
}

// Oracle rejects an unquoted name part that starts with a digit, "_", "$" or "#".
bool bad_first_cp(unsigned cp)
{
    return (cp >= u'0' && cp <= u'9') || cp == u'_' || cp == u'$' || cp == u'#';
}

} // namespace

unsigned wstr_fold_case(unsigned cp)
{
    return fold_case(cp);
}

size_t wstr_len(const WCHAR* s)
{
    const WCHAR* p = s;
    while (*p)
        ++p;
    return static_cast<size_t>(p - s);
}

// Cuts the whole trailing run of CR, LF and ch, in any mix; ch = 0 adds no third unit. Returns the
// new terminator, or null when nothing was cut: "a;\r\n" with ";" becomes "a" and the result is s
// + 1.
WCHAR* wstr_chomp(WCHAR* s, WCHAR ch)
{
    if (s == nullptr || *s == 0)
        return nullptr;
    WCHAR* end = s + wstr_len(s);
    WCHAR* cut = end;
    while (cut > s && (cut[-1] == kCR || cut[-1] == kLF || (ch != 0 && cut[-1] == ch)))
        --cut;
    if (cut == end)
        return nullptr;
    *cut = 0;
    return cut;
}

// Removes blanks (U+0020) only, in place; tabs and full-width spaces stay.
void wstr_trim(WCHAR* s)
{
    if (s == nullptr || *s == 0)
        return;
    WCHAR* start = s;
    while (*start == u' ')
        ++start;
    // Measured from start, so a string of nothing but blanks has end == start and becomes empty.
    WCHAR* end = start + wstr_len(start);
    while (end > start && end[-1] == u' ')
        --end;
    *end = 0;
    if (start != s) {
        WCHAR* d = s;
        // The bound includes end, so the terminator moves too. Copying forward works although the
        // ranges overlap, because the target lies below the source.
        for (const WCHAR* p = start; p <= end; ++p)
            *d++ = *p;
    }
}

void wstr_replace_char(WCHAR* s, WCHAR from, WCHAR to)
{
    if (s == nullptr)
        return;
    while (*s) {
        if (*s == from)
            *s = to;
        // Steps by character, so the unit after a high surrogate is not compared with from.
        s += wstr_char_units(s);
    }
}

int wstr_count_char(const WCHAR* s, WCHAR ch)
{
    int count = 0;
    if (s == nullptr)
        return 0;
    for (; *s; s += wstr_char_units(s))
        if (*s == ch)
            ++count;
    return count;
}

int wstr_nicmp(const WCHAR* a, const WCHAR* b, int n)
{
    // A zero or negative n compares nothing and gives 0, rather than turning into a huge size_t.
    return compare_folded(a, b, n > 0 ? static_cast<size_t>(n) : 0);
}

int wstr_icmp(const WCHAR* a, const WCHAR* b)
{
    return compare_folded(a, b, SIZE_MAX);
}

// Returns the length of the common start in units of a, letters folded: "SELECT x" against
// "select" with n = 20 gives 6.
int wstr_imatch_len(const WCHAR* a, const WCHAR* b, int n)
{
    const WCHAR* start = a;
    while (*a && *b) {
        int units = wstr_char_units(a);
        // A pair that would reach past n is left out whole, so the result does not split a
        // character.
        if (a - start + units > n)
            break;
        if (wstr_fold_case(wstr_get_cp(a)) != wstr_fold_case(wstr_get_cp(b)))
            break;
        a += units;
        b += wstr_char_units(b);
    }
    return static_cast<int>(a - start);
}

int wstr_is_ascii(const WCHAR* s)
{
    // Null gives 0, but an empty string gives 1.
    if (s == nullptr)
        return 0;
    for (; *s; ++s)
        if (*s > 0x80)
            return 0;
    return 1;
}

// Reads one field and returns where it stopped. The delimiter is not consumed; for CR LF the
// result points at the LF, so the caller has one unit to step over in either case. With a null dst
// the field is only skipped.
const WCHAR* wstr_read_field(const WCHAR* src, WCHAR* dst, int dst_size)
{
    int used = 0;
    bool full = dst == nullptr;
    // Once a character does not fit, the rest of the field is read but dropped.
    auto store = [&](unsigned cp) {
        int units = cp >= 0x10000 ? 2 : 1;
        // The strict comparison keeps one unit for the terminator: a dst_size of 4 holds three
        // units of text.
        if (!full && used + units < dst_size) {
            wstr_put_cp(dst + used, cp);
            used += units;
        } else {
            full = true;
        }
    };
    const WCHAR* p = src;
    if (*p == kQuote) {
        ++p;
        while (*p) {
            if (*p == kQuote) {
                // A doubled quote stands for one quote inside the field; a single one closes it.
                // Tabs and line ends before the closing quote are ordinary text.
                if (p[1] == kQuote) {
                    store(kQuote);
                    p += 2;
                    continue;
                }
                ++p;
                if (*p == kCR && p[1] == kLF)
                    ++p;
                break;
            }
            store(next_cp(p));
        }
    } else {
        while (*p && *p != kTab && *p != kLF) {
            if (*p == kCR) {
                if (p[1] == kLF)
                    ++p;
                break;
            }
            store(next_cp(p));
        }
    }
    if (dst != nullptr && dst_size > 0)
        dst[used] = 0;
    return p;
}

// Each part between dots is judged by its first character as well: "EMP.1A" needs quotes because
// of the 1 after the dot, "A1" does not.
int wstr_needs_quote(const WCHAR* s)
{
    bool part_start = true;
    while (*s) {
        unsigned cp = next_cp(s);
        // Full-width forms are judged as their ASCII counterparts: U+FF21 becomes 0x41, a capital
        // that passes.
        if (cp >= 0xFF01 && cp <= 0xFF5D)
            cp -= 0xFEE0;
        if (needs_quote_cp(cp))
            return 1;
        if (part_start && bad_first_cp(cp))
            return 1;
        part_start = cp == u'.';
    }
    return 0;
}

void wstr_tolower(WCHAR* s)
{
    // Changes only A-Z. Full-width capitals stay, unlike in wstr_fold_case.
    for (; *s; s += wstr_char_units(s))
        if (*s >= u'A' && *s <= u'Z')
            *s += 0x20;
}

void wstr_toupper(WCHAR* s)
{
    for (; *s; s += wstr_char_units(s))
        if (*s >= u'a' && *s <= u'z')
            *s -= 0x20;
}

const WCHAR* wstr_chr(const WCHAR* s, WCHAR unit)
{
    for (; *s; s += wstr_char_units(s))
        if (*s == unit)
            return s;
    return nullptr;
}

const WCHAR* wstr_str(const WCHAR* s, const WCHAR* sub)
{
    if (*sub == 0)
        return s;
    for (const WCHAR* p = s; *p; ++p) {
        // A match may not begin in the middle of a pair.
        if (p > s && IS_HIGH_SURROGATE(p[-1]))
            continue;
        const WCHAR* a = p;
        const WCHAR* b = sub;
        // The search is exact, without folding. The loop also stops at the end of sub, since a
        // nonzero *a differs from its terminator.
        while (*a && *a == *b) {
            ++a;
            ++b;
        }
        if (*b == 0)
            return p;
    }
    return nullptr;
}

unsigned wstr_get_cp(const WCHAR* p)
{
    // The same test as in wstr_char_units, so the code point read and the step over it agree.
    if (IS_HIGH_SURROGATE(p[0]) && p[1] != 0)
        return utf16_pair_cp(p[0], p[1]);
    return p[0];
}

// Writes one or two units without a terminator and returns the place after them; the caller
// provides the room and ends the string.
WCHAR* wstr_put_cp(WCHAR* p, unsigned cp)
{
    if (cp < 0x10000) {
        *p++ = static_cast<WCHAR>(cp);
        return p;
    }
    *p++ = utf16_high_half(cp);
    *p++ = utf16_low_half(cp);
    return p;
}

// n counts characters, not units, and the walk stops early at the terminator.
const WCHAR* wstr_advance(const WCHAR* p, int n)
{
    for (int i = 0; i < n && *p; ++i)
        p += wstr_char_units(p);
    return p;
}
