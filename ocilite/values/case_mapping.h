// Oracle's UPPER, LOWER and INITCAP over UTF-8 text: the simple (one character to one
// character) case mapping of Unicode for the Latin, Greek, Cyrillic and full-width letters.
// Used by the SQL functions of a session. Pure functions.
#pragma once
#include <string>
#include <string_view>

namespace ocilite {

char32_t upper_of(char32_t c);
char32_t lower_of(char32_t c);
std::string utf8_upper(std::string_view text);
std::string utf8_lower(std::string_view text);
// The first letter of each word upper case, the others lower; words are separated by
// characters that are neither letters nor digits.
std::string utf8_initcap(std::string_view text);

// The characters of UTF-8 text (its bytes that start one).
inline size_t utf8_characters(std::string_view text)
{
    size_t n = 0;
    for (char ch : text)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

} // namespace ocilite
