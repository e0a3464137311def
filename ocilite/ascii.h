// Upper-casing of ASCII letters only: Oracle's rule for unquoted names and keywords, and for the
// character-set names of NLS_LANG. Any thread.
#pragma once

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

} // namespace ocilite
