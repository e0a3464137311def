// CCancelDlg: the modal dialog under which the execution engine runs its worker. It resumes the
// worker once its window exists, stays invisible for its first 500 ms (a short run never flashes
// a window), then shows a progress line, a long-operation line and the elapsed time, asks before
// cancelling ("キャンセルしますか？"; the flag is CANCEL_FLAG_PAUSE while the question is open),
// serves the worker's view updates on the UI thread and ends when the worker posts
// WM_WORKER_DONE. Built on the caller's stack; the caller joins the worker before it goes.
// Window side: UI thread. ExecWorkerLink side: the worker; what needs no answer (queued view
// hints, query results handed over, status lines, fetch counts, the statement span) goes
// through a queue and shared counters that the window reads a few times a second, the rest is
// a message to the window.
// The pane switches and status texts of the run reach the views at most once per display frame
// (the last of them), and at the end; the windows paint at most once per frame meanwhile.
#pragma once

#include "document/exec_worker_link.h"
#include "document/latest_view_hints.h"
#include "document/worker_view_queue.h"
#include "oracle/oci_result.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"
#include "platform/ui/main_frame_hook.h"

#include <atomic>
#include <chrono>

class CPevraneDoc;
class SuspendedThread;

inline constexpr UINT IDC_CANCELDLG_STATUS0 = 1923;
inline constexpr UINT IDC_CANCELDLG_STATUS1 = 1925;
inline constexpr UINT IDC_CANCELDLG_STATUS2 = 1927;

class CCancelDlg : public CDialog,
                   public ExecWorkerLink,
                   public CMainFrameWatcher,
                   private WorkerViewQueue::Sink {
public:
    CCancelDlg();

    // Status line 0 (progress), 1 (long operation) or 2 (elapsed time); the same text again
    // changes nothing.
    void SetStatusText(const WCHAR* text, int line);
    const CString& GetStatusText(int line) const { return m_statusText[line]; }

    // ExecWorkerLink, called by the worker.
    void UpdateViews(LPARAM hint, void* object) override;
    void QueueViews(LPARAM hint, void* object) override;
    void StatementBegin() override;
    void StatementEnd() override;
    void EnableCancel(BOOL enable) override;
    int Logout(WCHAR* msg) override;
    int Login(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
              WCHAR* msg) override;
    int EditBindParams() override;
    CPevraneDoc* NewDocument(const WCHAR* title) override;
    void SetTargetDocument(CPevraneDoc* doc) override;
    void PutDocumentText(CPevraneDoc* doc, CEditData* text) override;
    void ResultReady(CPevraneDoc* doc, unsigned number) override;
    void GiveBackShownResult(CPevraneDoc* doc) override;
    void SetText(int line, const WCHAR* text) override;
    void FetchCount(long long rows) override;
    int GetState() override;
    void Done(int result) override;

    // The application's activation reaches the dialog as WM_ACTIVATEAPP, which brings a
    // minimised main window back with it.
    void OnMainFrameClick() override {}
    void OnMainFrameMoved() override {}
    void OnMainFrameActivateApp(BOOL active) override;

    SuspendedThread* m_workerThread = nullptr;
    oci_cancel_flag m_cancelFlag{CANCEL_FLAG_RUN};
    int m_result = 0;
    CPevraneDoc* m_targetDoc = nullptr;
    int m_showElapsed = 0;
    // Seconds of the current statement, -1 outside one; from the fifth, long operations are
    // polled through the secondary session.
    int m_stmtSeconds = -1;
    // The database time from which long operations count ("YYYY-MM-DD HH24:MI:SS"), empty
    // until the first poll of a statement.
    CString m_longOpsSince;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ShowCentred();
    void ShowElapsed();
    // WM_WORKER_BINDPARAMS: the editor runs modally; its time is not counted as the run's.
    int RunBindParamEditor();
    void OnElapsedTick();
    // The newest long operation of the main session since the statement's first poll, shown on
    // line 1; a failing query turns polling off until the next login.
    void PollLongOps();
    void ResetStatement(int seconds);
    // Everything the worker queued, and the statement span as the worker left it; before any
    // message of the worker is handled, so the views see the worker's order.
    void CatchUpWithWorker();
    void FollowStatementSpan();
    // A worker's hint (or batch) to the views, the pane switches and status texts held.
    void Deliver(LPARAM hint, void* object);
    void ShowHeldViews();
    void OnHint(LPARAM hint, void* object) override;
    void OnResult(CPevraneDoc* doc, unsigned number) override;
    void OnLine(int line, const WCHAR* text) override;
    void OnFetchCount(long long rows) override;
    void OnDrainBegin() override;
    void OnDrainEnd() override;

    DialogTemplate m_dlgTemplate;
    CStatic m_status[3];
    CButton m_cancelButton;
    HWND m_sinkWindow = nullptr;
    bool m_showPending = false;
    bool m_elapsedRunning = false;
    std::chrono::steady_clock::time_point m_start;
    CString m_statusText[3];
    bool m_asking = false;
    bool m_doneWhileAsking = false;
    WorkerViewQueue m_queue;
    LatestViewHints m_held;
    std::chrono::steady_clock::time_point m_lastHeldShown;
    bool m_drainRunning = false;
    bool m_pacing = false; // the windows paint once per display frame while the run lasts
    bool m_catchingUp = false;
    std::chrono::steady_clock::time_point m_lastCatchUp;
    // The worker's statement span: how many statements began, and whether one runs now.
    std::atomic<unsigned> m_statementsBegun{0};
    std::atomic<bool> m_inStatement{false};
    unsigned m_statementSeen = 0;
};
