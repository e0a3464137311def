// How the object browser writes a schema name into generated text: the object bars' pasted
// names and the statement builders' names, by the options COPY_QUOTED_NAME and
// COPY_LOWER_NAME. Reads g_option and g_user; UI thread.
#pragma once

#include "platform/base/cstring.h"

// A column, table or object name: in double quotes when COPY_QUOTED_NAME is on or the name
// needs them (a quote inside doubled), else as it is, lower-cased with COPY_LOWER_NAME when it
// is plain ASCII.
CString FormatObjectName(const CString& name);
// The owner in front of a qualified name: always quoted with COPY_QUOTED_NAME, else by the
// identifier rule with COPY_LOWER_NAME.
CString FormatOwnerPrefix(const CString& owner);
// name, prefixed with its owner and a point unless the owner is the login user or PUBLIC.
CString QualifyObjectName(const CString& owner, const CString& name);
