// A name in double quotes with its own quotes doubled, so that SQLite reads any text, dots and
// quotes included, as one identifier; and text as a string literal the same way.
#pragma once
#include <strings.h>

#include <string>
#include <string_view>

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

// The engine keeps every name beginning with sqlite_ (in any case) for its own catalog. A user's
// table, view, index or trigger of such a name is kept in the engine behind one more '_' (and so
// is one that only underscores put before such a name, which keeps the form reversible): the
// stored name reads back as written and never reaches the engine's own tables. Every other name
// is stored as it is.
inline bool reserved_by_engine(std::string_view name)
{
    size_t at = name.find_first_not_of('_');
    return at != std::string_view::npos && name.size() - at >= 7 &&
           strncasecmp(name.data() + at, "sqlite_", 7) == 0;
}

inline std::string engine_object_name(const std::string& name)
{
    return reserved_by_engine(name) ? "_" + name : name;
}

// A table's, view's, index's or trigger's name as the engine's SQL names it.
inline std::string quoted_object(const std::string& name)
{
    return quoted(engine_object_name(name));
}

// The name an object stored by the engine under `stored` has.
inline std::string oracle_object_name(const std::string& stored)
{
    return !stored.empty() && stored[0] == '_' && reserved_by_engine(stored) ? stored.substr(1)
                                                                             : stored;
}

} // namespace ocilite
