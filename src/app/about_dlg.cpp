// The about box.
#include "app/about_dlg.h"

#include "oracle/oci_env.h"
#include "platform/base/file_utils.h"
#include "platform/base/message_box.h"
#include "platform/base/module.h"
#include "platform/ui/cursor.h"
#include "platform/ui/dc.h"
#include "platform/ui/dialog_layout.h"
#include "platform/ui/shell_open.h"

namespace {

// Shows a fixed-size box whose two texts are worked out when the dialog is initialised and kept in
// members for the accessors. The controls are created empty, placed by the layout, and filled
// afterwards. The link is an ordinary static control: the dialog colours it, tests the mouse
// position against its rectangle, and opens its text when it is clicked.
const WCHAR kWebAddress[] = u"https://tarnwick.example.org/";
constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr DWORD kClientPathMax = 1024;
constexpr int kClientVersionMax = 100;

// Says what the program was built for; the build is what runs, so the width is the pointer's.
const WCHAR* BuildWidth()
{
    return sizeof(void*) == 8 ? u"64bit" : u"32bit";
}

} // namespace

CAboutDlg::CAboutDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_dialogTemplate.cx = 235;
    m_dialogTemplate.cy = 83;
    m_dialogTemplate.title = u"バージョン情報(Tarnwick)";
    m_template = &m_dialogTemplate;
}

CAboutDlg::~CAboutDlg()
{
    // Takes the window down while the control members attached to it still exist.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CAboutDlg::OnCreateControls()
{
    // A placeholder size; layout.Apply sets the real rectangles once the controls have been added.
    const CRect none(0, 0, 1, 1);
    DialogLayout layout(this);
    m_versionLabel.Create(u"", WS_VISIBLE, none, this, IDC_ABOUT_VERSION);
    layout.Add(&m_versionLabel, 0, 0);
    m_clientEdit.Create(WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL, none, this, IDC_ABOUT_CLIENT);
    layout.Add(&m_clientEdit, 1, 0);
    m_link.Create(kWebAddress, WS_VISIBLE, none, this, IDC_ABOUT_LINK);
    layout.Add(&m_link, 2, 0);
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, none, this, IDOK);
    layout.AddButtons({&m_okButton});
    layout.StretchColumn(0);
    layout.Apply();
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_versionText.Format(u"%s Version %s (%s)", u"Tarnwick", GetAppVersionString().GetString(),
                         BuildWidth());
    // A null module means there is no client library to ask for a path or version.
    if (g_oci_module != nullptr) {
        // The extra zeroed element leaves room for the terminator after a path of kClientPathMax
        // characters.
        WCHAR path[kClientPathMax + 1] = {};
        GetModuleFileNameW(g_oci_module, path, kClientPathMax + 1);
        WCHAR version[kClientVersionMax + 1] = {};
        oci_get_client_version(version);
        m_clientText.Format(u"OCI: %s (Version %s)", path, version);
    } else {
        m_clientText = u"OCI.DLLが見つかりません";
    }
    m_versionLabel.SetWindowText(m_versionText);
    m_clientEdit.SetWindowText(m_clientText);
    return TRUE;
}

bool CAboutDlg::IsOnLink(CPoint point)
{
    // The link's own visibility: the dialog itself may not be shown yet.
    if (!(m_link.GetStyle() & WS_VISIBLE))
        return false;
    CRect rect;
    m_link.GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Rectangle and point are both in client coordinates by now, and the right and bottom edges
    // count as inside.
    return point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
           point.y <= rect.bottom;
}

void CAboutDlg::OnMouseMove(UINT flags, CPoint point)
{
    if (IsOnLink(point))
        SetCursor(LoadCursor(nullptr, IDC_HAND));
    CDialog::OnMouseMove(flags, point);
}

void CAboutDlg::OnLButtonDown(UINT flags, CPoint point)
{
    // The control's text is also the target, so changing the label changes what is opened.
    if (IsOnLink(point))
        ShellExecute(m_hWnd, nullptr, m_link.GetWindowText().c_str(), nullptr, nullptr,
                     SW_SHOWNORMAL);
    CDialog::OnLButtonDown(flags, point);
}

LRESULT CAboutDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class goes first so that its own colour setup can't overwrite the link's; its
    // result, the background brush, is still what gets returned.
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == m_link.m_hWnd)
        reinterpret_cast<CDC*>(wParam)->SetTextColor(kLinkColor);
    return result;
}
