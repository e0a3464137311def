// The two dictionary readers behind most DDL writers: a table's and an index's storage and
// organisation properties, each with fallback queries for servers that lack the newer columns.
// The caller's session and thread; the caller owns the dataset, which the readers fill (and
// empty before a fallback).
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"

// Row 0: TABLESPACE_NAME, LOGGING, PCT_FREE, ... CLUSTER_NAME. 0, the query's code, or 1 with
// "get_table_properties failed" when there is no such table.
int get_table_properties(oci_session* session, oci_dataset* ds, const WCHAR* owner,
                         const WCHAR* table);
// Row 0: INDEX_TYPE, TABLE_OWNER, ... and, with the newest query, ITYP_OWNER, ITYP_NAME,
// PARAMETERS. 0, the query's code, or 1 with "get_index_properties failed".
int get_index_properties(oci_session* session, oci_dataset* ds, const WCHAR* owner,
                         const WCHAR* index);
