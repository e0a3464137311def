// The execution worker's side of its protocol with the UI thread: what the statement loop asks
// of the cancel dialog that watches it (view updates, status lines, the statement span, the
// cancel button, the end of the run), each call synchronous unless said otherwise. CCancelDlg
// implements it over the WM_WORKER_* messages and a queue; tests run the engine with a recorder
// and no windows. Texts and hint arrays passed in belong to the worker and live only during the
// call.
#pragma once

#include "platform/base/progress_sink.h"

class CEditData;
class CPevraneDoc;

inline constexpr UINT WM_WORKER_DONE = 0x8064;
inline constexpr UINT WM_WORKER_ENABLECANCEL = 0x8066;
inline constexpr UINT WM_WORKER_LOGOUT = 0x9389;
inline constexpr UINT WM_WORKER_LOGIN = 0x938A;
inline constexpr UINT WM_WORKER_UPDATEVIEWS = 0xA008;
inline constexpr UINT WM_WORKER_BINDPARAMS = 0xA009;
inline constexpr UINT WM_WORKER_NEWDOC = 0xA00A;
inline constexpr UINT WM_WORKER_SETDOC = 0xA00B;
inline constexpr UINT WM_WORKER_PUTDOCTEXT = 0xA00C;
inline constexpr UINT WM_WORKER_GIVEBACKRESULT = 0xA00D;

// Lines of the dialog's status: the progress text and the long-operation line. ProgressSink's
// lines 1 and 2 are these two.
inline constexpr int WORKER_LINE_PROGRESS = 0;
inline constexpr int WORKER_LINE_LONGOPS = 1;

class ExecWorkerLink : public ProgressSink {
public:
    // One hint, or a HINT_BATCH array, dispatched to the target document's views
    // (WM_WORKER_UPDATEVIEWS).
    virtual void UpdateViews(LPARAM hint, void* object) = 0;
    // The same without waiting for the views, for what only adds to the result text, the status
    // bar or the grid's message: the views see it later, but before anything sent after it. The
    // worker must not touch what those views read (the result text, its file) until its next
    // synchronous call. A link that cannot queue updates at once.
    virtual void QueueViews(LPARAM hint, void* object) { UpdateViews(hint, object); }
    // The query result doc->m_results published as number is what the grid shows from the
    // next grid result on: the document takes it before the views see anything sent after
    // this. Needs no answer. A link whose views live on the worker's own thread lets the
    // document take it at once.
    virtual void ResultReady(CPevraneDoc* doc, unsigned number);
    // The grid shows an empty result and the one it showed goes back to doc->m_results to be
    // freed: before a query fills while a large result is shown. Waits for the views.
    virtual void GiveBackShownResult(CPevraneDoc* doc);
    // The span of one statement's database call: the dialog counts its seconds and polls its
    // long operation only inside it. Needs no answer.
    virtual void StatementBegin() = 0;
    virtual void StatementEnd() = 0;
    // WM_WORKER_ENABLECANCEL.
    virtual void EnableCancel(BOOL enable) = 0;
    // WM_WORKER_LOGOUT and WM_WORKER_LOGIN: the main session's logout and login, run where the
    // connection state lives; 0, or 1 with the reason in msg.
    virtual int Logout(WCHAR* msg) = 0;
    virtual int Login(const WCHAR* user, const WCHAR* password, const WCHAR* tns, int mode,
                      WCHAR* msg) = 0;
    // WM_WORKER_BINDPARAMS: the bind-variable editor over the running statement; 0 after OK
    // (the document's m_bindValues hold the values), 1 otherwise.
    virtual int EditBindParams() = 0;

    // WM_WORKER_NEWDOC: a new document with that title, shown in its window; null when none
    // could be made (or no application makes documents).
    virtual CPevraneDoc* NewDocument(const WCHAR*) { return nullptr; }
    // WM_WORKER_SETDOC: later view updates of the run go to doc.
    virtual void SetTargetDocument(CPevraneDoc*) {}
    // WM_WORKER_PUTDOCTEXT: text the worker made aside goes into doc's SQL text at its caret,
    // where the UI thread, which paints that text, puts it (PutExportText).
    virtual void PutDocumentText(CPevraneDoc* doc, CEditData* text);

    // The execution dialog shows no progress bar.
    void SetRange(int, int) override {}
    void SetPos(int) override {}
    void Step() override {}
};
