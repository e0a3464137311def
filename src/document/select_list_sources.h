// What each column of a single-table query's result shows, read from its select list: a column
// of the table (by its own name, whatever alias heads it), the ROWID, or an expression. The
// grid's statements write a value back under the column it came from, not under its heading.
#pragma once

#include "platform/base/win_types.h"

#include <string>
#include <vector>

enum class ShownSource {
    // A column of the table; name is its name as the dictionary holds it.
    Column,
    // A column a star brought in: it stands under its own name, which the cursor may have cut.
    StarColumn,
    Rowid,
    // Anything else: a literal, a function, arithmetic, a pseudo column, a subquery.
    Expression,
};

struct ShownColumn {
    ShownSource source = ShownSource::Expression;
    std::u16string name;
};

// The source of each of the result's columns (shown: their headings, in order). False when sql
// is no SELECT or its list cannot be laid over the result's columns one to one.
bool ReadShownColumns(const WCHAR* sql, const std::vector<std::u16string>& shown,
                      std::vector<ShownColumn>* columns);
