// The program's own icon, drawn in code at the sizes title bars and task lists ask for, and
// installed as the application's window icon so that the main window, the document windows
// and the dialogs show it instead of the toolkit's generic one. UI thread only.
#pragma once

class QIcon;

QIcon ProgramIcon();
// Makes ProgramIcon the icon of every window that sets none of its own.
void InstallProgramIcon();
