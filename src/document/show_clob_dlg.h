// CShowCLobDlg ("データ参照"): the modeless, resizable viewer of one result cell's whole value
// (long texts, line breaks, CLOBs read in full) in a read-only editor. One per program,
// g_clob_dialog, made by get_clob_dialog once the main window is visible; the wrap mode is its
// one remembered setting (SHOW_DATA_DLG / LINE_MODE_RIGHT, stored by OK only). UI thread only.
#pragma once

#include "controls/edit/edit_ctrl.h"
#include "document/clob_dialog.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "text/edit_data.h"

class CFont;

inline constexpr UINT IDD_SHOW_CLOB = 189;
inline constexpr UINT IDC_SHOW_CLOB_WRAP = 2345;
inline constexpr UINT IDC_SHOW_CLOB_OK = 2224;
// Posted to the viewer by its editor for Esc: close without storing the wrap mode.
inline constexpr UINT WM_SHOW_CLOB_ESCAPE = 0x8001;

class CShowCLobDlg : public CDialog {
public:
    CShowCLobDlg();
    ~CShowCLobDlg() override;

    // Attaches the editor to m_text, makes it the first time, and applies font and options.
    void SetUp();
    void ApplyWrap();
    void Relayout();

    CButton m_wrapCheck;
    CButton m_okButton;
    CEditData m_text;
    int m_wrapRight = 0;
    CFont* m_font = nullptr;
    int m_hasText = 0;

    // The editor, whose Esc asks the viewer to close.
    class CViewerEdit : public CEditCtrl {
    protected:
        void OnKeyDown(UINT nChar, UINT repCnt, UINT flags) override;
    };
    CViewerEdit m_edit;

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    DialogTemplate m_dialogTemplate;
};
