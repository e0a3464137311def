// The signatures of a stored or built-in routine from the data dictionary (ALL_ARGUMENTS):
// one line per overload, "PKG.NAME(ARG IN TYPE,...)return TYPE", on the main session. The
// caller bounds the wait through the session's cancel callback. UI thread only.
#pragma once

#include "oracle/oci_dataset.h"
#include "platform/base/cstring.h"

class CEditData;

// Fills buffer with the overloads of name; q1 is a package or an owner, q2 the owner of the
// package q1 (either may be empty). ORARC_OK (the buffer may be empty), or the query's error
// with its text in g_msg_buf.
int LoadProcedureSignatures(CEditData* buffer, const CString& name, const CString& q1,
                            const CString& q2);

// The columns of the argument rows that make a signature line.
struct SignatureColumns {
    explicit SignatureColumns(const oci_dataset* rows);
    int objectId;
    int overload;
    int position;
    int packageName;
    int objectName;
    int argumentName;
    int inOut;
    int dataType;
};

// Appends the line of the overload that starts at row; the first row of the next overload,
// or -1 when row is past the last row.
int AppendProcedureSignature(CString* lines, const oci_dataset* rows,
                             const SignatureColumns& columns, int row);
