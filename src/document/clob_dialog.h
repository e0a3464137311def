// The one long-value viewer of the program (CShowCLobDlg, show_clob_dlg.h) as the frames and
// the application see it: made on first use, hidden when its frame goes, deleted at exit.
// Apart from the viewer's class so that window code need not include the editor. UI thread.
#pragma once

class CShowCLobDlg;

extern CShowCLobDlg* g_clob_dialog;
// The viewer, made on the first call while the main window is visible; null before.
CShowCLobDlg* get_clob_dialog();
// Hides the viewer when it exists (main frame closing, result pane switched).
void hide_clob_dialog();
// Deletes the viewer at exit.
void delete_clob_dialog();
