// Strict UTF-8: the accepted second-byte ranges follow the Unicode table of well-formed
// sequences, which is what rules out overlong forms, surrogates and values past U+10FFFF.
#include "platform/base/utf8.h"

#include "platform/base/ascii_run.h"

namespace {

constexpr WCHAR kUtf8Replacement = 0xFFFD;

// Length of the sequence a lead byte starts (0: never a lead) and the range of its second byte.
struct Lead {
    int length;
    unsigned char lo, hi;
};

Lead lead_of(unsigned char b)
{
    if (b < 0x80)
        return {1, 0, 0};
    // C0 and C1 could only begin overlong forms of ASCII, so they fall through to length 0.
    if (b >= 0xC2 && b <= 0xDF)
        return {2, 0x80, 0xBF};
    // E0 with a second byte below 0xA0 would encode a value under U+0800, which two bytes can
    // hold.
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    // ED followed by 0xA0 or more would encode U+D800..U+DFFF, the surrogates.
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3, 0x80, 0xBF};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4, 0x80, 0xBF};
    // F4 8F BF BF is U+10FFFF, so a higher second byte would pass the end of Unicode.
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

} // namespace

utf8_result utf8_decode(const char* in, size_t n, bool final, std::u16string& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    size_t i = 0, invalid = 0;
    // No byte gives more than one unit (four give a pair): written in place, trimmed after.
    const size_t before = out.size();
    out.resize(before + n);
    WCHAR* d = out.data() + before;
    while (i < n) {
        unsigned char b = s[i];
        if (b < 0x80) {
            const size_t run = widen_ascii_prefix(s + i, n - i, d);
            i += run;
            d += run;
            continue;
        }
        Lead lead = lead_of(b);
        if (lead.length == 0) {
            *d++ = kUtf8Replacement;
            ++invalid;
            ++i;
            continue;
        }
        // The shift leaves the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07
        // for four. E2 82 AC starts with 2, then grows to 0x82 and to 0x20AC.
        unsigned cp = b & (0x7F >> lead.length);
        size_t k = 1;
        bool bad = false;
        for (; k < static_cast<size_t>(lead.length); ++k) {
            if (i + k >= n)
                break;
            unsigned char c = s[i + k];
            // Only the second byte has a range that depends on the lead; later ones take the full
            // 0x80..0xBF.
            unsigned char lo = k == 1 ? lead.lo : 0x80, hi = k == 1 ? lead.hi : 0xBF;
            if (c < lo || c > hi) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // A wrong byte is an error even in a block that is not final, since no further input could
        // mend it. At the end of such a block E0 80 is replaced at once, while E0 A0 is left for
        // the caller.
        if (!bad && k < static_cast<size_t>(lead.length)) {
            if (!final)
                break; // cut off by the end of the block: the caller carries it
            bad = true;
        }
        if (bad) {
            *d++ = kUtf8Replacement;
            ++invalid;
            // Skips the lead and the continuation bytes accepted so far, but not the offending
            // byte, which is read again as a possible lead: E2 82 41 gives one U+FFFD and then
            // "A". k is at least 1, so the loop advances.
            i += k;
            continue;
        }
        if (cp < 0x10000) {
            *d++ = static_cast<WCHAR>(cp);
        } else {
            *d++ = utf16_high_half(cp);
            *d++ = utf16_low_half(cp);
        }
        i += k;
    }
    out.resize(static_cast<size_t>(d - out.data()));
    return {i, invalid};
}

utf8_result utf8_encode(const WCHAR* in, size_t n, bool final, std::string& out)
{
    size_t i = 0, invalid = 0;
    out.reserve(out.size() + n);
    while (i < n) {
        unsigned cp = in[i];
        size_t used = 1;
        if (IS_HIGH_SURROGATE(in[i])) {
            if (i + 1 < n && IS_LOW_SURROGATE(in[i + 1])) {
                cp = utf16_pair_cp(in[i], in[i + 1]);
                used = 2;
            } else if (i + 1 >= n && !final) {
                break;
            } else {
                // used stays 1: only the lone half is replaced, and the unit after it is encoded
                // in its own right.
                cp = kUtf8Replacement;
                ++invalid;
            }
        } else if (IS_LOW_SURROGATE(in[i])) {
            cp = kUtf8Replacement;
            ++invalid;
        }
        // The shortest form that holds the value is chosen, so the output has no overlong forms.
        // The replacement takes the three-byte branch and comes out as EF BF BD.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        i += used;
    }
    return {i, invalid};
}

std::u16string utf8_to_u16(std::string_view s, size_t* invalid)
{
    std::u16string out;
    // With final set, a cut-off tail is replaced rather than left over, so r.consumed is the whole
    // input and need not be looked at.
    utf8_result r = utf8_decode(s.data(), s.size(), true, out);
    if (invalid)
        *invalid = r.invalid;
    return out;
}

std::string u16_to_utf8(std::u16string_view s, size_t* invalid)
{
    std::string out;
    utf8_result r = utf8_encode(s.data(), s.size(), true, out);
    if (invalid)
        *invalid = r.invalid;
    return out;
}
