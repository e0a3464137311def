// Data-dictionary helpers: object and column lists for the object browser and completion,
// NLS parameters, the server check after login, CLOB text into an editor buffer and the
// primary-key columns of a table. Each routine runs on the caller's thread on the session it is
// given (g_session where it takes none); the caller owns the datasets it passes.
#pragma once

#include "oracle/oci_dataset.h"
#include "oracle/oci_lob.h"
#include "oracle/oci_result.h"
#include "oracle/oci_session.h"
#include "oracle/oci_type_name.h"
#include "platform/base/cstring.h"

#include <atomic>
#include <functional>
#include <string>

class CEditData;

// Which query variants failed on this server; cleared at every login of the main session.
inline constexpr int DICT_VARIANT_COLUMNS_1 = 0;
inline constexpr int DICT_VARIANT_COLUMNS_2 = 1;
inline constexpr int DICT_VARIANT_MVIEW_COMMENTS = 2;
inline constexpr int DICT_VARIANT_COUNT = 3;
extern std::atomic<int> g_dict_variant_failed[DICT_VARIANT_COUNT];
void oci_clear_dict_variant_flags();

// Set by check_server_charset with g_oci_old_server: the server's leading version number (12.1
// for 12.1.0.2.0), 0 when unknown.
extern double g_server_version;

// Rows per fetch of the list queries.
inline constexpr int DICT_LIST_FETCH_ROWS = 100;
// Rows per fetch of the lists of a schema's objects by name (the object bar's, completion's): a
// schema of tens of thousands of objects comes in tens of fetches rather than hundreds, each a
// round trip to the server (on ocilite a hand-off to the session's worker), which on a busy
// machine kept completion's list of 10,000 tables past its time limit.
inline constexpr int DICT_NAME_LIST_FETCH_ROWS = 1000;

int get_object_list(oci_session* session, const WCHAR* owner, const WCHAR* type, oci_dataset* ds,
                    WCHAR* msg, const oci_cancel_flag* cancel_flag);
// Tables, views and synonyms in one list: OBJECT_NAME, OBJECT_TYPE, COMMENTS.
int get_object_list_combined(oci_session* session, const WCHAR* owner, const WCHAR* type,
                             oci_dataset* ds, WCHAR* msg, const oci_cancel_flag* cancel_flag);

// The object bar's request to the object-list thread; the bar owns it and its dataset.
struct ObjectListThreadParam {
    oci_session* session;
    CString owner;
    CString type;
    oci_dataset* ds;
    WCHAR* msg;
    oci_cancel_flag cancel;
    int result;
};
int ObjectListThreadProc(ObjectListThreadParam* param);

// The data_length column of a column list over all_tab_columns a, in each dictionary form,
// newest first: a type's precision and scale, or its length in characters where it has one,
// else NULL; the newest form adds char_used after it. Each ends with ", \n".
extern const char16_t* const DICT_COLUMN_LENGTH_SQL[3];

// Runs the forms of one column query, newest first, with owner and name as :X0 and :X1: the two
// newer forms are skipped once this server has rejected them (until the next login), the oldest
// always runs. The dataset holds the rows of the form that ran.
int select_dict_column_forms(oci_session* session, oci_dataset* ds,
                             const std::u16string (&forms)[3], int fetch_rows, WCHAR* msg,
                             const WCHAR* owner, const WCHAR* name);
// The same with the query of form 0, 1 or 2 run by select into ds.
int select_dict_column_forms(oci_dataset* ds, const std::function<int(int form)>& select);

// The forms of get_column_list's query, and of the same for every table of an owner (:X0) with
// the table's name last, ordered by table and then as get_column_list orders.
const std::u16string (&dict_column_list_forms())[3];
const std::u16string (&dict_owner_column_list_forms())[3];

// Columns of a table with comments, newest dictionary form first; 0 without a query when the
// owner or the table name is null or empty.
int get_table_column_list(oci_session* session, const WCHAR* owner, const WCHAR* table,
                          oci_dataset* ds, WCHAR* msg);
// The same columns without comments (an empty COMMENTS column), sharing the variant flags.
int get_column_list(oci_session* session, const WCHAR* owner, const WCHAR* table, oci_dataset* ds,
                    WCHAR* msg);

int get_nls_session_param(oci_session* session, CString& value, const WCHAR* name, WCHAR* msg);
// The name must be a plain identifier; quotes in the value are doubled.
int set_nls_session_param(oci_session* session, const WCHAR* name, const WCHAR* value, WCHAR* msg);
// "Unknown" when the query fails.
void get_nls_database_param(CString& value, oci_session* session, const WCHAR* name);
void check_server_charset();

void get_table_def_type(const oci_table_def* def, int index, CString& type, CString& size);

// Reads the CLOB into text at its caret; the text ends unmodified with no undo history.
int fetch_clob_text(oci_session* session, CEditData* text, oci_lob_info* lob, WCHAR* msg);

// Appends "and object_type in (:X1,...,:Xn) \n" to sql, which must have room for it.
void append_object_type_in(WCHAR* sql, int n);
// Units append_object_type_in may add, terminator included.
int object_type_in_room(int n);

// The primary-key columns (COLUMN_NAME) of a table or of a synonym's table, on g_session.
int get_primary_key_columns(oci_dataset* ds, const WCHAR* owner, const WCHAR* name, WCHAR* msg);

bool type_takes_length(const WCHAR* type);
