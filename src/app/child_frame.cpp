// CChildFrame: its panes, the switching of the lower row, row heights and focus notices.
#include "app/child_frame.h"

#include "document/clob_dialog.h"
#include "document/pevrane_doc.h"
#include "document/tab_bar.h"
#include "document/view_hints.h"
#include "platform/base/message_box.h"
#include "platform/ui/command_ids.h"
#include "platform/ui/doc_template.h"
#include "platform/ui/document.h"
#include "platform/ui/frame_messages.h"
#include "platform/ui/view.h"
#include "settings/option_data.h"

namespace {

// Builds a document window as a static splitter of two rows and manages which result pane fills
// the lower one. SetPaneViewClasses has to run before a frame creates its client, because
// CreatePanes fails without both classes. CreatePanes makes both result panes at once, and
// ShowResultPane later swaps them by passing the control id of row 1 from one to the other.
// Heights are set through SetRowHeights, which holds a request back while the client has no height
// until OnSize can apply it. Focus, activation and move events are passed on to the document's
// views as update hints.
const CRuntimeClass* g_grid_view_class = nullptr;
const CRuntimeClass* g_text_view_class = nullptr;

constexpr DWORD kDynamicSplitterStyle =
    WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT;
constexpr SIZE kMinPaneSize{5, 5};
constexpr SIZE kTextViewSize{300, 100};

} // namespace

void CChildFrame::SetPaneViewClasses(const CRuntimeClass* gridView, const CRuntimeClass* textView)
{
    g_grid_view_class = gridView;
    g_text_view_class = textView;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* context)
{
    if (CreatePanes(context))
        return TRUE;
    MessageBox(m_hWnd, u"Error at CChildFlame::OnCreateClient", u"ERROR", MB_ICONWARNING);
    return FALSE;
}

BOOL CChildFrame::CreatePanes(CCreateContext* context)
{
    // Checked before any window is made: the context is copied below, and both result panes need a
    // view class.
    if (context == nullptr || g_grid_view_class == nullptr || g_text_view_class == nullptr)
        return FALSE;
    if (!m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    m_wndEditorSplitter.m_joinHint = static_cast<int>(HINT_EDITOR_SPLIT);
    if (!m_wndEditorSplitter.Create(&m_wndSplitter, 2, 1, kMinPaneSize, context,
                                    kDynamicSplitterStyle, m_wndSplitter.IdFromRowCol(0, 0)))
        return FALSE;
    // The editor splitter uses the view class already in the context. The grid needs another one,
    // so a copy is changed and the caller's context stays as it was.
    CCreateContext gridContext = *context;
    gridContext.m_pNewViewClass = g_grid_view_class;
    m_wndGridSplitter.m_joinHint = static_cast<int>(HINT_GRID_SPLIT);
    if (!m_wndGridSplitter.Create(&m_wndSplitter, 2, 2, kMinPaneSize, &gridContext,
                                  kDynamicSplitterStyle, m_wndSplitter.IdFromRowCol(1, 0)))
        return FALSE;
    // The grid waits outside the layout until a query shows it.
    m_wndGridSplitter.SetDlgCtrlID(0);
    m_wndGridSplitter.RecalcLayout();
    m_wndGridSplitter.ShowWindow(SW_HIDE);
    // The text view takes the id of row 1, column 0, which the grid splitter was also created with
    // and has just given up. If both held it, GetPane(1, 0) could return the wrong window.
    if (!m_wndSplitter.CreateView(1, 0, g_text_view_class, kTextViewSize, context))
        return FALSE;
    m_pResultTextView = dynamic_cast<CView*>(m_wndSplitter.GetPane(1, 0));
    if (m_pResultTextView == nullptr)
        return FALSE;
    m_wndSplitter.RecalcLayout();
    // Must agree with the windows just built, because ShowResultPane does nothing more when the
    // wanted pane equals this value.
    m_resultPane = RESULT_PANE_TEXT;
    SetRowHeights(-1);
    m_wndEditorSplitter.RecalcLayout();
    m_wndGridSplitter.RecalcLayout();
    return TRUE;
}

CView* CChildFrame::EditorPane() const
{
    return dynamic_cast<CView*>(m_wndEditorSplitter.GetPane(0, 0));
}

CView* CChildFrame::GridPane() const
{
    return dynamic_cast<CView*>(m_wndGridSplitter.GetPane(0, 0));
}

CView* CChildFrame::LowerPane() const
{
    return m_resultPane == RESULT_PANE_GRID ? GridPane() : m_pResultTextView;
}

// Null is ignored, so callers can pass on the result of EditorPane, GridPane or LowerPane without
// a test.
void CChildFrame::Activate(CView* view)
{
    if (view == nullptr)
        return;
    SetActiveView(view);
    view->SetFocus();
}

int CChildFrame::ClientHeight() const
{
    CRect client;
    GetClientRect(&client);
    return client.Height();
}

int CChildFrame::RowHeight(int row) const
{
    int current = 0;
    int minimum = 0;
    m_wndSplitter.GetRowInfo(row, current, minimum);
    return current;
}

int CChildFrame::GetEditorHeight() const
{
    return RowHeight(0);
}

void CChildFrame::SetRowHeights(int height)
{
    // A share of a client without height would be 0, so the request is only stored then and OnSize
    // repeats it later.
    const int total = ClientHeight();
    m_rowHeightsPending = total <= 0;
    m_pendingRowHeight = height;
    if (m_rowHeightsPending)
        return;
    // With a client height of 600 and a rate of 40 the editor gets 600 * 40 / 100 = 240 and the
    // lower row 360. Multiplying first matters, as 40 / 100 is 0 in integers.
    if (height < 0)
        height = total * g_option.EDITOR_HEIGHT_RATE / 100;
    m_wndSplitter.SetRowInfo(0, height, 0);
    m_wndSplitter.SetRowInfo(1, total - height, 0);
    m_wndSplitter.RecalcLayout();
}

// The caller reads rememberedHeight before the call, since the heights are overwritten here. With
// a client of 600, row 1 collapsed gives 600 and 0, row 0 collapsed gives 0 and 600.
void CChildFrame::CollapseRow(int row, int rememberedHeight)
{
    m_editorHeight = rememberedHeight;
    const int total = ClientHeight();
    m_wndSplitter.SetRowInfo(0, row == 1 ? total : 0, 0);
    m_wndSplitter.SetRowInfo(1, row == 1 ? 0 : total, 0);
    m_wndSplitter.RecalcLayout();
}

void CChildFrame::RestoreRows()
{
    // Zero means no height was remembered, and -1 then asks for the option's share.
    SetRowHeights(m_editorHeight > 0 ? m_editorHeight : -1);
}

void CChildFrame::ShowResultPane(int pane)
{
    if (pane == RESULT_PANE_TOGGLE)
        pane = m_resultPane == RESULT_PANE_TEXT ? RESULT_PANE_GRID : RESULT_PANE_TEXT;
    // Stands before the early return below, so asking for the pane that is already current still
    // reopens a collapsed lower row.
    if (m_editorHeight > 0 && RowHeight(1) == 0)
        SetRowHeights(m_editorHeight);
    if (pane == m_resultPane)
        return;
    m_resultPane = pane;
    hide_clob_dialog();
    CWnd* hide = pane == RESULT_PANE_TEXT ? static_cast<CWnd*>(&m_wndGridSplitter)
                                          : static_cast<CWnd*>(m_pResultTextView);
    CWnd* show = pane == RESULT_PANE_TEXT ? static_cast<CWnd*>(m_pResultTextView)
                                          : static_cast<CWnd*>(&m_wndGridSplitter);
    // The splitter finds the pane of a row by its control id. The old pane drops the id before the
    // new one takes it, so that two children never share it.
    hide->SetDlgCtrlID(0);
    show->SetDlgCtrlID(m_wndSplitter.IdFromRowCol(1, 0));
    show->ShowWindow(SW_SHOW);
    hide->ShowWindow(SW_HIDE);
    CView* active = GetActiveView();
    // The shown pane moves into the splitter's row first: the move drops a focus given before.
    m_wndSplitter.RecalcLayout();
    // The focus follows when it was in the lower row.
    if (active != nullptr && active == m_pResultTextView)
        Activate(GridPane());
    else if (active != nullptr && m_wndGridSplitter.IsChildPane(active, nullptr, nullptr))
        Activate(m_pResultTextView);
    // The null sender means that no view of the document is left out of the notice.
    if (CView* editor = EditorPane(); editor != nullptr && editor->GetDocument() != nullptr)
        editor->GetDocument()->UpdateAllViews(nullptr, HINT_RESULT_PANE_CHANGED);
}

void CChildFrame::ActivateFrame(int cmdShow)
{
    int height = -1;
    if (g_option.EDITOR_HEIGHT_PREV == 1 && m_firstActivate) {
        // The window that was current before this one lends its editor height.
        CMDIFrameWnd* frame = GetMDIFrame();
        // Has to be asked before the base call below, which makes this frame the active one.
        auto* previous = frame ? dynamic_cast<CChildFrame*>(frame->MDIGetActive()) : nullptr;
        if (previous != nullptr && previous != this)
            height = previous->GetEditorHeight();
    }
    CMDIChildWnd::ActivateFrame(cmdShow);
    // Only the first activation sets the heights; later ones keep what the user has arranged
    // since.
    if (m_firstActivate) {
        SetRowHeights(height);
        m_firstActivate = false;
    }
    SyncTabBar();
}

void CChildFrame::SyncTabBar()
{
    CView* view = GetActiveView();
    if (view == nullptr || view->GetDocument() == nullptr)
        return;
    // A document of another class has no tab to select here, but its views still get the hint
    // below.
    if (auto* doc = dynamic_cast<CPevraneDoc*>(view->GetDocument())) {
        g_tab_bar.SelectDocTab(doc);
        doc->UpdateFileFormatText();
    }
    view->GetDocument()->UpdateAllViews(nullptr, HINT_CHILD_FOCUSED);
}

void CChildFrame::OnSetFocus(CWnd* oldWnd)
{
    CMDIChildWnd::OnSetFocus(oldWnd);
    SyncTabBar();
}

void CChildFrame::OnMDIActivate(BOOL activate, CWnd* activateWnd, CWnd* deactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(activate, activateWnd, deactivateWnd);
    // The hint's pointer argument carries a flag, 1 for activation and 0 for deactivation, and
    // must not be dereferenced.
    if (CView* editor = EditorPane(); editor != nullptr && editor->GetDocument() != nullptr)
        editor->GetDocument()->UpdateAllViews(
            nullptr, HINT_CHILD_MDIACTIVATE,
            reinterpret_cast<void*>(static_cast<INT_PTR>(activate ? TRUE : FALSE)));
}

void CChildFrame::OnSize(UINT type, int cx, int cy)
{
    CMDIChildWnd::OnSize(type, cx, cy);
    // A size without height, as when minimised, leaves the request waiting. SetRowHeights clears
    // the pending flag itself.
    if (m_rowHeightsPending && cy > 0)
        SetRowHeights(m_pendingRowHeight);
}

LRESULT CChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
    // Child windows get no WM_MOVE when only their parent moves, so the views learn of their new
    // screen position through this hint.
    if (message == WM_MOVE)
        if (CDocument* doc = GetActiveDocument())
            doc->UpdateAllViews(nullptr, HINT_FRAME_MOVED);
    return result;
}
