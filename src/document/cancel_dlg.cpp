// The execution dialog: its lines and button, the timers (show after 500 ms, the clock every
// second, the worker's queue a few times a second), the cancel question, the WM_WORKER_*
// messages, and the worker's side that turns each call into a message or a queued entry.
#include "document/cancel_dlg.h"

#include "document/bind_param_editor_dlg.h"
#include "document/connection_service.h"
#include "document/document_service.h"
#include "document/pevrane_doc.h"
#include "document/table_export.h"
#include "document/view_hints.h"
#include "oracle/connection_state.h"
#include "oracle/oci_select.h"
#include "oracle/oci_sub_session.h"
#include "oracle/session_stats.h"
#include "oracle/sql_str_token.h"
#include "oracle/temp_dataset.h"
#include "platform/base/message_box.h"
#include "platform/base/suspended_thread.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/modal_block.h"
#include "platform/ui/paint_pacing.h"
#include "platform/ui/sys_command.h"
#include "platform/ui/win_app.h"
#include "settings/option_data.h"

namespace {

// The records of WM_WORKER_LOGOUT and WM_WORKER_LOGIN; they live on the worker's stack while
// it waits for the answer.
struct WorkerLogoutRequest {
    WCHAR* msg;
    // The worker sets this to 1 before sending, and it stays 1 when the window is gone and nobody
    // answers.
    int result;
};

// Packs the two pointers into one record so that they travel in wParam. It lives on the worker's
// stack until SendMessage returns.
struct WorkerPutTextRequest {
    CPevraneDoc* doc;
    CEditData* text;
};

// The arguments of ConnectionLogin and its answer. The pointers are the worker's own and stay
// usable because the worker is blocked while the UI thread reads them.
struct WorkerLoginRequest {
    const WCHAR* user;
    const WCHAR* password;
    const WCHAR* tns;
    int mode;
    WCHAR* msg;
    int result;
};

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT kShowDelayMs = 500;
constexpr UINT_PTR kElapsedTimer = 2;
constexpr UINT kElapsedTickMs = 1000;
// A big script runs thousands of statements a second: the views take their output in runs, at
// most as often as a person can read them (each run repaints the panes), sooner when the queue
// fills up.
constexpr UINT_PTR kDrainTimer = 3;
// The tick is shorter than the refresh interval so that a backlog is noticed early. Without one, a
// run of the queue starts about every seventh tick, as 7 * 15 = 105 ms is the first to pass 100.
constexpr UINT kDrainTickMs = 15;
constexpr auto kViewRefreshInterval = std::chrono::milliseconds(100);
// The held pane switches and status texts show at most once per display frame.
constexpr auto kDisplayFrame = std::chrono::milliseconds(16);
// Query results handed over and not yet shown, beyond which the worker waits for the views.
constexpr size_t kMaxWaitingResults = 256;
// A statement's first seconds show no long operation.
constexpr int kQuietSeconds = 4;
// The time format yields 19 characters, which fit with their terminator.
constexpr int kLongOpsSinceUnits = 32;
// Must stay the same as the format inside kLongOpsQuery, where to_date reads back the text made
// with this one.
constexpr const WCHAR* kLongOpsTimeFormat = u"YYYY-MM-DD HH24:MI:SS";
// The newest operation comes first, and PollLongOps shows only that row. The totalwork condition
// also keeps the division from meeting zero. With sofar 21 and totalwork 50 the text ends in
// "(42.0%)".
constexpr const WCHAR* kLongOpsQuery =
    u"select sl.opname || ':' || sl.target || '(' ||  \n\t\tto_char((sl.sofar / sl.totalwork) "
    u"* 100, 'FM990.0') || '%)' \nfrom v$session_longops sl \nwhere sl.last_update_time > "
    u"to_date(:X1, 'YYYY-MM-DD HH24:MI:SS') \nand sl.sid = :X0 \nand sl.totalwork > 0 \norder "
    u"by sl.last_update_time desc \n";

// The layout in dialog units: the dialog, then each line and the button as x, y, cx, cy.
constexpr short kCancelDialogWidth = 226;
constexpr short kCancelDialogHeight = 77;
// The third line is the clock; its right edge, 157 + 62 = 219, matches that of the two lines above
// it, 7 + 212.
constexpr RECT kLineRects[3] = {
    {7, 17, 7 + 212, 17 + 11}, {7, 35, 7 + 212, 35 + 11}, {157, 49, 157 + 62, 49 + 11}};
constexpr RECT kButtonRect = {87, 56, 87 + 50, 56 + 14};
constexpr UINT kLineIds[3] = {IDC_CANCELDLG_STATUS0, IDC_CANCELDLG_STATUS1, IDC_CANCELDLG_STATUS2};

} // namespace

CCancelDlg::CCancelDlg()
{
    m_dlgTemplate.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    m_dlgTemplate.cx = kCancelDialogWidth;
    m_dlgTemplate.cy = kCancelDialogHeight;
    m_dlgTemplate.title = u"実行中";
    m_template = &m_dlgTemplate;
    // It waits for its worker, not for a person: tests answer only its question.
    m_askModalAnswerer = false;
    // DoModal leaves the window hidden; ShowCentred shows it once the show timer fires, so a run
    // shorter than the delay ends without a dialog appearing.
    m_showWhenModal = false;
}

BOOL CCancelDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int line = 0; line < 3; ++line) {
        CRect rect(kLineRects[line]);
        MapDialogRect(&rect);
        // A text set before the window existed was kept in m_statusText and appears from the
        // start.
        m_status[line].Create(m_statusText[line], WS_VISIBLE, rect, this, kLineIds[line]);
        m_status[line].SetFont(GetFont());
    }
    CRect button(kButtonRect);
    MapDialogRect(&button);
    m_cancelButton.Create(u"キャンセル", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, button, this, IDCANCEL);
    m_cancelButton.SetFont(GetFont());
    // If no timer can be had, nothing would show the dialog later, so it is shown at once.
    m_showPending = SetTimer(kShowTimer, kShowDelayMs) != 0;
    if (!m_showPending)
        ShowCentred();
    // The worker's calls go to this handle, so it has to be set before the thread is resumed
    // below.
    m_sinkWindow = m_hWnd;
    m_drainRunning = SetTimer(kDrainTimer, kDrainTickMs) != 0;
    BeginPaintPacing();
    // Remembered so that OnDestroy ends the pacing only if it was begun.
    m_pacing = true;
    MainFrameHookAdd(this);
    // Set before the worker runs, because GetState hands it this flag.
    m_cancelFlag = CANCEL_FLAG_RUN;
    // The window is known before the worker runs: resuming is the worker's start gate.
    if (m_workerThread != nullptr)
        m_workerThread->Resume();
    if (m_showElapsed == 1) {
        m_elapsedRunning = SetTimer(kElapsedTimer, kElapsedTickMs) != 0;
        // The clock goes on while the cancel question is open.
        KeepTimerUnderModal(this, kElapsedTimer);
        m_start = std::chrono::steady_clock::now();
        SetStatusText(u"経過時間 00:00", 2);
    }
    return TRUE;
}

void CCancelDlg::ShowCentred()
{
    CRect own;
    GetWindowRect(&own);
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->GetSafeHwnd() != nullptr) {
        CRect area;
        main->GetWindowRect(&area);
        SetWindowPos(nullptr, area.left + area.Width() / 2 - own.Width() / 2,
                     area.top + area.Height() / 2 - own.Height() / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(SW_SHOW);
}

// Minutes are not folded into hours: 61,500 ms shows as 01:01 and 3,661,000 ms as 61:01.
void CCancelDlg::ShowElapsed()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - m_start)
                        .count();
    CString text;
    text.Format(u"経過時間 %.2d:%.2d", static_cast<int>(ms / 60000),
                static_cast<int>(ms % 60000 / 1000));
    SetStatusText(text, 2);
}

void CCancelDlg::OnTimer(UINT_PTR id)
{
    // The timer is used once. m_showPending also turns away a WM_TIMER that was already in the
    // queue when the timer was killed.
    if (id == kShowTimer && m_showPending) {
        KillTimer(kShowTimer);
        m_showPending = false;
        ShowCentred();
    } else if (id == kElapsedTimer) {
        OnElapsedTick();
    } else if (id == kDrainTimer) {
        // A filling queue is drained without waiting for the refresh interval, since the worker
        // can produce faster than the views repaint.
        if (m_queue.Backlogged() ||
            std::chrono::steady_clock::now() - m_lastCatchUp >= kViewRefreshInterval)
            CatchUpWithWorker();
        // Done on every drain tick, even when the queue was left alone, so a held pane switch or
        // status does not wait for the next run.
        ShowHeldViews();
    }
    CDialog::OnTimer(id);
}

void CCancelDlg::OnElapsedTick()
{
    // Brings m_stmtSeconds in line with the statement running now, before it is tested and counted
    // below.
    CatchUpWithWorker();
    if (m_elapsedRunning)
        ShowElapsed();
    // -1 stands for no statement running; see FollowStatementSpan.
    if (m_stmtSeconds < 0)
        return;
    // Counts ticks of the one-second timer. The test below asks for more than 4, so the first poll
    // comes on the fifth tick of a statement.
    ++m_stmtSeconds;
    if (g_option.PRINT_SESSION_LONGOPS != 0 && g_longops_enabled == 1 &&
        m_stmtSeconds > kQuietSeconds)
        PollLongOps();
}

// Works in two steps on the secondary session: the first poll of a statement fetches the server's
// time as a lower bound, then each poll asks for operations updated after it. Using the server's
// clock keeps a difference from the local one out of the comparison.
void CCancelDlg::PollLongOps()
{
    oci_sub_session* sub = g_sub_session;
    if (sub == nullptr)
        return;
    WCHAR msg[OCI_MSG_LEN + 1] = {};
    // The UI thread never waits for another thread's login: a busy session is tried next tick.
    if (m_longOpsSince.IsEmpty()) {
        if (oci_sub_session_try_login(sub) != ORARC_OK)
            return;
        WCHAR since[kLongOpsSinceUnits] = {};
        const int rc =
            oci_get_sysdate_str(sub->session, since, kLongOpsSinceUnits, kLongOpsTimeFormat, msg);
        // Released before rc is looked at, so the failure path gives the session back too.
        oci_sub_session_release(sub);
        if (rc != ORARC_OK)
            return;
        m_longOpsSince = since;
    }
    const int login = oci_sub_session_try_login(sub);
    // Someone else is using the session: the line keeps its text and the next tick tries again.
    if (login == ORARC_BUSY)
        return;
    if (login != ORARC_OK) {
        // Any other failure stops the polling, because OnElapsedTick requires this to be 1. The
        // line is cleared so that no old progress stays on it.
        g_longops_enabled = 0;
        SetStatusText(u"", 1);
        return;
    }
    TempDataset rows = make_temp_dataset();
    int sid = g_session_sid;
    int rc = ORARC_NO_MEMORY;
    if (rows)
        rc = oci_select(sub->session, rows.get(), kLongOpsQuery, 1, msg, u"IS", &sid,
                        m_longOpsSince.GetString());
    oci_sub_session_release(sub);
    if (rc != ORARC_OK) {
        g_longops_enabled = 0;
        SetStatusText(u"", 1);
        return;
    }
    SetStatusText(rows->row_cnt > 0 ? oci_get_data(rows.get(), 0, 0) : u"", 1);
}

// Takes 0 when a statement starts and -1 when none runs. Emptying m_longOpsSince makes the next
// poll fetch a new lower bound, so operations of the previous statement are not shown.
void CCancelDlg::ResetStatement(int seconds)
{
    m_stmtSeconds = seconds;
    m_longOpsSince.Empty();
    SetStatusText(u"", 1);
}

void CCancelDlg::CatchUpWithWorker()
{
    // A hint's handler may pump messages; the outer run finishes the work.
    if (m_catchingUp)
        return;
    m_catchingUp = true;
    // Stamped before the drain, so the refresh interval runs from the start of one run to the
    // start of the next.
    m_lastCatchUp = std::chrono::steady_clock::now();
    m_queue.Drain(*this);
    FollowStatementSpan();
    m_catchingUp = false;
}

void CCancelDlg::FollowStatementSpan()
{
    // The flag alone cannot tell one long statement from two short ones when an end and a begin
    // fall between two looks. The count can: if 3 was seen and it is now 4, the seconds restart at
    // 0.
    const bool running = m_inStatement.load(std::memory_order_acquire);
    const unsigned begun = m_statementsBegun.load(std::memory_order_acquire);
    if (running && begun != m_statementSeen)
        ResetStatement(0);
    else if (!running && m_stmtSeconds >= 0)
        ResetStatement(-1);
    m_statementSeen = begun;
}

// Queued and sent hints both end up here, so they follow the same rules about what is held back. A
// batch is unpacked and each of its hints is treated as if it had come alone.
void CCancelDlg::Deliver(LPARAM hint, void* object)
{
    if (hint == HINT_BATCH) {
        for (const auto* pair = static_cast<const ViewHint*>(object);
             pair != nullptr && pair->hint != HINT_BATCH_END; ++pair)
            Deliver(pair->hint, pair->object);
        return;
    }
    if (m_held.Hold(hint, object))
        return;
    // Only a worker that waits sends what the held hints may matter to.
    if (!LatestViewHints::PassesHeld(hint))
        ShowHeldViews();
    else if (LatestViewHints::WritesStatus(hint))
        m_held.ShowStatus(m_targetDoc);
    DispatchViewHint(m_targetDoc, hint, object);
}

void CCancelDlg::ShowHeldViews()
{
    m_held.Show(m_targetDoc);
    // WM_WORKER_UPDATEVIEWS compares against this to show held hints at most once per display
    // frame.
    m_lastHeldShown = std::chrono::steady_clock::now();
}

void CCancelDlg::OnHint(LPARAM hint, void* object)
{
    Deliver(hint, object);
}

void CCancelDlg::OnResult(CPevraneDoc* doc, unsigned number)
{
    doc->TakeQueryResult(number);
}

void CCancelDlg::OnDrainBegin()
{
    // The hold and its release enclose one run of the queue. Both go straight to the document,
    // past m_held, so they are not delayed themselves.
    DispatchViewHint(m_targetDoc, HINT_OUTPUT_HOLD, nullptr);
}

void CCancelDlg::OnDrainEnd()
{
    DispatchViewHint(m_targetDoc, HINT_OUTPUT_RELEASE, nullptr);
}

void CCancelDlg::OnLine(int line, const WCHAR* text)
{
    SetStatusText(text, line);
}

void CCancelDlg::OnFetchCount(long long rows)
{
    // While the dialog is still hidden the count is skipped; a later one fills the line once the
    // window is up.
    if (m_showPending)
        return;
    CString text;
    text.Format(u"検索結果転送中(%d)", static_cast<int>(rows));
    SetStatusText(text, 0);
}

void CCancelDlg::OnDestroy()
{
    if (m_showPending)
        KillTimer(kShowTimer);
    if (m_elapsedRunning)
        KillTimer(kElapsedTimer);
    if (m_drainRunning)
        KillTimer(kDrainTimer);
    m_showPending = false;
    m_elapsedRunning = false;
    m_drainRunning = false;
    m_queue.Close();
    // No timer is left to do it later, so whatever is still held goes to the views now.
    ShowHeldViews();
    if (m_pacing)
        EndPaintPacing();
    m_pacing = false;
    MainFrameHookRemove(this);
    CDialog::OnDestroy();
}

void CCancelDlg::SetStatusText(const WCHAR* text, int line)
{
    // An unchanged text is not set again, which spares a repaint. A line outside 0 to 2 is
    // ignored.
    if (line < 0 || line > 2 || m_statusText[line] == CString(text))
        return;
    m_statusText[line] = text;
    if (m_status[line].GetSafeHwnd() != nullptr)
        m_status[line].SetWindowText(text);
}

// Empty on purpose of the run: the base class would close the dialog on Enter while the worker
// still uses it.
void CCancelDlg::OnOK()
{
}

void CCancelDlg::OnCancel()
{
    // Escape and the close box come here as well, so a disabled button has to be checked for. It
    // is disabled after a confirmed cancel or by EnableCancel.
    if (m_asking || !m_cancelButton.IsWindowEnabled())
        return;
    // The worker reads this through GetState and can tell an open question from a decision.
    m_cancelFlag = CANCEL_FLAG_PAUSE;
    m_asking = true;
    const int answer =
        MessageBox(m_hWnd, u"キャンセルしますか？", u"確認", MB_OKCANCEL | MB_ICONQUESTION);
    m_asking = false;
    if (answer == IDOK) {
        // The dialog stays open after a confirmed cancel; it closes when the worker reports
        // WM_WORKER_DONE.
        m_cancelFlag = CANCEL_FLAG_CANCEL;
        m_cancelButton.EnableWindow(FALSE);
    } else {
        m_cancelFlag = CANCEL_FLAG_RUN;
    }
    // The worker finished while the question was open: the run's result stands.
    if (m_doneWhileAsking)
        EndDialog(IDCANCEL);
}

// Handles a worker message in two passes: the first brings the views up to date, the second acts
// on the message. Entries the worker queued before it sent the message are therefore shown first,
// which keeps the worker's order.
LRESULT CCancelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_WORKER_DONE:
    case WM_WORKER_ENABLECANCEL:
    case WM_WORKER_UPDATEVIEWS:
    case WM_WORKER_LOGOUT:
    case WM_WORKER_LOGIN:
    case WM_WORKER_BINDPARAMS:
        CatchUpWithWorker();
        // Whatever the worker asks now sees the views as the run left them.
        if (message != WM_WORKER_UPDATEVIEWS)
            ShowHeldViews();
        break;
    case WM_WORKER_NEWDOC:
    case WM_WORKER_SETDOC:
    case WM_WORKER_PUTDOCTEXT:
        // Held hints belong to the current m_targetDoc. Shown after WM_WORKER_SETDOC they would
        // reach the wrong document.
        ShowHeldViews();
        break;
    case WM_WORKER_GIVEBACKRESULT:
        // The result the grid shows is the last one the worker handed over.
        CatchUpWithWorker();
        break;
    default:
        break;
    }
    switch (message) {
    case WM_WORKER_DONE:
        m_result = static_cast<int>(wParam);
        // Ending the dialog now would pull it from under the open question, so OnCancel ends it
        // once the question is answered.
        if (m_asking)
            m_doneWhileAsking = true;
        else
            EndDialog(IDOK);
        return 0;
    case WM_WORKER_ENABLECANCEL:
        m_cancelButton.EnableWindow(wParam != 0);
        return 0;
    case WM_WORKER_UPDATEVIEWS:
        // The object may live on the worker's stack; it is valid here because the worker waits in
        // SendMessage.
        Deliver(static_cast<LPARAM>(wParam), reinterpret_cast<void*>(lParam));
        if (std::chrono::steady_clock::now() - m_lastHeldShown >= kDisplayFrame)
            ShowHeldViews();
        return 0;
    case WM_WORKER_LOGOUT: {
        auto* request = reinterpret_cast<WorkerLogoutRequest*>(wParam);
        request->result = ConnectionLogout(request->msg);
        return 0;
    }
    case WM_WORKER_LOGIN: {
        auto* request = reinterpret_cast<WorkerLoginRequest*>(wParam);
        request->result = ConnectionLogin(request->user, request->password, request->tns,
                                          request->mode, request->msg);
        return 0;
    }
    case WM_WORKER_BINDPARAMS:
        *reinterpret_cast<int*>(wParam) = RunBindParamEditor();
        return 0;
    case WM_WORKER_NEWDOC:
        *reinterpret_cast<CPevraneDoc**>(lParam) =
            NewSqlDocument(reinterpret_cast<const WCHAR*>(wParam));
        return 0;
    case WM_WORKER_SETDOC:
        m_targetDoc = reinterpret_cast<CPevraneDoc*>(wParam);
        return 0;
    case WM_WORKER_PUTDOCTEXT: {
        auto* request = reinterpret_cast<WorkerPutTextRequest*>(wParam);
        // The document's text is changed on the UI thread while the worker waits.
        PutExportText(&request->doc->m_sqlText, request->text);
        return 0;
    }
    case WM_WORKER_GIVEBACKRESULT:
        reinterpret_cast<CPevraneDoc*>(wParam)->GiveBackShownResult();
        return 0;
    case WM_ACTIVATEAPP:
        // Coming back to the program restores a minimised main window.
        if (CWnd* main = AfxGetMainWnd(); wParam != 0 && main != nullptr && main->IsIconic())
            main->ShowWindow(SW_RESTORE);
        return CDialog::WindowProc(message, wParam, lParam);
    case WM_SYSCOMMAND:
        // The dialog stays in view: minimising it minimises the program's main window.
        if (CWnd* main = AfxGetMainWnd(); wParam == SC_MINIMIZE && main != nullptr) {
            main->ShowWindow(SW_MINIMIZE);
            ShowWindow(SW_RESTORE);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CCancelDlg::OnMainFrameActivateApp(BOOL active)
{
    // Sent through the dialog's own WindowProc, so a notice from the main frame and one from the
    // system are treated alike.
    SendMessage(WM_ACTIVATEAPP, static_cast<WPARAM>(active), 0);
}

// Returns only when the UI thread has handled the hint, so object need not live any longer than
// the call.
void CCancelDlg::UpdateViews(LPARAM hint, void* object)
{
    ::SendMessage(m_sinkWindow, WM_WORKER_UPDATEVIEWS, static_cast<WPARAM>(hint),
                  reinterpret_cast<LPARAM>(object));
}

void CCancelDlg::QueueViews(LPARAM hint, void* object)
{
    // A hint the queue does not take is sent instead, and the worker then waits for it.
    if (!m_queue.PushHint(hint, object))
        UpdateViews(hint, object);
}

int CCancelDlg::RunBindParamEditor()
{
    const auto opened = std::chrono::steady_clock::now();
    if (m_elapsedRunning)
        KillTimer(kElapsedTimer);
    const WCHAR* statement =
        m_targetDoc != nullptr ? m_targetDoc->m_sqlBuffer.GetFirstToken() : nullptr;
    // 0 means the values were accepted, 1 means Cancel or no document to edit.
    int result = 1;
    if (m_targetDoc != nullptr) {
        CBindParamEditorDlg editor(&g_sql_token, statement, &m_targetDoc->m_bindVars,
                                   &m_targetDoc->m_bindValues);
        result = editor.DoModal() == IDOK ? 0 : 1;
    }
    if (m_elapsedRunning) {
        // Moving the start forward takes the editing time off the clock: opened at 00:05 and
        // closed 20 seconds later, it goes on from 00:05.
        m_start += std::chrono::steady_clock::now() - opened;
        m_elapsedRunning = SetTimer(kElapsedTimer, kElapsedTickMs) != 0;
        KeepTimerUnderModal(this, kElapsedTimer);
    }
    return result;
}

int CCancelDlg::Logout(WCHAR* msg)
{
    WorkerLogoutRequest request{msg, 1};
    ::SendMessage(m_sinkWindow, WM_WORKER_LOGOUT, reinterpret_cast<WPARAM>(&request), 0);
    return request.result;
}

int CCancelDlg::Login(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
                      WCHAR* msg)
{
    WorkerLoginRequest request{user, password, tns, mode, msg, 1};
    ::SendMessage(m_sinkWindow, WM_WORKER_LOGIN, reinterpret_cast<WPARAM>(&request), 0);
    return request.result;
}

int CCancelDlg::EditBindParams()
{
    // The answer comes back through the record: a window gone before it answers is a Cancel.
    int result = 1;
    ::SendMessage(m_sinkWindow, WM_WORKER_BINDPARAMS, reinterpret_cast<WPARAM>(&result), 0);
    return result;
}

CPevraneDoc* CCancelDlg::NewDocument(const WCHAR* title)
{
    // A window gone before it answers leaves no document.
    CPevraneDoc* doc = nullptr;
    ::SendMessage(m_sinkWindow, WM_WORKER_NEWDOC, reinterpret_cast<WPARAM>(title),
                  reinterpret_cast<LPARAM>(&doc));
    return doc;
}

void CCancelDlg::SetTargetDocument(CPevraneDoc* doc)
{
    ::SendMessage(m_sinkWindow, WM_WORKER_SETDOC, reinterpret_cast<WPARAM>(doc), 0);
}

void CCancelDlg::PutDocumentText(CPevraneDoc* doc, CEditData* text)
{
    WorkerPutTextRequest request{doc, text};
    ::SendMessage(m_sinkWindow, WM_WORKER_PUTDOCTEXT, reinterpret_cast<WPARAM>(&request), 0);
}

void CCancelDlg::ResultReady(CPevraneDoc* doc, unsigned number)
{
    // A worker far ahead of the views waits for them rather than keep every result it made.
    if (doc->m_results.Waiting() > kMaxWaitingResults) {
        // An empty batch changes nothing itself, but sending it makes WindowProc drain the queue
        // first, and the worker is held until that is done.
        static const ViewHint nothing[] = {{HINT_BATCH_END, nullptr}};
        UpdateViews(HINT_BATCH, const_cast<ViewHint*>(nothing));
    }
    m_queue.PushResult(doc, number);
}

void CCancelDlg::GiveBackShownResult(CPevraneDoc* doc)
{
    ::SendMessage(m_sinkWindow, WM_WORKER_GIVEBACKRESULT, reinterpret_cast<WPARAM>(doc), 0);
}

void CCancelDlg::StatementBegin()
{
    // The flag is set before the count is raised. A look between the two sees the old count and
    // leaves the reset to the next look.
    m_inStatement.store(true, std::memory_order_release);
    m_statementsBegun.fetch_add(1, std::memory_order_acq_rel);
}

void CCancelDlg::StatementEnd()
{
    m_inStatement.store(false, std::memory_order_release);
}

void CCancelDlg::EnableCancel(BOOL enable)
{
    ::SendMessage(m_sinkWindow, WM_WORKER_ENABLECANCEL, static_cast<WPARAM>(enable), 0);
}

void CCancelDlg::SetText(int line, const WCHAR* text)
{
    // Callers number the lines from 1, while m_statusText starts at 0: SetText(1, ...) fills the
    // top line.
    m_queue.PushLine(line - 1, text);
}

void CCancelDlg::FetchCount(long long rows)
{
    m_queue.PushFetchCount(rows);
}

int CCancelDlg::GetState()
{
    return m_cancelFlag;
}

// Posted, not sent, so the worker can finish without waiting for the UI thread, which may be
// inside the cancel question.
void CCancelDlg::Done(int result)
{
    ::PostMessage(m_sinkWindow, WM_WORKER_DONE, static_cast<WPARAM>(result), 0);
}
