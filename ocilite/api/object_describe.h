// Describe of object, collection and REF columns and select-list items (object_describe.cpp).
#pragma once

#include "statement.h"

namespace ocilite {

// A column declared with an object, collection or REF type: fills c and gives the column's type
// descriptor (null for a REF); false when decl names no such type (c is then untouched).
bool describe_object_column(OCIStmt& s, const char* decl, const char* database, Column& c,
                            OCIType*& tdo);
// A select-list item (tokens first to last) that makes an object or REF value; false for others.
bool describe_object_item(OCIStmt& s, size_t first, size_t last, Column& c, OCIType*& tdo);

} // namespace ocilite
