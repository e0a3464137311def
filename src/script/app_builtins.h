// The application builtins: the table the bridge registers with the interpreter, and the
// functions of its rows. Each takes the interpreter, the arguments the interpreter checked
// against the row and their count, and returns a cell. UI thread, or the start-up worker while
// the start-up scripts run.
#pragma once

#include "platform/base/cstring.h"
#include "script/scm_ctx.h"

struct ScmAppBuiltin {
    const WCHAR* name;
    scm_foreign_fn function;
    int min;
    int max;
    const char* letters;
};
extern const ScmAppBuiltin g_scm_app_builtins[];
extern const int g_scm_app_builtin_count;

// The program, its user and its keys (app_builtins.cpp).
scm_cell* scm_app_get_tool_dir(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_get_command_line_option(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_msg_box(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_status_bar_msg(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_input_box(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_set_key(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_get_all_keys(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_set_cancel_key(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_set_event_handler(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_rgb(scm_ctx* ctx, scm_cell** argv, int argc);

// The session and the document tabs (app_grid_builtins.cpp).
scm_cell* scm_app_get_session_info(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_set_activetab_color(scm_ctx* ctx, scm_cell** argv, int argc);

// The active SQL editor and statement execution (app_editor_builtins.cpp).
scm_cell* scm_editor_paste_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_delete_selected_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_search_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_search_string_ci(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_replace_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_replace_string_ci(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_replace_selected_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_replace_selected_string_ci(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_get_selected_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_get_all_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_get_row_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_editor_get_row_col_char(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_exec_sql_stmt(scm_ctx* ctx, scm_cell** argv, int argc);

// The result grid (app_grid_builtins.cpp).
scm_cell* scm_grid_select_all(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_get_row_cnt(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_get_col_cnt(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_get_column_name(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_get_cur_row(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_get_cur_col(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_set_row_col(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_get_cell_string(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_get_selected_area(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_grid_set_select_area(scm_ctx* ctx, scm_cell** argv, int argc);

scm_cell* scm_app_select_object_list_owner(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_select_object_list_type(scm_ctx* ctx, scm_cell** argv, int argc);
scm_cell* scm_app_select_object_list_object(scm_ctx* ctx, scm_cell** argv, int argc);

// A new string for a builtin's result; inside a builtin a failed allocation unwinds to the
// embedding call like any other of the interpreter's.
scm_cell* scm_app_string(scm_ctx* ctx, const CString& text);
