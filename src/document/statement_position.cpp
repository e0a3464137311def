// Counting rows and columns from a statement's start to a point in it.
#include "document/statement_position.h"

#include "text/wstr.h"

void StatementPosition(const WCHAR* text, const WCHAR* p, int row, int* outRow, int* outColumn)
{
    int column = 0;
    for (const WCHAR* q = text; q < p; q += wstr_char_units(q)) {
        if (*q == u'\n') {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
    *outRow = row;
    *outColumn = column;
}
