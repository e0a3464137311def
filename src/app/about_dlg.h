// CAboutDlg ("バージョン情報(Tarnwick)"): the program's name and version, the Oracle client
// library in use with its path and version, and a web link that opens in the desktop's browser
// when clicked. Modal; UI thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/edit.h"

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDC_ABOUT_VERSION = 2208;
inline constexpr UINT IDC_ABOUT_CLIENT = 1940;
inline constexpr UINT IDC_ABOUT_LINK = 1965;

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    ~CAboutDlg() override;

    const CString& VersionText() const { return m_versionText; }
    const CString& ClientText() const { return m_clientText; }

protected:
    void OnCreateControls() override;
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;

private:
    bool IsOnLink(CPoint point);

    CStatic m_versionLabel;
    CEdit m_clientEdit;
    CStatic m_link;
    CButton m_okButton;
    CString m_versionText;
    CString m_clientText;
    DialogTemplate m_dialogTemplate;
};
