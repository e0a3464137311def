// CSqlLibraryDlg ("SQLライブラリ"): the browser of the SQL library, a folder tree of SQL files
// below the library root. It lists one folder at a time in index order with the memos, goes
// down into folders and up again, opens the management dialog for the folder shown, and ends
// with the full path of the chosen ".sql" file, which the caller opens as a document. Keeps its
// size and column widths in SQL_LIBRARY_DLG. Built on the caller's stack; UI thread only.
#pragma once

#include "app/list_key_ctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"

#include <string>

class CFont;

inline constexpr UINT IDD_SQL_LIBRARY = 204;
inline constexpr UINT IDC_SQL_LIBRARY_LIST = 2080;
inline constexpr UINT IDC_SQL_LIBRARY_CATEGORY = 1946;
inline constexpr UINT IDC_SQL_LIBRARY_MANAGE = 2220;

class CSqlLibraryDlg : public CDialog {
public:
    CSqlLibraryDlg();
    ~CSqlLibraryDlg() override;

    // Lists folder (FALSE after telling the user it is missing or cannot be listed), selecting
    // the entry named select.
    BOOL Browse(const std::u16string& folder, const std::u16string& select);
    // What a double click or Enter does with the selected row: up, into a folder, or choose.
    void OpenSelectedEntry();
    // To the parent folder with the folder one came from selected; nothing at the root.
    void UpOneLevel();

    std::u16string m_root;       // set by the caller
    CFont* m_listFont = nullptr; // set by the caller; borrowed
    std::u16string m_resultPath; // after IDOK: the chosen file
    std::u16string m_currentFolder;
    std::u16string m_category;
    CListKeyCtrl m_list;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    int SelectedRow() const;
    void UpdateOkButton();
    void OnManage();
    void Relayout();

    CStatic m_categoryLabel;
    CEdit m_categoryEdit;
    CButton m_okButton;
    CButton m_cancelButton;
    CButton m_manageButton;
    DialogTemplate m_dialogTemplate;
};
