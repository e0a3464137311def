// Oracle's implicit conversions where two values meet (a comparison, IN, BETWEEN, a quantified
// comparison, DECODE, NVL, GREATEST and LEAST, a function's numeric or text argument, a
// concatenation, LIKE, a simple CASE, the columns of a set operator): text that meets a number
// is read as a number, text that meets a date as a date and a date where text is wanted as text,
// by the session's formats; a number that meets a date is refused. Used by stmt_compile before
// the translation.
#pragma once
#include <string>
#include <vector>

#include "sql_rewrite.h"

struct OCIStmt;

namespace ocilite {

struct ImplicitConversions {
    std::vector<Wrap> wraps; // the values converted, innermost first
    int code = 0;            // ORA-00932, ORA-01790 or ORA-00913 where they cannot meet
    size_t token = 0;        // the token the error points at
    std::string detail;      // the error's detail (": expected DATE got NUMBER")
};

ImplicitConversions implicit_conversions(OCIStmt& s);

} // namespace ocilite
