// The session's kept query cursors: the dictionary queries behind the DDL writers and the
// object lists run the same few texts again for every object with new values. A session keeps
// the cursors of the texts it ran last, prepared, described, defined and bound to buffers of
// their own, so a text is parsed once and each later run copies its values and executes.
// Same threads as the session.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"

#include <vector>

// One placeholder's value, :X0, :X1, ... in order: a text, or an int read when the query runs.
struct oci_query_arg {
    const WCHAR* text;
    const int* number;
};

// The session's kept cursor of sql with the args bound, ready to execute and fetch with rows
// per fetch. Null with *rc ORARC_OK when the query is not kept (OCI7, a value too long for the
// kept buffers): the caller runs it once on its own cursor. Null with another *rc after a
// failure, message in msg.
oci_cursor* oci_kept_query(oci_session* session, const WCHAR* sql, int rows,
                           const std::vector<oci_query_arg>& args, WCHAR* msg, int* rc);
// After a run of a kept cursor with the result rc: a failed or cancelled cursor is closed (its
// state is the server's to know), as is one the session does not keep (LOB or object columns).
void oci_kept_query_done(oci_session* session, oci_cursor* cursor, int rc);
// Closes every kept cursor of the session (logout, change of call set).
void oci_drop_kept_queries(oci_session* session);
