// Conversion tables of the double-byte code pages (CP932, EUC-JP-MS), read once per process
// from glibc iconv so that the mappings are exactly Microsoft's. Used by code_page.cpp only.
// The tables are immutable after their first use (built under a function-local static), so
// every thread may read them.
#pragma once

#include <cstdint>
#include <vector>

struct mb_table {
    enum : std::uint8_t { kInvalid, kSingle, kPairLead, kTripleLead };
    static constexpr std::uint16_t kNone = 0xFFFF;

    bool ok = false;                   // false when iconv lacks the code page
    bool ascii_is_itself = false;      // every byte below 0x80 is the same unit
    std::uint8_t kind[256] = {};       // what each first byte starts
    std::uint16_t single[256] = {};    // the unit of a single byte
    std::vector<std::uint16_t> pair;   // [lead << 8 | trail]
    std::vector<std::uint16_t> triple; // [second << 8 | third] after the one triple lead
    std::vector<std::uint32_t> enc;    // per BMP unit: byte count << 24 | bytes; 0 unmappable
};

const mb_table& mb_table_cp932();
const mb_table& mb_table_euc_jp();

// The encoded bytes of an enc entry.
inline int mb_enc_len(std::uint32_t e)
{
    return static_cast<int>(e >> 24);
}
