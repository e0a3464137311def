# The layers of src/, lowest first: a file may include headers of its own layer and of the
# layers before it. The one place that lists the shared services a lower layer may reach
# upward; tests/layers checks every include of src/ against both.
set(TARNWICK_LAYERS platform/base platform/ui text oracle controls document editor objects app
    script)

# Header, then why a lower layer may include it. Keep each such header small: it is a service,
# not a way into the layer above.
set(TARNWICK_UPWARD_INCLUDES
    "app/option_data.h" "g_option: the option block the application loads, which the tokenizer, the statement runners and the controls read their settings from it"
    "app/check_grep_cancel.h" "CheckGrepCancel: the grep workers ask the application's cancel dialog whether to stop"
    "app/open_encoding.h" "g_open_encoding: the kanji code the open command chose, which the document reads when it loads its file"
    "app/connection_state.h" "g_connected, g_user, g_tns: the connection the execution engine runs on and records in the SQL log, and g_conn_custom_color with its colours, which the views paint their backgrounds with"
    "editor/search_param.h" "g_search_param and WM_SEARCH_*: the one search record the find dialogs fill and every view searches with, the result grid's too"
    "editor/search_commands.h" "the find dialogs, run by the result grid and result text views with the view as owner"
    "editor/search_result.h" "what a view does for WM_SEARCH_FIND over its grid or edit control, and the status text it shows"
    "app/connection_service.h" "ConnectionLogin, ConnectionLogout: the tool commands connect and disconnect ask the application, through the cancel dialog on the UI thread, to change or end the connection"
    "app/document_service.h" "NewSqlDocument: the tool command data_export asks the application, through the cancel dialog on the UI thread, for the new document it writes into"
    "app/editor_font.h" "g_editor_font: the application's editor font, which a new result grid view copies into its grid when it is made"
    "app/status_texts.h" "g_caret_row, g_caret_col, g_grid_calc_status_text, g_file_format_status_text: the status-bar texts the views and the document keep up to date for the main frame"
    "app/script_bridge.h" "scm_app_keep_status: the result text view keeps a status text that a macro's run shows, so that the macro's end does not clear it"
    "editor/shortcut_sql_list.h" "g_shortcut_sql_list: the document's shortcut SQL commands run or paste the SQL stored for their command"
    "app/accel_table.h" "CAccelTable, FormatKeyName, ParseKeyName, GetCommandTipText: the shortcut SQL dialogs edit a copy of the key assignments and show the keys of their commands"
    "app/command_line_option.h" "GetCommandLineOption: the sibling grid program's launch passes the program's own -FONT= on"
    "app/print_sql_text.h" "PrintSqlText: the SQL editor view's print command runs the application's print dialog and prints its text on the chosen printer"
    "app/show_grep_dlg.h" "ShowGrepDlg: the SQL editor view answers the grep command first, with its one-row selection as the search text"
    "objects/identifier_utils.h" "normalize_identifier, split_owner_name, get_enabled_object_types, check_sibling_version: the identifier rules that SQL completion and the sibling launch apply to the names they look up, the object types completion offers, and the sibling program's version test")
