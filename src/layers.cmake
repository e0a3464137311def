# The layers of src/, lowest first: a file may include headers of its own layer and of the
# layers before it. The one place that lists the shared services a lower layer may reach
# upward; tests/layers checks every include of src/ against both.
set(TARNWICK_LAYERS platform/base settings platform/ui text oracle controls document editor objects
    app script)

# Header, then why a lower layer may include it. Keep each such header small: it is a service,
# not a way into the layer above.
set(TARNWICK_UPWARD_INCLUDES
    "app/connection_service.h" "ConnectionLogin, ConnectionLogout: the tool commands connect and disconnect ask the application, through the cancel dialog on the UI thread, to change or end the connection"
    "app/document_service.h" "NewSqlDocument: the tool command data_export asks the application, through the cancel dialog on the UI thread, for the new document it writes into"
    "app/script_bridge.h" "scm_app_keep_status: the result text view keeps a status text that a macro's run shows, so that the macro's end does not clear it"
    "app/print_sql_text.h" "PrintSqlText: the SQL editor view's print command runs the application's print dialog and prints its text on the chosen printer"
    "app/show_grep_dlg.h" "ShowGrepDlg: the SQL editor view answers the grep command first, with its one-row selection as the search text")
