// Upper-casing of ASCII letters only: Oracle's rule for unquoted names and keywords, and for the
// character-set names of NLS_LANG; a word looked up in a list of such names. Any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace ocilite {

inline std::string ascii_upper(std::string_view s)
{
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Whether an upper-cased word is one of the keywords or names listed.
inline bool is_one_of(std::string_view word, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (word == n)
            return true;
    return false;
}

} // namespace ocilite
