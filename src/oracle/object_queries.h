// One-answer dictionary routines of the object browser and the DDL generator: a view's text,
// an object's dictionary row, the privileges on a table, the owner of a table name and a user's
// default tablespace. On g_session unless a session is passed; the caller's thread, which must
// not overlap another use of that session. The caller owns the datasets.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_session.h"
#include "platform/base/cstring.h"

// The user name of the current connection, set at login.
extern CString g_user;

// TEXT_LENGTH and TEXT of the view; a LONG text longer than the read size is read again with a
// larger one (up to 10 MB). 1 with the reason in g_msg_buf when there is no such view or the
// text is too long.
int get_view_text(oci_session* session, const WCHAR* owner, const WCHAR* view, oci_dataset* ds);
// The "select *" row of the object from the dictionary view of its type.
int get_object_properties(const WCHAR* owner, const WCHAR* type, const WCHAR* name,
                          oci_dataset* ds);
int get_table_privileges(oci_session* session, const WCHAR* owner, const WCHAR* table,
                         oci_dataset* ds);
// The owner that holds table: owner when given and it has it; otherwise the current user when
// it has it, else the first other owner (PUBLIC); empty when none.
void get_table_owner(CString& out, oci_session* session, const WCHAR* user, const WCHAR* owner,
                     const WCHAR* table);
// The default tablespace of user; empty when it cannot be read.
void get_default_tablespace(CString& out, const WCHAR* user);
