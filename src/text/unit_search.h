// Fast searches of UTF-16 text for the few units a whole-text scan stops at (line ends, comment
// and quote marks, semicolons), eight units at a time where the machine has SSE2: loading and
// the comment-state scan use them instead of asking the tokenizer about every character.
// Pure functions and plain values; any thread.
#pragma once

#include <string_view>

// A small set of units to look for.
class CUnitSet {
public:
    static constexpr int kMaxUnits = 16;

    // More than kMaxUnits units make a set that stops at every unit.
    explicit CUnitSet(std::u16string_view units);
    // The first unit of [p, end) in the set; end when none.
    const char16_t* FindFirst(const char16_t* p, const char16_t* end) const;
    bool Contains(char16_t c) const;

private:
    char16_t m_units[kMaxUnits] = {};
    int m_count = 0;
    bool m_everything = false;
};

// The first CR or LF of [p, end); end when none.
const char16_t* FindLineBreak(const char16_t* p, const char16_t* end);
