// The caret: one for the whole program, owned by one window at a time, drawn by inverting the
// client pixels under it and blinking at the caret blink time. Created hidden; ShowCaret and
// HideCaret nest. UI thread only.
#pragma once

#include "platform/ui/geometry.h"

class CWnd;
class CBitmap;
class QPainter;
class QRect;

enum class CaretShape { Solid, Gray, Bitmap };

// A bitmap caret takes its size from the bitmap (the caller keeps the bitmap alive while the
// caret exists) and inverts the pixels where the bitmap is not black.
BOOL CreateCaret(CWnd* owner, CaretShape shape, CBitmap* bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(CWnd* wnd);
BOOL HideCaret(CWnd* wnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);

// For tests and for the input method: the window owning the caret, whether it shows now
// (created, not hidden, blink phase on), and its rectangle in client coordinates.
CWnd* GetCaretOwner();
bool IsCaretShown();
CRect GetCaretRect();

// The window layer's side: draw the caret over the client pixels being shown, follow
// ScrollWindow, forget a window being destroyed.
void DrawCaretOver(CWnd* wnd, QPainter& painter, const QRect& exposed);
void CaretScrolled(CWnd* wnd, int dx, int dy, const QRect& area);
void CaretWindowGone(CWnd* wnd);
