// The demo company schema that a new user's first run and the database tests work on.
#pragma once
#include <string>
#include <vector>

namespace ocilite {

std::vector<std::string> demo_schema_statements();

} // namespace ocilite
