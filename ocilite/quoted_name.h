// A name in double quotes with its own quotes doubled, so that SQLite reads any text, dots and
// quotes included, as one identifier; and text as a string literal the same way.
#pragma once
#include <string>

namespace ocilite {

inline std::string quoted(const std::string& name)
{
    std::string q = "\"";
    for (char ch : name)
        q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

// Text as an SQL string literal, its single quotes doubled, so that no text a name holds ends it.
inline std::string string_literal(const std::string& text)
{
    std::string q = "'";
    for (char ch : text)
        q += ch == '\'' ? std::string("''") : std::string(1, ch);
    return q + "'";
}

} // namespace ocilite
