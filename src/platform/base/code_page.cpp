// Block converters per code page and the Windows-named entry points over them.
#include "platform/base/code_page.h"

#include "platform/base/ascii_run.h"
#include "platform/base/mb_table.h"
#include "platform/base/utf8.h"

#include <cstring>

namespace {

// Converts text between UTF-16 and UTF-8 or the Japanese code pages, block by block or in one
// call. cp_decode and cp_encode resolve the code page number, then hand the block to the UTF-8
// routines, to the table converters or to the ISO-2022-JP converters, which also carry the
// selected character set in a cp_state. Each result tells how much input was used and how much was
// invalid; with final false, a character cut off at the end is left unused and must be passed
// again at the head of the next block. The Windows-named functions convert a whole text with final
// set and then apply the size rules.
constexpr WCHAR kReplacement = 0xFFFD;
constexpr char kEsc = 0x1B;
constexpr int kSetRoman = 1, kSetKanji = 2, kSetKana = 3, kSetSupplement = 4;

// Folds aliases into the code pages the converters know; other numbers pass through and are turned
// down later, when table_for finds no table for them.
UINT resolve(UINT cp)
{
    if (cp == CP_ACP)
        return CP_SHIFT_JIS;
    if (cp == 51932)
        return CP_EUC_JP;
    if (cp == 50221 || cp == 50222)
        return CP_ISO_2022_JP;
    return cp;
}

// ISO-2022-JP shares the CP932 table because its two-byte codes are recomputed as Shift_JIS pairs
// before the lookup. Null means an unsupported code page or a table that is not ok, and callers
// treat both alike.
const mb_table* table_for(UINT cp)
{
    const mb_table* t = nullptr;
    if (cp == CP_SHIFT_JIS || cp == CP_ISO_2022_JP)
        t = &mb_table_cp932();
    else if (cp == CP_EUC_JP)
        t = &mb_table_euc_jp();
    return t && t->ok ? t : nullptr;
}

// Decodes one character of a table code page at s[0..n) into *unit. Returns the bytes used, or
// 0 when the character is cut off and more input may follow.
size_t decode_one(const mb_table& t, const unsigned char* s, size_t n, bool final, WCHAR* unit,
                  size_t& invalid)
{
    unsigned char b = s[0];
    switch (t.kind[b]) {
    case mb_table::kSingle:
        *unit = t.single[b];
        return 1;
    case mb_table::kPairLead:
        if (n < 2) {
            if (!final)
                return 0;
            break;
        }
        if (std::uint16_t u = t.pair[(b << 8) | s[1]]; u != mb_table::kNone) {
            *unit = u;
            return 2;
        }
        break;
    case mb_table::kTripleLead:
        if (n < 3) {
            // With two bytes present, waiting makes sense only if the second can belong to the
            // character. A second byte below 0x80 cannot, so the lead is replaced at once instead
            // of being held back for more input.
            if (!final && (n < 2 || s[1] >= 0x80))
                return 0;
            break;
        }
        // The lead byte is not part of the index: the triple table is addressed by the second and
        // third bytes alone.
        if (std::uint16_t u = t.triple[(s[1] << 8) | s[2]]; u != mb_table::kNone) {
            *unit = u;
            return 3;
        }
        break;
    default:
        break;
    }
    // Only the first byte is replaced: the next one may be a line end or a letter.
    *unit = kReplacement;
    ++invalid;
    return 1;
}

cp_result decode_table(const mb_table& t, const char* in, size_t n, bool final, std::u16string& out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    size_t i = 0, invalid = 0;
    // No byte gives more than one unit: the output is written in place and trimmed after.
    const size_t before = out.size();
    // Growing by n units up front is what lets the loop write through a raw pointer; the final
    // resize cuts off the units that multi-byte characters did not need. Text already in out is
    // kept.
    out.resize(before + n);
    WCHAR* d = out.data() + before;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80 && t.ascii_is_itself) {
            const size_t run = widen_ascii_prefix(s + i, n - i, d);
            i += run;
            d += run;
            continue;
        }
        // The common two-byte character inline; cut, invalid and rarer kinds below.
        if (t.kind[b] == mb_table::kPairLead && n - i >= 2) {
            if (std::uint16_t u = t.pair[(b << 8) | s[i + 1]]; u != mb_table::kNone) {
                *d++ = u;
                i += 2;
                continue;
            }
        }
        size_t used = decode_one(t, s + i, n - i, final, d, invalid);
        // Happens only when final is false. The cut character stays out of the consumed count, so
        // the caller can offer it again.
        if (used == 0)
            break;
        ++d;
        i += used;
    }
    out.resize(static_cast<size_t>(d - out.data()));
    return {i, invalid};
}

// The CP932 bytes of one character at in[i]; a pair or lone surrogate is unmappable.
std::uint32_t encode_one(const mb_table& t, const WCHAR* in, size_t n, size_t i, size_t& used)
{
    used = 1;
    if (IS_HIGH_SURROGATE(in[i])) {
        // A valid pair counts as one character, so it yields one default character and one invalid
        // count, not two.
        if (i + 1 < n && IS_LOW_SURROGATE(in[i + 1]))
            used = 2;
        return 0;
    }
    if (IS_LOW_SURROGATE(in[i]))
        return 0;
    return t.enc[in[i]];
}

void put_bytes(std::string& out, std::uint32_t e)
{
    // The bytes go out highest first: a two-byte value 0x82A0 is written as 0x82, then 0xA0.
    int len = mb_enc_len(e);
    for (int k = len - 1; k >= 0; --k)
        out.push_back(static_cast<char>((e >> (8 * k)) & 0xFF));
}

cp_result encode_table(const mb_table& t, const WCHAR* in, size_t n, bool final, std::string& out,
                       char default_char)
{
    size_t i = 0, invalid = 0;
    out.reserve(out.size() + n * 2);
    while (i < n) {
        // A high surrogate at the end of a block may have its partner in the next one, so it is
        // left unconsumed unless this is the last block.
        if (!final && i + 1 == n && IS_HIGH_SURROGATE(in[i]))
            break;
        size_t used = 0;
        std::uint32_t e = encode_one(t, in, n, i, used);
        if (e == 0) {
            out.push_back(default_char);
            ++invalid;
        } else {
            put_bytes(out, e);
        }
        i += used;
    }
    return {i, invalid};
}

// ISO-2022-JP reading: the designations and SO/SI select how bytes map onto Shift_JIS bytes,
// which the CP932 table then decodes. Bytes with the high bit set are read as Shift_JIS.
cp_result decode_jis(const mb_table& t, const char* in, size_t n, bool final, std::u16string& out,
                     cp_state& st)
{
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    size_t i = 0, invalid = 0;
    auto bad = [&] {
        out.push_back(kReplacement);
        ++invalid;
    };
    while (i < n) {
        unsigned char b = s[i];
        if (b == 0x0E || b == 0x0F) {
            st.shift_out = b == 0x0E;
            ++i;
            continue;
        }
        if (b == kEsc) {
            // i still points at the escape byte when the loop stops, so the next block must begin
            // with it. In the last block the whole unfinished sequence becomes a single
            // replacement character.
            if (n - i < 3) {
                if (!final)
                    break;
                bad();
                i = n;
                continue;
            }
            if (s[i + 1] == '$' && s[i + 2] == '(') {
                // Four-byte designation: JIS X 0212 (through the EUC-JP-MS table) or 0208.
                if (n - i < 4) {
                    if (!final)
                        break;
                    bad();
                    i = n;
                    continue;
                }
                st.jis_set = s[i + 3] == 'D' ? kSetSupplement : kSetKanji;
                i += 4;
                continue;
            }
            if (s[i + 1] == '$')
                st.jis_set = kSetKanji;
            else if (s[i + 1] == '(')
                st.jis_set = s[i + 2] == 'I' ? kSetKana : kSetRoman;
            else {
                bad();
                i += 2;
                continue;
            }
            i += 3;
            continue;
        }
        // Control characters, spaces and high bytes bypass the selected set and leave it
        // unchanged, so a line feed inside a kanji stretch is still a line feed.
        if (b < 0x21 || b >= 0x80) {
            WCHAR unit = 0;
            size_t used = decode_one(t, s + i, n - i, final, &unit, invalid);
            if (used == 0)
                break;
            out.push_back(unit);
            i += used;
            continue;
        }
        if (st.shift_out || st.jis_set == kSetKana) {
            // Seven-bit katakana lie 0x80 below their Shift_JIS single bytes: 0x31 becomes 0xB1.
            // Codes above 0x5F would pass 0xDF, the last katakana byte, and are rejected.
            unsigned char kana = static_cast<unsigned char>(b + 0x80);
            if (b <= 0x5F && t.kind[kana] == mb_table::kSingle)
                out.push_back(t.single[kana]);
            else
                bad();
            ++i;
            continue;
        }
        // Also covers set 0, the state before a designation has been read, which is treated as
        // single-byte text.
        if (st.jis_set != kSetKanji && st.jis_set != kSetSupplement) {
            out.push_back(t.single[b]);
            ++i;
            continue;
        }
        if (n - i < 2) {
            if (!final)
                break;
            bad();
            ++i;
            continue;
        }
        unsigned char j2 = s[i + 1];
        if (b > 0x7E || j2 < 0x21 || j2 > 0x7E) {
            bad();
            // Only the first byte is given up; the second is examined again, since it may be a
            // line end or the start of an escape sequence.
            ++i;
            continue;
        }
        if (st.jis_set == kSetSupplement) {
            const mb_table& euc = mb_table_euc_jp();
            // EUC-JP stores the same two codes with their high bits set, so adding 0x80 to both
            // gives the index that decode_one uses for a triple.
            std::uint16_t u = euc.ok && !euc.triple.empty()
                                  ? euc.triple[((b | 0x80) << 8) | (j2 | 0x80)]
                                  : mb_table::kNone;
            if (u == mb_table::kNone)
                bad();
            else
                out.push_back(u);
            i += 2;
            continue;
        }
        // Two JIS rows share one Shift_JIS lead byte; odd rows take the lower trail bytes and even
        // rows the upper ones. 0x24 0x22 gives 0x82 0xA0, while 0x25 0x22 gives 0x83 0x41. The
        // extra 1 in odd rows skips 0x7F, which is not a trail byte: 0x60 becomes 0x80.
        unsigned s1 = ((b + 1) >> 1) + (b < 0x5F ? 0x70 : 0xB0);
        unsigned s2 = (b & 1) ? j2 + 0x1F + (j2 + 0x1F > 0x7E ? 1 : 0) : j2 + 0x7E;
        std::uint16_t u = t.pair[((s1 & 0xFF) << 8) | (s2 & 0xFF)];
        if (u == mb_table::kNone)
            bad();
        else
            out.push_back(u);
        i += 2;
    }
    return {i, invalid};
}

// Writes an escape sequence only when the set changes. State 0 already means ASCII, so plain ASCII
// text gets no escape at all. The set indexes kSeq and must therefore be kSetRoman, kSetKanji or
// kSetKana.
void designate(std::string& out, cp_state& st, int set)
{
    if (st.jis_set == set || (set == kSetRoman && st.jis_set == 0))
        return;
    static const char* const kSeq[] = {"", "\x1B(B", "\x1B$B", "\x1B(I"};
    out.append(kSeq[set]);
    st.jis_set = set;
}

// ISO-2022-JP writing: ASCII as ESC ( B, JIS X 0208 (with the CP932 extensions that stay in
// rows 1..94) as ESC $ B, half-width katakana as ESC ( I.
cp_result encode_jis(const mb_table& t, const WCHAR* in, size_t n, bool final, std::string& out,
                     char default_char, cp_state& st)
{
    size_t i = 0, invalid = 0;
    // The encoder never writes shifted text, so a shift left open in the state is closed with SI
    // before anything else goes out.
    if (st.shift_out) {
        out.push_back(0x0F);
        st.shift_out = 0;
    }
    while (i < n) {
        if (!final && i + 1 == n && IS_HIGH_SURROGATE(in[i]))
            break;
        size_t used = 0;
        std::uint32_t e = encode_one(t, in, n, i, used);
        i += used;
        unsigned bytes = e & 0xFFFFFF;
        if (e != 0 && mb_enc_len(e) == 1 && bytes < 0x80) {
            designate(out, st, kSetRoman);
            out.push_back(static_cast<char>(bytes));
            continue;
        }
        if (e != 0 && mb_enc_len(e) == 1 && bytes >= 0xA1 && bytes <= 0xDF) {
            designate(out, st, kSetKana);
            out.push_back(static_cast<char>(bytes - 0x80));
            continue;
        }
        char jis[2];
        if (e != 0 && mb_enc_len(e) == 2 && cp_sjis_to_jis(bytes >> 8, bytes & 0xFF, jis)) {
            designate(out, st, kSetKanji);
            out.append(jis, 2);
            continue;
        }
        // The default character is a single byte; without the return to ASCII first, a reader
        // would take it for half of a kanji.
        designate(out, st, kSetRoman);
        out.push_back(default_char);
        ++invalid;
    }
    // The finished text must end in ASCII. This also works for a last call without input, which
    // then writes just the closing escape if another set is active.
    if (final)
        designate(out, st, kSetRoman);
    return {i, invalid};
}

} // namespace

// Reverses the row folding of decode_jis: a trail byte from 0x9F up belongs to the even row, a
// lower one to the odd row. For 0x82 0xA0, j1 is 0x104 - 0xE0 = 0x24 and j2 is 0x22. Lead bytes
// from 0xF0 up give rows beyond 0x7E, as 0xF0 0x40 gives 0x7F; the result is then false and jis is
// left untouched.
bool cp_sjis_to_jis(unsigned s1, unsigned s2, char jis[2])
{
    unsigned j1, j2;
    if (s2 >= 0x9F) {
        j1 = s1 >= 0xA0 ? 2 * s1 - 0x160 : 2 * s1 - 0xE0;
        j2 = s2 - 0x7E;
    } else {
        j1 = s1 >= 0xA0 ? 2 * s1 - 0x161 : 2 * s1 - 0xE1;
        j2 = s2 > 0x7F ? s2 - 0x20 : s2 - 0x1F;
    }
    if (j1 < 0x21 || j1 > 0x7E)
        return false;
    jis[0] = static_cast<char>(j1);
    jis[1] = static_cast<char>(j2);
    return true;
}

bool cp_is_supported(UINT codePage)
{
    UINT cp = resolve(codePage);
    return cp == CP_UTF8 || table_for(cp) != nullptr;
}

cp_result cp_decode(UINT codePage, const char* in, size_t n, bool final, std::u16string& out,
                    cp_state* state)
{
    UINT cp = resolve(codePage);
    if (cp == CP_UTF8) {
        utf8_result r = utf8_decode(in, n, final, out);
        return {r.consumed, r.invalid};
    }
    const mb_table* t = table_for(cp);
    // An unsupported code page consumes nothing and reports the whole input as invalid, so a
    // caller looping over blocks must not wait for progress.
    if (!t)
        return {0, n};
    if (cp == CP_ISO_2022_JP) {
        cp_state local;
        // Without a caller's state the selected set is forgotten on return, so text decoded in
        // several blocks needs the same state passed each time.
        return decode_jis(*t, in, n, final, out, state ? *state : local);
    }
    return decode_table(*t, in, n, final, out);
}

cp_result cp_encode(UINT codePage, const WCHAR* in, size_t n, bool final, std::string& out,
                    char defaultChar, cp_state* state)
{
    UINT cp = resolve(codePage);
    if (cp == CP_UTF8) {
        utf8_result r = utf8_encode(in, n, final, out);
        return {r.consumed, r.invalid};
    }
    const mb_table* t = table_for(cp);
    if (!t)
        return {0, n};
    if (cp == CP_ISO_2022_JP) {
        cp_state local;
        return encode_jis(*t, in, n, final, out, defaultChar, state ? *state : local);
    }
    return encode_table(*t, in, n, final, out, defaultChar);
}

namespace {

bool bad_call(UINT codePage, const void* src, int srcLen, const void* dst, int dstLen)
{
    return !src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst) ||
           !cp_is_supported(codePage);
}

template <class C> size_t source_units(const C* src, int srcLen)
{
    // With -1 the terminator is part of the source, so it is converted and counted in the result
    // as well: "abc" yields 4 units.
    return srcLen == -1 ? std::char_traits<C>::length(src) + 1 : static_cast<size_t>(srcLen);
}

// Windows' result rules: the size when asked for it, 0 when it does not fit.
template <class C> int deliver(const std::basic_string<C>& converted, C* dst, int dstLen)
{
    if (converted.size() > 0x7FFFFFFF)
        return 0;
    int need = static_cast<int>(converted.size());
    if (dstLen == 0)
        return need;
    // Nothing is copied when the result does not fit, so the destination is never left with a
    // partial text.
    if (need > dstLen)
        return 0;
    std::memcpy(dst, converted.data(), converted.size() * sizeof(C));
    return need;
}

// Most fetched cells are plain ASCII: those widen in place, without a string in between.
// -1 when the text holds other bytes and needs the decoder.
int widen_ascii(const char* src, size_t n, LPWSTR dst, int dstLen)
{
    // The whole source is checked before the first write, so -1 leaves dst untouched for the
    // decoder.
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(src[i]) >= 0x80)
            return -1;
    if (n > 0x7FFFFFFF)
        return 0;
    const int need = static_cast<int>(n);
    if (dstLen == 0)
        return need;
    if (need > dstLen)
        return 0;
    for (size_t i = 0; i < n; ++i)
        dst[i] = static_cast<WCHAR>(src[i]);
    return need;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst, int dstLen)
{
    if (bad_call(codePage, src, srcLen, dst, dstLen))
        return 0;
    // The shortcut must not be used for ISO-2022-JP, whose escape sequences and two-byte codes
    // also consist of bytes below 0x80.
    if (resolve(codePage) == CP_UTF8) {
        const int widened = widen_ascii(src, source_units(src, srcLen), dst, dstLen);
        // The source has at least one unit here, so 0 can only be the failure result and is
        // returned without trying the decoder.
        if (widened >= 0)
            return widened;
    }
    std::u16string wide;
    cp_result r = cp_decode(codePage, src, source_units(src, srcLen), true, wide);
    // Because the text is converted as final, a character cut off at its end counts as invalid
    // too.
    if ((flags & MB_ERR_INVALID_CHARS) && r.invalid > 0)
        return 0;
    return deliver(wide, dst, dstLen);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst, int dstLen,
                        LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (usedDefaultChar)
        *usedDefaultChar = FALSE;
    if (bad_call(codePage, src, srcLen, dst, dstLen))
        return 0;
    std::string bytes;
    // Only the first byte of defaultChar is used, and UTF-8 output ignores it.
    char fallback = defaultChar && *defaultChar ? *defaultChar : '?';
    cp_result r = cp_encode(codePage, src, source_units(src, srcLen), true, bytes, fallback);
    if ((flags & WC_ERR_INVALID_CHARS) && r.invalid > 0)
        return 0;
    // Set before the size check, so the flag is also meaningful when the caller only asks for the
    // size or the buffer is too small.
    if (usedDefaultChar)
        *usedDefaultChar = r.invalid > 0 ? TRUE : FALSE;
    return deliver(bytes, dst, dstLen);
}
