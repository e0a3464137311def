// CDialog: the base of the program's dialogs. Windows below a dialog ask for it by type (a
// control in a dialog is not in a frame); the dialog members come with the dialog windows.
// UI thread only.
#pragma once

#include "platform/ui/wnd.h"

class CDialog : public CWnd {};
