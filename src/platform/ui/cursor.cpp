// Standard cursors as Qt cursor shapes.
#include "platform/ui/cursor.h"

#include "platform/ui/wnd.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

// Turns the platform's numeric cursor names into Qt shapes. LoadCursor hands out pointers into one
// static table; SetCursor remembers the handle and puts its shape on the client widget of the
// capture window or, without a capture, of the window last given to SetCursorWindow.
struct HCURSOR__ {
    UINT_PTR id;
    Qt::CursorShape shape;
};

namespace {

HCURSOR__ g_cursors[] = {
    {32512, Qt::ArrowCursor},     {32513, Qt::IBeamCursor},     {32514, Qt::WaitCursor},
    {32515, Qt::CrossCursor},     {32516, Qt::UpArrowCursor},   {32642, Qt::SizeFDiagCursor},
    {32643, Qt::SizeBDiagCursor}, {32644, Qt::SizeHorCursor},   {32645, Qt::SizeVerCursor},
    {32646, Qt::SizeAllCursor},   {32648, Qt::ForbiddenCursor}, {32649, Qt::PointingHandCursor},
    {32650, Qt::BusyCursor},
};

HCURSOR g_current = &g_cursors[0];
CWnd* g_cursor_window = nullptr;

} // namespace

HCURSOR LoadCursor(HANDLE instance, CursorName name)
{
    if (instance != nullptr)
        return nullptr;
    auto id = reinterpret_cast<UINT_PTR>(name);
    for (auto& cursor : g_cursors)
        if (cursor.id == id)
            return &cursor;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR previous = g_current;
    // Null changes nothing, so g_current, which starts as the arrow, is never null.
    if (cursor == nullptr)
        return previous;
    g_current = cursor;
    CWnd* target = CWnd::GetCapture() ? CWnd::GetCapture() : g_cursor_window;
    if (target != nullptr && target->GetClientWidget() != nullptr)
        target->GetClientWidget()->setCursor(cursor->shape);
    return previous;
}

HCURSOR GetCursor()
{
    return g_current;
}

void SetCursorWindow(CWnd* wnd)
{
    g_cursor_window = wnd;
}

void CursorWindowGone(CWnd* wnd)
{
    // Without this SetCursor would reach through a pointer to a window that has ended.
    if (g_cursor_window == wnd)
        g_cursor_window = nullptr;
}

CWaitCursor::CWaitCursor()
{
    if (QApplication::instance() != nullptr) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_active = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    Restore();
}

void CWaitCursor::Restore()
{
    // Qt stacks override cursors: the flag lets an early Restore and the destructor pop this
    // object's entry just once.
    if (m_active) {
        QApplication::restoreOverrideCursor();
        m_active = false;
    }
}
