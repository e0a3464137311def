// Case mapping by ranges: most of these scripts pair their letters either as two blocks at a
// fixed distance or as alternating upper / lower neighbours.
#include "case_mapping.h"

namespace ocilite {
namespace {

// Upper-case letters first..last map to lower case by adding delta.
struct Block {
    char32_t first, last;
    char32_t delta;
};

const Block kBlocks[] = {
    {0x41, 0x5A, 0x20},   {0xC0, 0xD6, 0x20},     {0xD8, 0xDE, 0x20},   {0x391, 0x3A1, 0x20},
    {0x3A3, 0x3AB, 0x20}, {0x388, 0x38A, 0x25},   {0x38E, 0x38F, 0x3F}, {0x410, 0x42F, 0x20},
    {0x400, 0x40F, 0x50}, {0xFF21, 0xFF3A, 0x20},
};

// Ranges where an upper-case letter is followed by its lower-case one; `odd` when the upper
// case ones have odd code points.
struct NeighbourPairs {
    char32_t first, last;
    bool odd;
};

const NeighbourPairs kPairs[] = {
    {0x100, 0x12F, false}, {0x132, 0x137, false}, {0x139, 0x148, true},    {0x14A, 0x177, false},
    {0x179, 0x17E, true},  {0x3D8, 0x3EF, false}, {0x460, 0x481, false},   {0x48A, 0x4BF, false},
    {0x4C1, 0x4CE, true},  {0x4D0, 0x52F, false}, {0x1E00, 0x1E95, false}, {0x1EA0, 0x1EFF, false},
};

// Single letters whose partner lies elsewhere: upper, lower.
const std::pair<char32_t, char32_t> kSingleCaseMappings[] = {
    {0x178, 0xFF}, {0x386, 0x3AC}, {0x38C, 0x3CC}, {0x4C0, 0x4CF}, {0x130, 0x69},
};

// Lower-case letters whose upper case is not the inverse of a mapping above.
const std::pair<char32_t, char32_t> kLowerOnly[] = {
    {0x131, 0x49},
    {0x17F, 0x53},
    {0x3C2, 0x3A3},
    {0xB5, 0x39C},
};

} // namespace

char32_t lower_of(char32_t c)
{
    for (const auto& b : kBlocks)
        if (c >= b.first && c <= b.last)
            return c + b.delta;
    for (const auto& p : kPairs)
        if (c >= p.first && c <= p.last && (c % 2 == 1) == p.odd)
            return c + 1;
    for (const auto& [upper, lower] : kSingleCaseMappings)
        if (c == upper)
            return lower;
    return c;
}

char32_t upper_of(char32_t c)
{
    for (const auto& b : kBlocks)
        if (c >= b.first + b.delta && c <= b.last + b.delta)
            return c - b.delta;
    for (const auto& p : kPairs)
        if (c > p.first && c <= p.last && (c % 2 == 1) != p.odd)
            return c - 1;
    for (const auto& [upper, lower] : kSingleCaseMappings)
        if (c == lower && upper != 0x130)
            return upper;
    for (const auto& [lower, upper] : kLowerOnly)
        if (c == lower)
            return upper;
    return c;
}

namespace {

// Decodes one character at i (advancing i); a malformed byte stands for itself.
char32_t next_char(std::string_view s, size_t& i)
{
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (extra == 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return b;
    }
    char32_t c = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        auto cont = static_cast<unsigned char>(s[i + k]);
        if ((cont & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (cont & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

void append(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

template <typename Map> std::string mapped(std::string_view text, Map map)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        char32_t c = next_char(text, i);
        char32_t m = map(c);
        if (m == c)
            out.append(text.substr(start, i - start));
        else
            append(out, m);
    }
    return out;
}

} // namespace

std::string utf8_upper(std::string_view text)
{
    return mapped(text, upper_of);
}

std::string utf8_lower(std::string_view text)
{
    return mapped(text, lower_of);
}

std::string utf8_initcap(std::string_view text)
{
    bool word_start = true;
    return mapped(text, [&](char32_t c) {
        // Letters of any script (and other characters past ASCII) continue a word.
        bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
        if (!alnum) {
            word_start = true;
            return c;
        }
        char32_t m = word_start ? upper_of(c) : lower_of(c);
        word_start = false;
        return m;
    });
}

} // namespace ocilite
