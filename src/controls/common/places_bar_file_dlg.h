// CPlacesBarFileDlg: the application's open and save dialog with a side bar of places (home,
// desktop, documents, the current folder, the root), the base of the dialog with encoding and
// line-end choices; ShowPlacesBarFileDlg runs one from the current folder. UI thread only.
#pragma once

#include "platform/ui/common_dialogs.h"

class CPlacesBarFileDlg : public CFileDialog {
public:
    using CFileDialog::CFileDialog;
    // The file dialog with the places that exist on this machine.
    INT_PTR DoModal() override;
};

// True when a file was chosen: its full path is copied into path (size units with the
// terminator); false when cancelled or when the path does not fit (nothing is cut).
bool ShowPlacesBarFileDlg(BOOL open, LPCWSTR title, LPCWSTR defExt, LPCWSTR fileName, DWORD flags,
                          LPCWSTR filter, CWnd* parent, WCHAR* path, int size);
