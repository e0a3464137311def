// The long-value viewer.
#include "document/show_clob_dlg.h"

#include "platform/base/message_box.h"
#include "platform/base/profile_store.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/ddx.h"
#include "platform/ui/dialog_layout.h"
#include "platform/ui/track_size.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"

namespace {

// Shows one long value in a read-only editor inside a single modeless dialog, which is created on
// first request and then reused. SetUp attaches the text and creates the editor once; Relayout
// places the controls again whenever the window changes size. The wrap check box acts on the
// editor at once, but its state reaches the settings only through OK. Escape, pressed in the
// editor, closes the dialog through a posted message.
constexpr int kEditMargin = 5;
constexpr int kButtonBottomGap = 10;
constexpr int kCheckRightGap = 10;
constexpr int kOkBeforeCheckGap = 20;
const WCHAR kClobViewerSection[] = u"SHOW_DATA_DLG";
const WCHAR kWrapKey[] = u"LINE_MODE_RIGHT";

} // namespace

CShowCLobDlg* g_clob_dialog = nullptr;

// Gives null while there is no visible main window to own the dialog, or when creation fails;
// callers must test for it. The global is set only after the window exists, so a failed attempt is
// tried afresh on the next call. The dialog stays owned here until delete_clob_dialog.
CShowCLobDlg* get_clob_dialog()
{
    if (g_clob_dialog != nullptr)
        return g_clob_dialog;
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || !main->IsWindowVisible())
        return nullptr;
    auto* dialog = new CShowCLobDlg();
    if (!dialog->CreateModeless(dialog->m_template, main)) {
        delete dialog;
        return nullptr;
    }
    g_clob_dialog = dialog;
    return g_clob_dialog;
}

void hide_clob_dialog()
{
    if (g_clob_dialog != nullptr && g_clob_dialog->GetSafeHwnd() != nullptr)
        g_clob_dialog->ShowWindow(SW_HIDE);
}

void delete_clob_dialog()
{
    delete g_clob_dialog;
    // Cleared so that the next get_clob_dialog creates a new dialog instead of returning the
    // deleted one.
    g_clob_dialog = nullptr;
}

void CShowCLobDlg::CViewerEdit::OnKeyDown(UINT nChar, UINT repCnt, UINT flags)
{
    if (nChar == VK_ESCAPE) {
        // Posted rather than called directly, so the editor has left its own key handler before
        // the dialog starts to close.
        if (CWnd* viewer = GetParent())
            viewer->PostMessage(WM_SHOW_CLOB_ESCAPE, 0, 0);
        return;
    }
    CEditCtrl::OnKeyDown(nChar, repCnt, flags);
}

CShowCLobDlg::CShowCLobDlg()
{
    m_dialogTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    m_dialogTemplate.cx = 300;
    m_dialogTemplate.cy = 200;
    m_dialogTemplate.title = u"データ参照";
    // Points into this object, so the template lives as long as the dialog that uses it.
    m_template = &m_dialogTemplate;
}

CShowCLobDlg::~CShowCLobDlg()
{
    // The window goes while the controls and the text it shows are still alive; members are
    // destroyed only after this body.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CShowCLobDlg::OnCreateControls()
{
    const CRect none(0, 0, 1, 1);
    m_wrapCheck.Create(u"右端で折り返す", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, none, this,
                       IDC_SHOW_CLOB_WRAP);
    m_okButton.Create(u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, none, this,
                      IDC_SHOW_CLOB_OK);
    // Relayout keeps their sizes and moves them: they start as large as their texts need.
    for (CWnd* control : {static_cast<CWnd*>(&m_wrapCheck), static_cast<CWnd*>(&m_okButton)}) {
        const CSize need = PreferredControlSize(control);
        control->SetWindowPos(nullptr, 0, 0, need.cx, need.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    SetWindowTrackSize(this, CSize(250, 150), CSize(0, 0));
}

BOOL CShowCLobDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Comes before SetUp, which takes the editor's lower edge from the position of the OK button.
    Relayout();
    if (m_hasText == 1) {
        SetUp();
        // Follows SetUp because that may load m_wrapRight from the settings; the check box then
        // shows the loaded value.
        UpdateData(FALSE);
    }
    return TRUE;
}

void CShowCLobDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Check(dx, IDC_SHOW_CLOB_WRAP, m_wrapRight);
}

void CShowCLobDlg::SetUp()
{
    // The editor works on m_text through this pointer, so the text has to stay in place while the
    // editor shows it.
    m_edit.m_pData = &m_text;
    m_edit.m_readOnly = 1;
    // True on the first call only. Later calls reuse the editor and keep the wrap state last
    // chosen, without reading the setting again.
    if (m_edit.GetSafeHwnd() == nullptr) {
        CRect client;
        GetClientRect(&client);
        CRect ok;
        m_okButton.GetWindowRect(&ok);
        ScreenToClient(&ok);
        const CRect area(kEditMargin, kEditMargin, client.right - kEditMargin,
                         ok.top - kEditMargin);
        m_edit.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, area, this, 0);
        m_wrapRight = GetProfileInt(kClobViewerSection, kWrapKey, 0);
        ApplyWrap();
    }
    m_edit.UpdateWrapRows(TRUE, 0, 0);
    if (m_font != nullptr)
        m_edit.SetFontObject(m_font);
    // Built anew on each call, so a change to the grid's display options shows with the next
    // SetUp.
    DWORD options = EOPT_CTRLKEYS;
    if (g_option.GRID_SHOW_SPACE)
        options |= EOPT_SHOWSPACE;
    if (g_option.GRID_SHOW_2BYTE_SPACE)
        options |= EOPT_SHOWWIDESPACE;
    if (g_option.GRID_SHOW_TAB)
        options |= EOPT_SHOWTAB;
    if (g_option.GRID_SHOW_LINE_FEED)
        options |= EOPT_SHOWLINEFEED;
    m_edit.SetOptions(options);
    m_edit.RecalcAllViews(FALSE);
}

void CShowCLobDlg::ApplyWrap()
{
    if (m_edit.GetSafeHwnd() == nullptr)
        return;
    m_edit.SetWrapMode(m_wrapRight == 1 ? 1 : 0, 0, TRUE);
}

void CShowCLobDlg::Relayout()
{
    // A size message can arrive before OnCreateControls has made the buttons, and there is nothing
    // to place then.
    if (m_hWnd == nullptr || m_wrapCheck.GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CRect ok;
    m_okButton.GetWindowRect(&ok);
    CRect check;
    m_wrapCheck.GetWindowRect(&check);
    const int top = client.bottom - kButtonBottomGap - ok.Height();
    const int checkLeft = client.right - kCheckRightGap - check.Width();
    // OK is centred unless it would run into the check box. With a client width of 250, OK 80 wide
    // and the check box 120, checkLeft is 120 and the centred OK would span 85 to 165, so it moves
    // to 120 - 20 - 80 = 20. At a width of 400 it stays centred at 160.
    int okLeft = (client.Width() - ok.Width()) / 2;
    if (okLeft + ok.Width() > checkLeft)
        okLeft = checkLeft - kOkBeforeCheckGap - ok.Width();
    m_okButton.MoveWindow(okLeft, top, ok.Width(), ok.Height());
    m_wrapCheck.MoveWindow(checkLeft, top, check.Width(), check.Height());
    if (m_edit.GetSafeHwnd() != nullptr) {
        CRect edit;
        m_edit.GetWindowRect(&edit);
        ScreenToClient(&edit);
        // The editor keeps its top left corner, and its left edge serves as the margin on the
        // other sides. With top at 266 and a margin of 5 it ends at 261, the same edge SetUp gave
        // it.
        const int margin = edit.left;
        m_edit.MoveWindow(margin, edit.top, client.Width() - 2 * margin, top - margin - edit.top);
    }
    m_okButton.UpdateWindow();
    m_wrapCheck.UpdateWindow();
}

LRESULT CShowCLobDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOW_CLOB_ESCAPE:
        EndDialog(IDCANCEL);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_SHOW_CLOB_WRAP && HIWORD(wParam) == BN_CLICKED) {
            // Brings the check box into m_wrapRight first, as ApplyWrap reads the member and not
            // the control.
            UpdateData(TRUE);
            ApplyWrap();
            return 0;
        }
        if (LOWORD(wParam) == IDC_SHOW_CLOB_OK && HIWORD(wParam) == BN_CLICKED) {
            UpdateData(TRUE);
            // The setting is written only when it differs from the stored one. A change made
            // before Escape is not stored.
            if (m_wrapRight != GetProfileInt(kClobViewerSection, kWrapKey, 0))
                WriteProfileInt(kClobViewerSection, kWrapKey, m_wrapRight);
            EndDialog(IDOK);
            return 0;
        }
        break;
    case WM_SIZE: {
        // The base class handles the new size first, then the controls are placed in the resulting
        // client area.
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        Relayout();
        return result;
    }
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
