// The ids the data dictionary gives objects.
#pragma once
#include <string>

namespace ocilite {

struct Conn;

// The dictionary's object id of a table (0 when it has none yet).
long long table_object_id(Conn& c, const std::string& owner, const std::string& table);

} // namespace ocilite
