#include "bench_window.h"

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
