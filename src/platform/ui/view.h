// CView: a window that shows a document inside a frame (directly or as a splitter pane). The
// frame creates it from the class in its creation context and adds it to the document;
// commands reach the view first and then its document. OnUpdate is where the document's hints
// arrive; OnActivateView tells when the frame makes it active. A view inside a dynamic splitter
// uses the splitter's shared scroll bars. Frames own their views (destroying the window
// deletes the view object). UI thread only.
#pragma once

#include "platform/ui/wnd.h"

class CDocument;
class CSplitterWnd;
struct CCreateContext;

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    BOOL OnCmdMsg(UINT id, int code, void* extra) override;
    // The splitter's shared bar for this pane when it has one, else the view's own.
    CScrollBar* GetScrollBarCtrl(int bar) const override;

    // Called once the frame and all its views exist; the default calls OnUpdate(0, 0, null).
    virtual void OnInitialUpdate();
    // A document change; the default invalidates the window.
    virtual void OnUpdate(CView* sender, LPARAM hint, void* hintObject);
    // The frame made this view active (activate TRUE) or another one (FALSE).
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);
    virtual void OnActivateFrame(UINT state, CFrameWnd* frame);
    // Paints with the window's DC; the default draws nothing.
    virtual void OnDraw(CDC* dc);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnPaint() override;
    // A press anywhere in the view, its controls included, makes it its frame's active view.
    int OnMouseActivate(CWnd* topLevel, UINT hitTest, UINT message) override;
    void PostNcDestroy() override;
    // The splitter this view is a pane of, or null.
    CSplitterWnd* GetParentSplitter() const;

    CDocument* m_pDocument = nullptr;

private:
    friend class CDocument;
};
