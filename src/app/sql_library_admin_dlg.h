// CSqlLibraryAdminDlg ("SQLライブラリの管理") and CSqlLibraryEditDlg ("SQLライブラリの編集"):
// the management of one library folder. Files are created, renamed and deleted on disk at once;
// the order and the memos live in the list until OK writes the folder's "index.txt". Opened by
// the library browser for the folder it shows; built on the caller's stack; UI thread only.
#pragma once

#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_ctrl.h"

#include <string>

class CFont;

inline constexpr UINT IDC_LIBRARY_ADMIN_LIST = 2080;
inline constexpr UINT IDC_LIBRARY_ADMIN_CATEGORY = 1946;
inline constexpr UINT IDC_LIBRARY_ADMIN_ADD = 2336;
inline constexpr UINT IDC_LIBRARY_ADMIN_EDIT = 1962;
inline constexpr UINT IDC_LIBRARY_ADMIN_DELETE = 1964;
inline constexpr UINT IDC_LIBRARY_ADMIN_UP = 1941;
inline constexpr UINT IDC_LIBRARY_ADMIN_DOWN = 1953;
inline constexpr UINT IDC_LIBRARY_OK = 2224;
inline constexpr UINT IDC_LIBRARY_EDIT_NAME = 1950;
inline constexpr UINT IDC_LIBRARY_EDIT_MEMO = 2340;

class CSqlLibraryAdminDlg : public CDialog {
public:
    CSqlLibraryAdminDlg();
    ~CSqlLibraryAdminDlg() override;

    std::u16string m_root;          // set by the browser
    std::u16string m_currentFolder; // set by the browser
    CFont* m_listFont = nullptr;    // borrowed
    std::u16string m_category;
    CListCtrl m_list;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    // Enter does not close the dialog; only the OK button (which writes the index) does.
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int SelectedRow() const;
    void UpdateButtons();
    void OnMove(int delta);
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnWriteIndex();

    CStatic m_categoryLabel;
    CEdit m_categoryEdit;
    CButton m_addButton;
    CButton m_editButton;
    CButton m_deleteButton;
    CButton m_upButton;
    CButton m_downButton;
    CButton m_okButton;
    DialogTemplate m_dialogTemplate;
};

class CSqlLibraryEditDlg : public CDialog {
public:
    CSqlLibraryEditDlg();
    ~CSqlLibraryEditDlg() override;

    std::u16string m_folder; // set by the caller
    std::u16string m_name;   // in: empty for a new entry; out after IDOK
    std::u16string m_memo;   // in and out

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    // Enter does not close the dialog; the OK button checks and applies the name.
    void OnOK() override {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Creates or renames the file; false after telling the user why not.
    bool ApplyName();

    std::u16string m_initialName;
    CStatic m_nameLabel;
    CEdit m_nameEdit;
    CStatic m_memoLabel;
    CEdit m_memoEdit;
    CButton m_okButton;
    CButton m_cancelButton;
    DialogTemplate m_dialogTemplate;
};
