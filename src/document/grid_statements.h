// The statements the result grid writes for its selected rows (INSERT, UPDATE, DELETE). Every
// value is read again by the row's key or ROWID and written by the INSERT export's rules, so a
// statement stores the value whole, whatever the grid shows of it; without a way to read a row
// again, its values are written from the shown texts only where those are whole, and otherwise
// the row is left out with the column and the reason. The grid view shows the message and
// sends the text. UI thread: queries run on g_session.
#pragma once

#include "controls/grid/grid_copy_text.h"
#include "platform/base/win_types.h"

#include <string>

class CGridData;
struct oci_dataset;

enum class GridStatementKind { Insert, Update, Delete };

struct GridStatementRequest {
    GridStatementKind kind;
    // The shown result in the grid's row order, and the dataset describing its columns.
    CGridData* result;
    const oci_dataset* dataset;
    // The query that made the result.
    const WCHAR* sql;
    // Result rows and columns, both ascending.
    GridCopyRange range;
    // False: no session to read anything with.
    bool connected;
};

struct GridStatementText {
    std::u16string text;
    // Why the command wrote nothing, or which rows it left out and why; empty when all went.
    std::u16string message;
};

GridStatementText MakeGridStatements(const GridStatementRequest& request);
