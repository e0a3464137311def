// The partitioning clauses of CREATE TABLE and CREATE INDEX: range, list, hash and composite
// range-hash or range-list tables; global range, local, local hash and local composite indexes,
// each partition with its segment attributes and its name unless the server made it. Methods the
// writers do not know are left out with a comment line saying so, without an error. The caller's
// session and thread; text goes in at the output's caret.
#pragma once

#include "oracle/oci_session.h"

class CEditData;

int create_table_partitioned_clause(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                    CEditData* out);
int create_index_partitioned_clause(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                    CEditData* out);

// "(A, B)" of the partitioning key; prefix is "TABLE" or "INDEX". 1 with
// "get_part_key_columns failed" (or "get_subpart_key_columns failed") without key columns.
int get_part_key_columns(oci_session* session, const WCHAR* owner, const WCHAR* name,
                         const WCHAR* prefix, CEditData* out);
int get_subpart_key_columns(oci_session* session, const WCHAR* owner, const WCHAR* name,
                            const WCHAR* prefix, CEditData* out);

int create_table_range_partitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                  CEditData* out);
int create_table_hash_partitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                 CEditData* out);
// subType: "HASH" or "LIST".
int create_table_composite_partitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                                      CEditData* out, const WCHAR* subType);
int create_table_subpartitions(oci_session* session, const WCHAR* owner, const WCHAR* table,
                               const WCHAR* partition, CEditData* out, int count,
                               const WCHAR* subType);

int create_index_global_partitions(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                   CEditData* out);
int create_index_local_partitions(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                  CEditData* out);
int create_index_local_subpartitions(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                     CEditData* out);
int create_index_subpartition_store(oci_session* session, const WCHAR* owner, const WCHAR* index,
                                    const WCHAR* partition, CEditData* out);
