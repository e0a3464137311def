// The application builtins in the order the bridge registers them, with their arity and the
// argument letters the interpreter checks before the call.
#include "script/app_builtins.h"

#include <iterator>

// Binds each Scheme name a script can call to the C++ function behind it. SetUp walks the rows at
// start-up and hands each to scm_def_foreign; one refusal makes the whole start-up fail. The two
// numbers are the least and most arguments: a function may read argv below the least without
// looking at argc, and must test argc for the rest, as app-input-box does for both of its own. The
// letters run one per possible argument, so a changed maximum needs a changed string. The
// functions read an S with scm_str and an N with scm_ival.
const ScmAppBuiltin g_scm_app_builtins[] = {
    {u"app-get-tool-dir", scm_app_get_tool_dir, 0, 0, ""},
    {u"app-get-command-line-option", scm_app_get_command_line_option, 0, 0, ""},
    {u"app-msg-box", scm_app_msg_box, 1, 1, "D"},
    {u"app-status-bar-msg", scm_app_status_bar_msg, 1, 1, "D"},
    {u"app-input-box", scm_app_input_box, 0, 2, "SS"},
    {u"app-set-key", scm_app_set_key, 2, 3, "ScS"},
    {u"app-get-all-keys", scm_app_get_all_keys, 0, 0, ""},
    {u"app-set-cancel-key", scm_app_set_cancel_key, 1, 1, "S"},
    {u"app-set-event-handler", scm_app_set_event_handler, 2, 2, "Sc"},
    {u"rgb", scm_app_rgb, 3, 3, "NNN"},
    {u"app-get-session-info", scm_app_get_session_info, 0, 0, ""},
    {u"app-set-activetab-color", scm_app_set_activetab_color, 0, 1, "N"},
    {u"app-select-object-list-owner", scm_app_select_object_list_owner, 1, 1, "S"},
    {u"app-select-object-list-type", scm_app_select_object_list_type, 1, 1, "S"},
    {u"app-select-object-list-object", scm_app_select_object_list_object, 1, 1, "S"},
    {u"editor-paste-string", scm_editor_paste_string, 1, 1, "S"},
    {u"editor-delete-selected-string", scm_editor_delete_selected_string, 0, 0, ""},
    {u"editor-search-string", scm_editor_search_string, 1, 1, "S"},
    {u"editor-search-string-ci", scm_editor_search_string_ci, 1, 1, "S"},
    {u"editor-replace-string", scm_editor_replace_string, 2, 2, "SS"},
    {u"editor-replace-string-ci", scm_editor_replace_string_ci, 2, 2, "SS"},
    {u"editor-replace-selected-string", scm_editor_replace_selected_string, 2, 2, "SS"},
    {u"editor-replace-selected-string-ci", scm_editor_replace_selected_string_ci, 2, 2, "SS"},
    {u"editor-get-selected-string", scm_editor_get_selected_string, 0, 0, ""},
    {u"editor-get-all-string", scm_editor_get_all_string, 0, 0, ""},
    {u"editor-get-row-string", scm_editor_get_row_string, 1, 1, "N"},
    {u"editor-get-row-col-char", scm_editor_get_row_col_char, 2, 2, "NN"},
    {u"exec-sql-stmt", scm_exec_sql_stmt, 1, 1, "S"},
    {u"grid-select-all", scm_grid_select_all, 0, 0, ""},
    {u"grid-get-row-cnt", scm_grid_get_row_cnt, 0, 0, ""},
    {u"grid-get-col-cnt", scm_grid_get_col_cnt, 0, 0, ""},
    {u"grid-get-column-name", scm_grid_get_column_name, 1, 1, "N"},
    {u"grid-get-cur-row", scm_grid_get_cur_row, 0, 0, ""},
    {u"grid-get-cur-col", scm_grid_get_cur_col, 0, 0, ""},
    {u"grid-set-row-col", scm_grid_set_row_col, 2, 2, "NN"},
    {u"grid-get-cell-string", scm_grid_get_cell_string, 2, 2, "NN"},
    {u"grid-get-selected-area", scm_grid_get_selected_area, 0, 0, ""},
    {u"grid-set-select-area", scm_grid_set_select_area, 4, 4, "NNNN"},
};
// Counted here because the header declares the array without a bound, so std::size works only
// where the rows are visible.
const int g_scm_app_builtin_count = static_cast<int>(std::size(g_scm_app_builtins));

// The new cell is held by nothing until the caller returns it or links it into a list. A builtin
// that makes several cells must therefore hold off collection meanwhile, as scm_app_get_all_keys
// does through no_collect.
scm_cell* scm_app_string(scm_ctx* ctx, const CString& text)
{
    return mk_string_from(ctx, text.GetString(), static_cast<std::size_t>(text.GetLength()));
}
