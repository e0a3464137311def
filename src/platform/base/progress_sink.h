// The one road from a worker to the dialog that waits for it: CCancelDlg and CCommonCancelDlg
// implement it over their WM_WORKER_* and WM_CANCELDLG_* messages, tests use a recorder. The
// worker thread calls it; an implementation hands each call to the UI thread. The worker keeps
// ownership of every text it passes; SetText returns only after the text was taken.
#pragma once

#include "platform/base/win_types.h"

inline constexpr UINT WM_WORKER_SETTEXT = 0x8065;
inline constexpr UINT WM_WORKER_FETCHCOUNT = 0x8067;

inline constexpr UINT WM_CANCELDLG_DONE = 0x8401;
inline constexpr UINT WM_CANCELDLG_SETTEXT = 0x8402;
inline constexpr UINT WM_CANCELDLG_GETSTATE = 0x8403;
inline constexpr UINT WM_CANCELDLG_SETRANGE = 0x8404;
inline constexpr UINT WM_CANCELDLG_SETPOS = 0x8405;
inline constexpr UINT WM_CANCELDLG_STEP = 0x8406;

// The state a worker polls: written by the UI thread, read by the worker.
inline constexpr int CANCEL_FLAG_RUN = 0;
inline constexpr int CANCEL_FLAG_CANCEL = 1;
inline constexpr int CANCEL_FLAG_PAUSE = 2;

class ProgressSink {
public:
    virtual ~ProgressSink() = default;

    // Status line (line 1) or second line (line 2); synchronous (WM_WORKER_SETTEXT with line
    // 1, WM_CANCELDLG_SETTEXT).
    virtual void SetText(int line, const WCHAR* text) = 0;
    // Rows fetched so far; posted (WM_WORKER_FETCHCOUNT).
    virtual void FetchCount(long long rows) = 0;
    // CANCEL_FLAG_RUN, _CANCEL or _PAUSE as the user left it (WM_CANCELDLG_GETSTATE).
    virtual int GetState() = 0;
    // Progress bar 0..upper advancing by step, its position, one step (WM_CANCELDLG_SETRANGE,
    // _SETPOS, _STEP).
    virtual void SetRange(int step, int upper) = 0;
    virtual void SetPos(int pos) = 0;
    virtual void Step() = 0;
    // The worker has finished with result; posted exactly once (WM_CANCELDLG_DONE).
    virtual void Done(int result) = 0;
};
