// The names the authorizer reads while a statement compiles, as one value. The engine may
// compile a statement again while it runs (another's schema change) and a shared statement is
// lent to later ones: each keeps the names of its own text, not those some other statement left.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ocilite {

struct AccessNames {
    using Names = std::set<std::pair<std::string, std::string>>;
    Names qualified, view_reads, view_query_reads, key_reads;
    std::vector<std::string> insert_columns;
};

} // namespace ocilite
