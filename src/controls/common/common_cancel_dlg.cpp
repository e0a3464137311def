// The common cancel dialog: its controls, the WM_CANCELDLG_* messages, the cancel question,
// and the worker's side that turns each sink call into one of those messages.
#include "controls/common/common_cancel_dlg.h"

#include "platform/base/message_box.h"
#include "platform/base/suspended_thread.h"
#include "platform/ui/message_queue.h"

namespace {

// A worker thread reports through the sink methods, which turn into messages to m_sinkWindow;
// WindowProc updates the controls or answers with m_state. OnInitDialog creates the controls
// m_style asks for and then resumes the worker. OnCancel takes m_state through pause to cancel or
// run, and the worker learns of it by calling GetState. Cancelling does not close the dialog: it
// ends on Done's message, or after an open question is answered if that message came meanwhile.
constexpr short kDialogWidth = 220;
constexpr short kDialogHeight = 70;
// Used in client coordinates, unlike the two sizes above, which go into the dialog template.
constexpr int kMargin = 10;
constexpr int kButtonHalfWidth = 40;

} // namespace

CCommonCancelDlg::CCommonCancelDlg()
{
    m_dlgTemplate.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
    m_dlgTemplate.cx = kDialogWidth;
    m_dlgTemplate.cy = kDialogHeight;
    m_dlgTemplate.title = u"実行中";
    m_template = &m_dlgTemplate;
    // It waits for its worker, not for a person: tests answer only its question.
    m_askModalAnswerer = false;
}

BOOL CCommonCancelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect client;
    GetClientRect(&client);
    const int right = client.Width() - kMargin;
    m_line1.Create(u"msg", WS_VISIBLE, CRect(kMargin, 10, right, 30), this, IDC_CANCELDLG_LINE1);
    m_line1.SetFont(GetFont());
    if (m_style & CANCELDLG_STYLE_PROGRESS) {
        m_progress.Create(WS_VISIBLE | PBS_SMOOTH, CRect(kMargin, 40, right, 50), this,
                          IDC_CANCELDLG_PROGRESS);
        m_progress.SetFont(GetFont());
    }
    if (m_style & CANCELDLG_STYLE_LINE2) {
        m_line2.Create(u"", WS_VISIBLE, CRect(kMargin, 40, right, 60), this, IDC_CANCELDLG_LINE2);
        m_line2.SetFont(GetFont());
    }
    if (m_style & CANCELDLG_STYLE_CANCEL) {
        const int middle = client.Width() / 2;
        m_cancelButton.Create(u"キャンセル", WS_VISIBLE | BS_PUSHBUTTON,
                              CRect(middle - kButtonHalfWidth, client.bottom - 30,
                                    middle + kButtonHalfWidth, client.bottom - 10),
                              this, IDCANCEL);
        m_cancelButton.SetFont(GetFont());
    }
    // The sink methods send to this handle, so it must be set, and the controls created, before
    // the worker is resumed below.
    m_sinkWindow = m_hWnd;
    if (m_workerSlot != nullptr)
        *m_workerSlot = this;
    m_state = CANCEL_FLAG_RUN;
    // The slot is filled before the worker runs: resuming is the worker's start gate.
    if (m_workerThread != nullptr)
        m_workerThread->Resume();
    return TRUE;
}

// Left empty so that Enter does not close the dialog under a running worker.
void CCommonCancelDlg::OnOK()
{
}

// Does nothing without the cancel style, or while a question is already open.
void CCommonCancelDlg::OnCancel()
{
    if (!(m_style & CANCELDLG_STYLE_CANCEL) || m_asking)
        return;
    const int before = m_state;
    // Set before the box opens, because worker messages are still handled while it is up; GetState
    // then reports the pause.
    m_state = CANCEL_FLAG_PAUSE;
    m_asking = true;
    int answer = MessageBox(m_hWnd, u"キャンセルしますか", u"確認", MB_YESNO | MB_ICONQUESTION);
    m_asking = false;
    if (m_doneWhileAsking) {
        // The worker has already finished: the answer no longer matters.
        m_state = before;
        EndDialog(IDOK);
        return;
    }
    m_state = answer == IDYES ? CANCEL_FLAG_CANCEL : CANCEL_FLAG_RUN;
}

LRESULT CCommonCancelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CANCELDLG_DONE:
        m_result = static_cast<int>(wParam);
        // The dialog is not ended beneath its own question; OnCancel finds the flag once the box
        // closes and ends it there.
        if (m_asking)
            m_doneWhileAsking = true;
        else
            EndDialog(IDOK);
        return 1;
    case WM_CANCELDLG_SETTEXT: {
        const auto* text = reinterpret_cast<const WCHAR*>(lParam);
        // Other line numbers change nothing but are still answered with 1.
        if (wParam == 1 || wParam == 2) {
            CStatic& line = wParam == 1 ? m_line1 : m_line2;
            line.SetWindowText(text);
            line.Invalidate();
        }
        return 1;
    }
    case WM_CANCELDLG_GETSTATE:
        return m_state;
    case WM_CANCELDLG_SETRANGE:
        // wParam carries the step and lParam the upper bound, matching SetRange's send.
        m_progress.SetRange32(0, static_cast<int>(lParam));
        m_progress.SetPos(0);
        m_progress.SetStep(static_cast<int>(wParam));
        return 1;
    case WM_CANCELDLG_SETPOS:
        m_progress.SetPos(static_cast<int>(wParam));
        return 1;
    case WM_CANCELDLG_STEP:
        m_progress.StepIt();
        return 1;
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

// Sent, not posted: the call returns after the dialog has handled the message, so text need only
// live as long as the call.
void CCommonCancelDlg::SetText(int line, const WCHAR* text)
{
    ::SendMessage(m_sinkWindow, WM_CANCELDLG_SETTEXT, static_cast<WPARAM>(line),
                  reinterpret_cast<LPARAM>(text));
}

void CCommonCancelDlg::FetchCount(long long)
{
}

// Blocks until the dialog's thread answers, so that thread must not wait for the worker without
// handling messages.
int CCommonCancelDlg::GetState()
{
    return static_cast<int>(::SendMessage(m_sinkWindow, WM_CANCELDLG_GETSTATE, 0, 0));
}

void CCommonCancelDlg::SetRange(int step, int upper)
{
    ::SendMessage(m_sinkWindow, WM_CANCELDLG_SETRANGE, static_cast<WPARAM>(step),
                  static_cast<LPARAM>(upper));
}

void CCommonCancelDlg::SetPos(int pos)
{
    ::SendMessage(m_sinkWindow, WM_CANCELDLG_SETPOS, static_cast<WPARAM>(pos), 0);
}

void CCommonCancelDlg::Step()
{
    ::SendMessage(m_sinkWindow, WM_CANCELDLG_STEP, 0, 0);
}

// Posted, unlike the other calls, so the worker can finish without waiting for the dialog to
// handle it. It should be the worker's last call, since the window may be gone afterwards.
void CCommonCancelDlg::Done(int result)
{
    ::PostMessage(m_sinkWindow, WM_CANCELDLG_DONE, static_cast<WPARAM>(result), 0);
}
