// MERGE written row by row, for a target whose triggers must see each row and for the DELETE
// clause of WHEN MATCHED, which the set-wise MERGE does not write. Used by the trigger runner.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "plsql/runtime.h"

namespace ocilite::plsql {

// Runs the MERGE text (placeholders take values by occurrence) on owner.table (owner empty:
// the session's schema) with those triggers; the rows merged. Throws RuntimeError.
long long run_merge_rows(Interp& in, const std::string& text, const std::vector<Value>& values,
                         const std::string& owner, const std::string& table,
                         std::vector<std::shared_ptr<Unit>> triggers);

} // namespace ocilite::plsql
