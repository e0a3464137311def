#include "bench_window.h"

#include "editor/sql_edit_view.h"
#include "platform/ui/first_view.h"
#include "platform/ui/frame_wnd.h"

bool ShowDocumentView(CPevraneDoc& doc, CWnd& frame, CView& view, const CRect& frameRect,
                      const CRect& viewRect)
{
    doc.m_bAutoDelete = FALSE;
    doc.AddView(&view);
    if (!frame.Create(nullptr, u"frame", WS_OVERLAPPED, frameRect, nullptr, 0) ||
        !view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, viewRect, &frame, 1))
        return false;
    frame.ShowWindow(SW_SHOW);
    return true;
}

CSQLEditView* ActiveEditorView(CFrameWnd* frame, CPevraneDoc** doc)
{
    auto* active = dynamic_cast<CPevraneDoc*>(frame->GetActiveDocument());
    if (doc != nullptr)
        *doc = active;
    return FirstViewOf<CSQLEditView>(active);
}
