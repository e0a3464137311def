// The clause writers every CREATE-statement writer shares: identifiers and qualified names by
// COPY_QUOTED_NAME and OBJECT_NAME_FORMAT, size literals, keyword and value pairs, the segment,
// physical and STORAGE attributes with their indentation, PARALLEL, and tab alignment. Each
// inserts at the output's caret and reads g_option; the thread that owns the output.
#pragma once

#include "oracle/oci_dataset.h"
#include "platform/base/cstring.h"

class CEditData;

int ddl_put_name(CEditData* out, const WCHAR* name);
// owner.name when OBJECT_NAME_FORMAT is 1, else the name alone.
int ddl_put_owner_name(CEditData* out, const WCHAR* owner, const WCHAR* name);
// A byte count as nM, nK or n; "" reads as 0 (so "0M").
CString ddl_format_size(const WCHAR* size);
// "keyword value " when the value is not empty.
int ddl_put_keyword_value(CEditData* out, const WCHAR* keyword, const WCHAR* value);
// STORAGE(...) of a row, with the FREELISTS row when extended and STORAGE_FORMAT is not 1.
int ddl_put_storage(CEditData* out, const oci_dataset* ds, int extended, int row);
int ddl_put_physical_attributes(CEditData* out, const oci_dataset* ds, int row);
// TABLESPACE and LOGGING, then the physical attributes; nothing without a tablespace.
int ddl_put_segment_attributes(CEditData* out, const oci_dataset* ds, int row);
// PARALLEL from row 0's DEGREE.
int ddl_put_parallel(CEditData* out, const oci_dataset* ds);
// As many TABs as the row above the caret starts with.
int ddl_indent_like_previous(CEditData* out);
// TABs from the caret row's display width towards the target column.
int ddl_pad_to_column(CEditData* out, int target);
