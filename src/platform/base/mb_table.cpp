// Builds the code-page tables by asking iconv about every byte sequence and every BMP unit once.
#include "platform/base/mb_table.h"

#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace {

// Probes iconv in both directions to fill one lookup table per code page. build first sorts the
// 256 possible first bytes by how each decodes alone, reading the two-byte or three-byte sequences
// below a lead byte as it meets one, then encodes the BMP units for the way back. Each accessor
// builds its table on the first call and hands out the same one afterwards.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (ok())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // 1 converted whole, 0 invalid, -1 incomplete; out receives the output bytes.
    int convert(const char* in, size_t n, unsigned char* out, size_t* out_len)
    {
        // Puts the descriptor back in its initial state, so that a probe that ended incomplete or
        // invalid cannot affect this one.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        char* dst = reinterpret_cast<char*>(out);
        size_t src_left = n, dst_left = 8;
        size_t r = iconv(m_cd, &src, &src_left, &dst, &dst_left);
        *out_len = 8 - dst_left;
        // EINVAL means the input ended inside a sequence, which is how build recognises a lead
        // byte. Other errors, a full output buffer included, count as invalid.
        if (r == static_cast<size_t>(-1))
            return errno == EINVAL ? -1 : 0;
        return src_left == 0 ? 1 : 0;
    }

private:
    iconv_t m_cd;
};

// The one UTF-16LE unit a byte sequence decodes to, or -1 incomplete, -2 invalid.
long decode_unit(Iconv& dec, const char* bytes, size_t n)
{
    unsigned char out[8];
    size_t len = 0;
    int r = dec.convert(bytes, n, out, &len);
    if (r < 0)
        return -1;
    // A table slot holds one 16-bit unit, so a sequence that decodes to more is left out.
    if (r == 0 || len != 2)
        return -2;
    long unit = out[0] | (out[1] << 8);
    // A unit equal to kNone could not be told from an empty slot.
    return unit == mb_table::kNone ? -2 : unit;
}

mb_table build(const char* name)
{
    // iconv loads and unloads its modules under the C library's own locks, which the thread
    // checker cannot see; one lock of ours makes the two builds plainly ordered.
    static std::mutex iconv_lock;
    std::lock_guard<std::mutex> hold(iconv_lock);
    mb_table t;
    Iconv dec("UTF-16LE", name);
    Iconv enc(name, "UTF-16LE");
    // The vectors are still empty on this return, so ok must be checked before indexing them.
    if (!dec.ok() || !enc.ok())
        return t;
    t.pair.assign(0x10000, mb_table::kNone);
    for (int b = 0; b < 256; ++b) {
        char one = static_cast<char>(b);
        long u = decode_unit(dec, &one, 1);
        if (u >= 0) {
            t.kind[b] = mb_table::kSingle;
            t.single[b] = static_cast<std::uint16_t>(u);
        } else if (u == -1) {
            // A sequence still incomplete after a second byte needs a third; any other answer,
            // even invalid, makes the byte a pair lead.
            const char probe[2] = {one, static_cast<char>(0xA1)};
            if (decode_unit(dec, probe, 2) == -1) {
                t.kind[b] = mb_table::kTripleLead;
                // The index leaves out the lead byte, so there is room for one triple lead per
                // code page.
                t.triple.assign(0x10000, mb_table::kNone);
                for (int b2 = 0x80; b2 < 256; ++b2)
                    for (int b3 = 0x80; b3 < 256; ++b3) {
                        const char seq[3] = {one, static_cast<char>(b2), static_cast<char>(b3)};
                        long v = decode_unit(dec, seq, 3);
                        if (v >= 0)
                            t.triple[(b2 << 8) | b3] = static_cast<std::uint16_t>(v);
                    }
            } else {
                t.kind[b] = mb_table::kPairLead;
                for (int b2 = 0x01; b2 < 256; ++b2) {
                    // Lead 0x82 with trail 0xA0 lands at index 0x82A0.
                    const char seq[2] = {one, static_cast<char>(b2)};
                    long v = decode_unit(dec, seq, 2);
                    if (v >= 0)
                        t.pair[(b << 8) | b2] = static_cast<std::uint16_t>(v);
                }
            }
        }
    }
    t.enc.assign(0x10000, 0);
    for (unsigned u = 0; u < 0x10000; ++u) {
        // Half of a surrogate pair is no character by itself; its entry stays 0.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        unsigned char out[8];
        size_t len = 0;
        // Three bytes are the most that fit below the length in a 32-bit entry.
        if (enc.convert(in, 2, out, &len) != 1 || len == 0 || len > 3)
            continue;
        std::uint32_t bytes = 0;
        for (size_t i = 0; i < len; ++i)
            bytes = (bytes << 8) | out[i];
        // Bytes 0x82 0xA0 give 0x020082A0. The length also keeps a single zero byte, 0x01000000,
        // apart from the unmappable 0.
        t.enc[u] = (static_cast<std::uint32_t>(len) << 24) | bytes;
    }
    t.ascii_is_itself = true;
    for (int b = 0; b < 0x80; ++b)
        if (t.kind[b] != mb_table::kSingle || t.single[b] != b)
            t.ascii_is_itself = false;
    t.ok = true;
    return t;
}

} // namespace

const mb_table& mb_table_cp932()
{
    static const mb_table table = build("CP932");
    return table;
}

const mb_table& mb_table_euc_jp()
{
    static const mb_table table = build("EUC-JP-MS");
    return table;
}
