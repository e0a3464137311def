// Object, collection and REF values as the grid shows them: the type's name with its attributes
// or elements in brackets, nested ("ADDR_T('東京',100)"), NULL parts as NULL, a REF as its hex.
// Texts are narrow, in the client code page, appended within a byte budget; a text cut by the
// budget, a nesting deeper than OCI_OBJECT_WALK_DEPTH or a collection longer than
// OCI_OBJECT_WALK_ELEMS (oci_object_walk.h) ends with OCI_OBJECT_TEXT_MARK. Same threads as the
// session.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"

inline constexpr int OCI_OBJECT_TEXT_BYTES = 1048576;
inline constexpr int OCI_REF_HEX_BYTES = 300;
inline constexpr char OCI_OBJECT_TEXT_MARK[] = "...";

// Appends the text of an object or collection instance of type tdo (ind: its null structure) at
// *pos, *budget bytes left (both advance); nothing when the budget is below 2 bytes.
int oci8_set_dataset_object_main(oci_session* session, OCIType* tdo, void* object, void* ind,
                                 char** pos, int* budget, WCHAR* msg);
// Appends a REF's hexadecimal text.
int oci8_read_ref_main(oci_session* session, const OCIRef* ref, char** pos, int* budget,
                       WCHAR* msg);

// The text of an object or REF column's value in row `row` of the cursor's fetched batch into
// text (OCI_OBJECT_TEXT_BYTES bytes, narrow, terminated; empty for NULL).
int oci_object_cell_text(oci_session* session, const oci_cursor* cursor, int col, int row,
                         char* text, WCHAR* msg);
