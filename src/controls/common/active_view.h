// GetActiveView: the view the user works in, for commands that act on "the current editor" or
// "the current grid" from outside the frame's routing. UI thread only.
#pragma once

class CView;

// The active view of the main window's active child frame; null when the main window is not a
// multi-document frame or no child is open.
CView* GetActiveView();
