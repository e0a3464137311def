// CREATE SNAPSHOT with its container table's attributes, build and refresh options and query,
// followed by its indexes and comments; CREATE SNAPSHOT LOG with its log table's attributes,
// logging options and filter columns. The caller's session and thread; text at the caret.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

class CEditData;

// 0, a failed query's code, or 1 with "get_snapshot_properties failed".
int get_snapshot_properties(oci_session* session, const WCHAR* owner, const WCHAR* name,
                            CEditData* out);
// master is the snapshot log's master table.
int create_snapshot_log_source(oci_session* session, const WCHAR* owner, const WCHAR* master,
                               CEditData* out);
// TABLESPACE, PCTFREE, PCTUSED, MAXTRANS and STORAGE from row 0 of table properties.
int create_snapshot_attributes(CEditData* out, const oci_dataset* tableProps);
// "(A, B) ": the log table's columns before M_ROW$$.
int create_snapshot_log_columns(oci_session* session, const WCHAR* owner, const WCHAR* logTable,
                                CEditData* out);
