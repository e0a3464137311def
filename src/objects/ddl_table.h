// CREATE TABLE of one table with its columns, constraints, cluster, partitioning, index
// organisation, attributes and LOB storage, followed by the CREATE INDEX statements of its
// other indexes and its COMMENT ON statements; the comment and index-list writers serve the
// view and snapshot writers too. The caller's session and thread; text at the output's caret.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

class CEditData;

// 0, the first failure's code, or 1 with "get_table_properties failed".
int create_table_source(oci_session* session, const WCHAR* owner, const WCHAR* table,
                        CEditData* out);
// The column rows and the constraints after them.
int create_table_columns(oci_session* session, const WCHAR* owner, const WCHAR* table,
                         CEditData* out, const oci_dataset* tableProps);
// "CLUSTER name(A, B)" with no blank after it.
int create_cluster_clause(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          const WCHAR* cluster, CEditData* out);
// The top index's attributes, PCTTHRESHOLD, COMPRESS and the overflow segment.
int get_index_organized_properties(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                   CEditData* out);
int create_include_column(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          CEditData* out, const oci_dataset* iotIndex);
// NESTED TABLE column STORE AS table of each nested table column.
int create_nested_table_storage(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                CEditData* out);
int create_lob_storage(oci_session* session, const WCHAR* owner, const WCHAR* table,
                       CEditData* out);
// CREATE INDEX of every index of the table that backs no constraint, each after a separator.
int create_table_indexes(oci_session* session, const WCHAR* owner, const WCHAR* table,
                         CEditData* out);
// COMMENT ON TABLE and COMMENT ON COLUMN of a table or view, each after a separator.
int create_comment_source(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          CEditData* out);
