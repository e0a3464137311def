// An object or collection value of a fetched row written as the SQL that makes it again: the
// type's constructor, its name written as the export writes the table's, each attribute or
// element by the rules of a plain column of its type (value_transfer.h), NULL parts as NULL, an
// empty collection as TYPE(). The INSERT export's worker calls it; same threads as the session.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"
#include "platform/base/cstring.h"

#include <string>
#include <vector>

// Appends the value of the object column col in row `row` of the cursor's batch. qualify 1
// writes each type name after its owner; 0 writes a type of owner (the table's) by its name
// alone, any other after its owner. A value that SQL cannot write back (a LOB or REF inside
// it, one too large or too deep) ends with ORARC_UNSUPPORTED_TYPE and a message that names
// column; a failing object call with its error.
int AppendObjectValueSql(std::u16string* out, oci_session* session, const oci_cursor* cursor,
                         int col, int row, int qualify, const WCHAR* owner, const WCHAR* column,
                         WCHAR* message);

// The columns of the first row query selects, all of object or collection types (names: theirs,
// for the messages), each written as AppendObjectValueSql writes it into values. A query that
// finds no row fails with a message.
int ReadObjectValuesSql(oci_session* session, const WCHAR* query, int qualify, const WCHAR* owner,
                        const std::vector<CString>& names, std::vector<std::u16string>* values,
                        WCHAR* message);
