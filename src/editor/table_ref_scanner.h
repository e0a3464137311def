// The table-reference scanner's map and helpers: which table, inline view or WITH query each
// alias of the statement at the caret stands for, read from the tokens without a parser.
// CSqlListMaker::ScanTableReferences fills the map; the column lookup reads it to resolve WITH
// query names. Maps are plain values owned by their holder. UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/win_types.h"

#include <map>

class CEditData;

// Alias or WITH query name exactly as written (quotes kept) to the reference text: a name,
// owner.name[@link], a "table(...)" expression, or the text inside an inline view's or WITH
// query's parentheses. Lookups are exact and case-sensitive.
using TableRefMap = std::map<CString, CString>;

// TRUE when start is not after the caret and the caret is not after end.
BOOL IsCaretInRange(CEditData* text, POINT start, POINT end);
// Sets every entry of source in destination, overwriting equal keys.
void CopyNameMap(TableRefMap& destination, const TableRefMap& source);
