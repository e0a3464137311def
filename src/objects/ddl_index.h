// CREATE INDEX of one index: bitmap, unique or plain head, the table or cluster, the columns
// with expressions and DESC, partitioning, domain-index parameters and the attributes with
// PARALLEL, COMPRESS and REVERSE. The caller's session and thread; text at the output's caret.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

class CEditData;

// 0, the first failure's code, or 1 with "get_index_properties failed".
int create_index_source(oci_session* session, const WCHAR* owner, const WCHAR* index,
                        CEditData* out);
int create_index_body(oci_session* session, const WCHAR* owner, const WCHAR* index, CEditData* out,
                      const oci_dataset* props);
// The column list between the parentheses.
int create_index_columns(oci_session* session, const WCHAR* owner, const WCHAR* index,
                         CEditData* out);
int create_index_attributes(CEditData* out, const oci_dataset* props);
