// Building class records while parsing («[...]», «\d» and the like) and testing a code point
// against one while matching. Internal to the regular-expression engine.
#pragma once

#include "text/regex/node.h"

#include <vector>

class rx_class_builder {
public:
    void add(uint32_t cp);
    void add_range(uint32_t low, uint32_t high);
    // d, w, s, l and D, W, S; space_lf adds LF to «\s» (flag «S»).
    void add_set(WCHAR letter, bool space_lf);
    // «[:name:]» names; false when the name is not one of them.
    bool add_name(const WCHAR* name, size_t length);
    void set_flags(uint32_t flags) { flags_ |= flags; }
    // Copies the record into the pattern's arena; null when memory is lacking.
    const rx_class* finish(rx_pattern* pattern);

private:
    uint32_t table_[8] = {};
    std::vector<uint32_t> ranges_;
    std::vector<uint32_t> singles_;
    uint32_t flags_ = 0;
};

inline bool rx_is_set_letter(WCHAR c)
{
    return c == 'd' || c == 'w' || c == 's' || c == 'l' || c == 'D' || c == 'W' || c == 'S';
}
