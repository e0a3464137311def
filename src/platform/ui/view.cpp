// CView: joining its document at creation, routing to the document, activation in its frame,
// painting through OnDraw and the shared scroll bars of a splitter pane.
#include "platform/ui/view.h"

#include "platform/ui/command_ids.h"
#include "platform/ui/dc.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_wnd.h"
#include "platform/ui/splitter_wnd.h"

// Binds a window to a document for the window's life and routes commands, painting and activation
// between document, frame and splitter. OnCreate joins the document named in the creation context,
// and from then on m_pDocument receives the commands the view leaves unhandled. Teardown runs in a
// fixed order: OnDestroy clears the frame's active view, PostNcDestroy deletes the object, and the
// destructor leaves the document.
CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

int CView::OnCreate(LPCREATESTRUCT cs)
{
    // A window that fails to be created returns here, before it has joined any document.
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    // The cast is unchecked: whoever creates a view must pass a CCreateContext or null as its
    // creation parameter.
    if (auto* context = static_cast<CCreateContext*>(cs->lpCreateParams);
        context != nullptr && context->m_pCurrentDoc != nullptr)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // Done while the window still has its parent; otherwise the frame would keep a pointer to the
    // object that PostNcDestroy deletes.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // Views are made by class for their frame, which destroys them: the view goes with its
    // window.
    delete this;
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra)
{
    if (CWnd::OnCmdMsg(id, code, extra))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(id, code, extra);
}

CSplitterWnd* CView::GetParentSplitter() const
{
    return dynamic_cast<CSplitterWnd*>(GetParent());
}

CScrollBar* CView::GetScrollBarCtrl(int bar) const
{
    CSplitterWnd* splitter = GetParentSplitter();
    if (splitter == nullptr)
        return CWnd::GetScrollBarCtrl(bar);
    int row = 0;
    int col = 0;
    // Under a splitter that does not count this view as a pane, the answer is null, not the view's
    // own bar.
    if (!splitter->IsChildPane(this, &row, &col))
        return nullptr;
    return splitter->GetSharedScrollBar(bar, row, col);
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, void*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL, CView*, CView*)
{
}

void CView::OnActivateFrame(UINT, CFrameWnd*)
{
}

void CView::OnDraw(CDC*)
{
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message)
{
    const int answer = CWnd::OnMouseActivate(topLevel, hitTest, message);
    // A press that must not activate the window leaves the frame's active view as it was.
    if (answer == MA_NOACTIVATE || answer == MA_NOACTIVATEANDEAT)
        return answer;
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->GetActiveView() != this)
        frame->SetActiveView(this);
    return answer;
}
