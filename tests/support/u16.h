// Printing UTF-16 in test messages.
#pragma once

#include <string>

std::string to_utf8(const std::u16string& s);
inline std::string to_utf8(const char16_t* s)
{
    return to_utf8(std::u16string(s ? s : u""));
}
