// Pop-ups that float above every other window without taking the focus (tips). UI thread only.
#pragma once

class CWnd;

// Keeps the pop-up above other windows and never lets it take the focus; the window manager
// never handles it. Call while the window is hidden; a window that is not a top-level pop-up
// is left alone.
void MakeTopmostNoActivate(CWnd* wnd);
