// Class records: a 256-bit table for U+0000..U+00FF, a list of single code points and a list
// of ranges above it, a flag for "every code point above U+00FF", negation and width folding.
#include "text/regex/char_class.h"

#include "text/regex/width_fold.h"

#include <cstring>

namespace {
// A code point up to U+00FF is answered by one bit of a table of eight 32-bit words; higher ones
// are looked up in lists, unless a flag admits them all. The builder gathers members in its own
// table and vectors, and finish copies them into arena memory, so the record outlives the builder
// and lasts as long as the pattern. Negation stays a flag that rx_class_test applies to its final
// result.
inline void set_bit(uint32_t* table, uint32_t c)
{
    // The upper bits pick the word and the low five the bit: 0x41 is bit 1 of word 2.
    table[c >> 5] |= 1u << (c & 31);
}
inline bool has_bit(const uint32_t* table, uint32_t c)
{
    return table[c >> 5] >> (c & 31) & 1;
}
} // namespace

void rx_class_builder::add(uint32_t cp)
{
    if (cp <= 0xFF)
        set_bit(table_, cp);
    else
        singles_.push_back(cp);
}

void rx_class_builder::add_range(uint32_t low, uint32_t high)
{
    if (low > high)
        return;
    for (uint32_t c = low; c <= high && c <= 0xFF; ++c)
        set_bit(table_, c);
    // The pair keeps its original low end: 0xF0 to 0x120 sets the bits 0xF0 to 0xFF and stores
    // 0xF0, 0x120. The overlap does no harm, because the test asks the table alone up to 0xFF.
    if (high > 0xFF) {
        ranges_.push_back(low);
        ranges_.push_back(high);
    }
}

void rx_class_builder::add_set(WCHAR letter, bool space_lf)
{
    // Built apart from table_, so that a negated set can be inverted without disturbing members
    // added earlier. Its four words end at 0x7F, so larger values must not be looked up in it.
    uint32_t set[4] = {}; // the positive set over ASCII
    auto in = [&](uint32_t lo, uint32_t hi) {
        for (uint32_t c = lo; c <= hi; ++c)
            set_bit(set, c);
    };
    // Setting bit 0x20 lowers an ASCII letter: 'D' (0x44) becomes 'd' (0x64).
    WCHAR lower = letter | 0x20;
    switch (lower) {
    case 'd':
        in('0', '9');
        break;
    case 'w':
        in('0', '9');
        in('A', 'Z');
        in('a', 'z');
        in('_', '_');
        break;
    case 's':
        in('\t', '\t');
        in('\f', '\f');
        in(' ', ' ');
        if (space_lf && letter == 's')
            in('\n', '\n');
        break;
    default: // l
        in('\t', '\n');
        in('\f', '\r');
        in(' ', ' ');
        break;
    }
    if (letter == lower) {
        for (uint32_t c = 0; c < 0x80; ++c)
            if (has_bit(set, c))
                set_bit(table_, c);
        return;
    }
    // The negated sets: every ASCII character outside the set but LF, and everything above.
    for (uint32_t c = 0; c <= 0xFF; ++c)
        if (c != '\n' && (c >= 0x80 || !has_bit(set, c)))
            set_bit(table_, c);
    flags_ |= RX_CLASS_ABOVE_FF;
}

bool rx_class_builder::add_name(const WCHAR* name, size_t length)
{
    auto is = [&](const char* s) {
        size_t n = std::strlen(s);
        if (n != length)
            return false;
        for (size_t i = 0; i < n; ++i)
            if (name[i] != static_cast<WCHAR>(s[i]))
                return false;
        return true;
    };
    if (is("ascii"))
        add_range(0, 0x7F);
    else if (is("alpha")) {
        add_range('A', 'Z');
        add_range('a', 'z');
    } else if (is("alnum")) {
        add_range('A', 'Z');
        add_range('a', 'z');
        add_range('0', '9');
    } else if (is("digit"))
        add_range('0', '9');
    else if (is("upper"))
        add_range('A', 'Z');
    else if (is("lower"))
        add_range('a', 'z');
    else
        return false;
    return true;
}

const rx_class* rx_class_builder::finish(rx_pattern* pattern)
{
    // The test inverts this bit along with the others, so a negated class such as «[^a]» does not
    // match LF.
    if (flags_ & RX_CLASS_NEGATED)
        set_bit(table_, '\n');
    auto* cls = static_cast<rx_class*>(rx_arena_alloc(pattern, sizeof(rx_class)));
    if (cls == nullptr)
        return nullptr;
    cls->flags = flags_;
    std::memcpy(cls->table, table_, sizeof table_);
    // Copies a list into the pattern's arena; false when that fails.
    auto keep = [pattern](const std::vector<uint32_t>& list, const uint32_t** to) {
        // The pointer stays null from the zeroed record, and the count of 0 keeps the test from
        // reading it.
        if (list.empty())
            return true;
        auto* copy =
            static_cast<uint32_t*>(rx_arena_alloc(pattern, list.size() * sizeof(uint32_t)));
        if (copy == nullptr)
            return false;
        std::memcpy(copy, list.data(), list.size() * sizeof(uint32_t));
        *to = copy;
        return true;
    };
    // Copies made before a failure stay in the arena until the pattern is freed.
    if (!keep(ranges_, &cls->ranges) || !keep(singles_, &cls->singles))
        return nullptr;
    cls->range_count = static_cast<int32_t>(ranges_.size() / 2);
    cls->single_count = static_cast<int32_t>(singles_.size());
    return cls;
}

bool rx_class_test(const rx_class* cls, uint32_t c)
{
    // Zero stands for the end of the text, which even a negated class must not match.
    if (c == 0)
        return false;
    // Only the tested character is folded here; members are compared as they were stored.
    if (cls->flags & RX_CLASS_WIDTH)
        c = width_fold_char(c);
    bool member = false;
    if (c <= 0xFF) {
        member = has_bit(cls->table, c);
    } else if (cls->flags & RX_CLASS_ABOVE_FF) {
        member = true;
    } else {
        for (int32_t i = 0; i < cls->single_count && !member; ++i)
            member = cls->singles[i] == c;
        for (int32_t i = 0; i < cls->range_count && !member; ++i)
            member = c >= cls->ranges[2 * i] && c <= cls->ranges[2 * i + 1];
    }
    // Acts as an exclusive or: a member of a negated class gives false, a non-member true.
    return member != ((cls->flags & RX_CLASS_NEGATED) != 0);
}
