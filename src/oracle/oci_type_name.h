// Readable type names and sizes of described columns ("VARCHAR2" and "20") and table
// definitions made by describing "SELECT A.* FROM name A". Used by describe, the object bars,
// completion and the editable grid. Same threads as the session; the caller owns a definition
// until oci_free_table_def.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"

#include <memory>

struct oci_table_col {
    oci_col_info col;
    char type_name[100];
    WCHAR wtype_name[100];
    char size_text[20];
    WCHAR wsize_text[20];
};

struct oci_table_def {
    WCHAR name[100];
    int col_cnt;
    oci_table_col* cols;
};

inline constexpr int OCI_TABLE_NAME_MAX = 3996;

int oci_get_type_name(oci_session* session, const oci_col_info* col, char* type_name,
                      char* size_text, WCHAR* msg);
int oci_set_type_name(oci_session* session, oci_table_def* def, int index, WCHAR* msg);
int oci_get_table_def(oci_session* session, oci_table_def* def, const WCHAR* sql, const WCHAR* name,
                      WCHAR* msg);
int oci_get_table_def2(oci_session* session, oci_table_def* def, const WCHAR* name, WCHAR* msg);
// Frees a definition made with new and its columns; the holder becomes null.
void oci_free_table_def(oci_table_def** holder);
// Owns a definition made with new.
struct OciTableDefFree {
    void operator()(oci_table_def* def) const { oci_free_table_def(&def); }
};
using OciTableDefPtr = std::unique_ptr<oci_table_def, OciTableDefFree>;
int oci_compare_str(const char* a, const char* b);
