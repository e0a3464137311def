// A name in double quotes with its own quotes doubled, so that SQLite reads any text, dots and
// quotes included, as one identifier.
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

} // namespace ocilite
