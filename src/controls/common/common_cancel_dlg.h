// CCommonCancelDlg: the small modal dialog that watches a suspended worker (file grep, grep
// over stored source): it resumes the worker once its window exists, shows one or two status
// lines and a progress bar, asks before cancelling, and closes only when the worker posts
// WM_CANCELDLG_DONE. The worker reaches it through its ProgressSink side, which hands every
// call to the UI thread as a WM_CANCELDLG_* message. Built on the caller's stack; the caller
// joins the worker before the dialog goes. Window side: UI thread only; sink side: the worker.
#pragma once

#include "oracle/oci_result.h" // CANCEL_FLAG_*, shared with the execution engine's dialog
#include "platform/base/progress_sink.h"
#include "platform/ui/dialog.h"
#include "platform/ui/dlg_controls.h"

class SuspendedThread;

// CancelDlgStyle bits
inline constexpr int CANCELDLG_STYLE_CANCEL = 1;
inline constexpr int CANCELDLG_STYLE_PROGRESS = 2;
inline constexpr int CANCELDLG_STYLE_LINE2 = 4;

inline constexpr UINT IDC_CANCELDLG_LINE1 = 110;
inline constexpr UINT IDC_CANCELDLG_LINE2 = 111;
inline constexpr UINT IDC_CANCELDLG_PROGRESS = 120;

class CCommonCancelDlg : public CDialog, public ProgressSink {
public:
    CCommonCancelDlg();

    // ProgressSink, called by the worker.
    void SetText(int line, const WCHAR* text) override;
    void FetchCount(long long rows) override;
    int GetState() override;
    void SetRange(int step, int upper) override;
    void SetPos(int pos) override;
    void Step() override;
    void Done(int result) override;

    DialogTemplate m_dlgTemplate;
    int m_style = 0;
    CStatic m_line1;
    CStatic m_line2;
    CButton m_cancelButton;
    CProgressCtrl m_progress;
    // Where the worker expects this dialog; written before the worker is resumed.
    ProgressSink** m_workerSlot = nullptr;
    SuspendedThread* m_workerThread = nullptr;
    int m_state = CANCEL_FLAG_RUN;
    int m_result = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    HWND m_sinkWindow = nullptr; // the window the worker's calls go to
    bool m_doneWhileAsking = false;
    bool m_asking = false;
};
