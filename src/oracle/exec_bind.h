// Bind variables of the statement runners: the document's map from name (with or without its
// colon) to value text, bound by name as strings with a buffer that PL/SQL may fill with a
// longer value, and read back after the statement ran. The caller owns the map; the bound
// values belong to the caller from do_bind until free_bind_values, after the cursor is closed.
// Runner thread.
#pragma once

#include "oracle/oci_cursor.h"
#include "oracle/oci_session.h"

#include <map>
#include <string>

using exec_bind_map = std::map<std::u16string, std::u16string>;

// One bound value: the client text, room for the longest PL/SQL string, and its indicator.
struct exec_bind_value {
    sb2 ind;
    char buf[OCI_BIND_STR_OUT_MAX];
};

// Binds every entry; a bind that fails is a warning in g_msg_buf and the loop goes on.
// 0, or 1 when memory runs out ("error in do_bind(): memory allocate error").
int do_bind(oci_session* session, oci_cursor* cursor, const exec_bind_map* binds,
            exec_bind_value*** values, int* count);
// Hands values that the statement assigned back to the map.
void read_back_binds(const oci_cursor* cursor, exec_bind_map* binds, exec_bind_value* const* values,
                     int count);
void free_bind_values(exec_bind_value** values, int count);
