// Why a statement that names a view finds a table missing: the view's own query no longer
// compiles (a table it reads was dropped, or its owner lost the grant it reads with), which the
// server reports as the view's errors, not as a missing table. Threads: under the session's
// call_mutex.
#pragma once
#include <cstddef>

#include "errors.h"

struct OCIStmt;

namespace ocilite {

constexpr int kViewHasErrors = 4063;

struct BrokenView {
    size_t pos = 0;  // of the view's name in the statement's text
    ErrorRecord err; // ORA-04063 naming the view; empty when no view the statement names is so
};

// The first view among the tables s names (by its name, with its owner or through a synonym)
// whose query no longer compiles.
BrokenView broken_view(OCIStmt& s);

} // namespace ocilite
