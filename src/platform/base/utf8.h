// Strict UTF-8 <-> UTF-16 conversion used by the code-page layer, the text files and the tests.
// Overlong forms, encoded surrogates and values above U+10FFFF are invalid: each maximal
// invalid subpart becomes one U+FFFD and is counted. Stateless; safe from any thread.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <string_view>

struct utf8_result {
    size_t consumed; // input units used; less than the input only for an incomplete tail
    size_t invalid;  // sequences replaced by U+FFFD
};

// Appends the UTF-16 form of in[0..n). Unless final, a sequence cut off at the end is left
// unconsumed so that the caller can complete it with the next block.
utf8_result utf8_decode(const char* in, size_t n, bool final, std::u16string& out);

// Appends the UTF-8 form of in[0..n); a lone surrogate becomes U+FFFD (counted). Unless final,
// a high half at the very end is left unconsumed.
utf8_result utf8_encode(const WCHAR* in, size_t n, bool final, std::string& out);

std::u16string utf8_to_u16(std::string_view s, size_t* invalid = nullptr);
std::string u16_to_utf8(std::u16string_view s, size_t* invalid = nullptr);
