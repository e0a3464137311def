// The CREATE-statement generator: the data-definition text of one schema object from the data
// dictionary, its "/" line, its GRANT statements and, when asked, a package's or type's body.
// Used by the object source documents and, through the document's generator seam, by the
// get_source command. Runs on the caller's thread and session; the caller owns the output.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

class CEditData;

// type is the dictionary's spelling ("TABLE", "PACKAGE BODY", ...), compared exactly. 0, or the
// failed query's code or 1 with the text in g_msg_buf; text written before a failure stays.
// resetCaret puts the caret at the start and drops the undo history afterwards.
int create_object_source(oci_session* session, const WCHAR* owner, const WCHAR* name,
                         const WCHAR* type, CEditData* out, int resetCaret);
// One GRANT statement from a row of GRANTOR, GRANTEE, PRIVILEGE, GRANTABLE.
int create_grant_source(const WCHAR* owner, const WCHAR* name, const oci_dataset* privileges,
                        int row, CEditData* out);
