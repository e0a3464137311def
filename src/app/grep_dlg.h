// CGrepDlg ("Grep"): searches a text or a regular expression in the files of a folder or in the
// connected user's stored source, lists every hit line in a read-only editor, and opens the file
// or object of a hit at its line on a double click. One modeless dialog per program
// (GetGrepDlg), made once the main window is visible and hidden by Close; its histories, options
// and size live in GREP and GREP_DLG. The searches run on workers under the common cancel dialog.
// UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "text/edit_data.h"

#include <functional>
#include <string>

inline constexpr UINT IDD_GREP = 185;
inline constexpr UINT IDC_GREP_SEARCH_TEXT = 1900;
inline constexpr UINT IDC_GREP_TARGET_FILES = 2311;
inline constexpr UINT IDC_GREP_TARGET_SOURCE = 2313;
inline constexpr UINT IDC_GREP_FILE_TYPES = 1040;
inline constexpr UINT IDC_GREP_FOLDER = 1041;
inline constexpr UINT IDC_GREP_BROWSE = 1000;
inline constexpr UINT IDC_GREP_LOG_FOLDER = 1003;
inline constexpr UINT IDC_GREP_REGEX = 1904;
inline constexpr UINT IDC_GREP_MATCH_CASE = 1903;
inline constexpr UINT IDC_GREP_MATCH_WIDTH = 1905;
inline constexpr UINT IDC_GREP_SUB_FOLDERS = 1016;
inline constexpr UINT IDC_GREP_SEARCH = 1001;
inline constexpr UINT IDC_GREP_EDIT_ANCHOR = 2406;

inline constexpr int GREP_TARGET_FILES = 0;
inline constexpr int GREP_TARGET_SOURCE = 1;

class CGrepDlg : public CDialog {
public:
    CGrepDlg();
    ~CGrepDlg() override;

    // The two searches; each empties the result editor first.
    void SearchFiles();
    void SearchUserSource();
    // Opens the file or object of a result line and moves to its line; other lines do nothing.
    void JumpToHit(const std::u16string& line);
    // Puts a search text into its box (the grep command's selection).
    void SetSearchText(const WCHAR* text);
    // Enables the search button and the file controls by the target and the boxes' texts.
    void UpdateControls();

    // Values (read from the controls before a search and on close).
    int m_matchCase = 0;
    int m_regex = 0;
    int m_subFolders = 0;
    int m_matchWidth = 0;
    std::u16string m_fileTypes;
    std::u16string m_folder;
    std::u16string m_searchText;
    int m_target = GREP_TARGET_FILES;
    std::u16string m_logFolder; // the SQL log folder the application hands over
    // The target of the last completed search, which decides how double-clicked lines read.
    int m_lastTarget = GREP_TARGET_FILES;

    CEditData m_resultText;
    CEditCtrl m_resultEdit;
    CComboBox m_searchCombo;
    CComboBox m_folderCombo;
    CComboBox m_fileTypeCombo;
    // Brings up a stored object's source document (type, owner, name), opening it when needed:
    // TRUE when it is the active document then. Unset, a stored-source hit opens nothing.
    std::function<BOOL(const WCHAR* type, const WCHAR* owner, const WCHAR* name)>
        m_showObjectSource;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void ReadControls();
    void OnSearch();
    void OnBrowseFolder();
    void OnLogFolder();
    // Empties the result editor and pastes the first line.
    void StartResult(const std::u16string& firstLine);
    // After a completed (or cancelled) search: histories, marks, the worker's last line.
    void FinishSearch(const WCHAR* message, bool fileHistories);
    void PasteResult(const WCHAR* text);
    void GoToLineOfActiveDocument(int lineNumber);
    void Relayout();

    CButton m_targetFiles;
    CButton m_targetSource;
    CButton m_browseButton;
    CButton m_logFolderButton;
    CButton m_regexCheck;
    CButton m_matchCaseCheck;
    CButton m_matchWidthCheck;
    CButton m_subFoldersCheck;
    CButton m_searchButton;
    CButton m_closeButton;
    CStatic m_editAnchor;
    CStatic m_labels[4];
    DialogTemplate m_dialogTemplate;
};

// The one grep dialog: made on the first call, its window once the main window is visible
// (before that the object comes back without a window).
CGrepDlg* GetGrepDlg();
// Centres the dialog over the main window, inside the work area.
void CenterGrepDlg();
// Destroys the dialog at program end (its window writes the histories and size).
void DeleteGrepDlg();
