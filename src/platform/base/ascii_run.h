// The plain-ASCII stretch at the start of a byte run widened to UTF-16: the decoders' fast path,
// sixteen bytes tested at once in a loop the compiler vectorises.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Writes d[i] = s[i] for the leading bytes below 0x80 and returns how many there were.
inline std::size_t widen_ascii_prefix(const unsigned char* s, std::size_t n, char16_t* d)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    std::size_t i = 0;
    for (; n - i >= 16; i += 16) {
        std::uint64_t low, high;
        std::memcpy(&low, s + i, 8);
        std::memcpy(&high, s + i + 8, 8);
        if ((low | high) & kHighBits)
            break;
        for (std::size_t k = 0; k < 16; ++k)
            d[i + k] = s[i + k];
    }
    for (; i < n && s[i] < 0x80; ++i)
        d[i] = s[i];
    return i;
}
