// The modal loop of CDialog: a nested Qt event loop that the dialog's own messages (and
// workers' messages to it) run in, ended by EndDialog.
#include "platform/ui/dialog.h"

#include "platform/base/message_box.h"
#include "platform/base/virtual_keys.h"
#include "platform/ui/font.h"

#include <QEventLoop>

#include <algorithm>

namespace {

// The platform's dialog base units: average character width and height of the dialog font.
CSize DialogBaseUnits(const CFont& font)
{
    TEXTMETRIC tm{};
    FillTextMetrics(font.GetQFont(), &tm);
    return CSize(std::max<LONG>(1, tm.tmAveCharWidth), std::max<LONG>(1, tm.tmHeight));
}

} // namespace

CFont* CDialog::GetFont() const
{
    return const_cast<CFont*>(&DefaultGuiFont());
}

void CDialog::MapDialogRect(RECT* rect) const
{
    CSize base = DialogBaseUnits(*GetFont());
    rect->left = rect->left * base.cx / 4;
    rect->right = rect->right * base.cx / 4;
    rect->top = rect->top * base.cy / 8;
    rect->bottom = rect->bottom * base.cy / 8;
}

INT_PTR CDialog::DoModal()
{
    DialogTemplate fallback;
    const DialogTemplate& t = m_template ? *m_template : fallback;
    CRect rect(t.x, t.y, t.x + t.cx, t.y + t.cy);
    MapDialogRect(&rect);
    m_ended = false;
    m_modalResult = 0;
    if (!CreateEx(t.exStyle, nullptr, t.title.c_str(), t.style & ~WS_VISIBLE, rect, nullptr, 0))
        return -1;
    HWND hwnd = m_hWnd;
    DispatchToWindow(this, WM_INITDIALOG, 0, 0);
    if (IsWindow(hwnd) && !m_ended) {
        ShowWindow(SW_SHOW);
        QEventLoop loop;
        m_loop = &loop;
        if (!m_ended)
            loop.exec();
        m_loop = nullptr;
    }
    if (IsWindow(hwnd))
        DestroyWindow();
    return m_modalResult;
}

void CDialog::EndDialog(int result)
{
    m_modalResult = result;
    m_ended = true;
    if (m_loop != nullptr)
        m_loop->quit();
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return 0;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            SendMessage(WM_COMMAND, wParam == VK_RETURN ? IDOK : IDCANCEL, 0);
            return 0;
        }
        break;
    case WM_CLOSE:
        SendMessage(WM_COMMAND, IDCANCEL, 0);
        return 0;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
