// Whether the text the result grid shows for a column's values is each whole value: the
// statements the grid writes and its condition copies (WHERE, IN) may stand on a shown text only
// where it is. Plain function; any thread.
#pragma once

#include "document/table_export.h"
#include "oracle/oci_cursor.h"

// Why the shown text of a non-NULL cell of this column is not its value (the type, or a session
// format that leaves out part of it), or null when it is.
const WCHAR* ShownTextFalls(const oci_col_info& column, const SqlDateFormats& formats);
