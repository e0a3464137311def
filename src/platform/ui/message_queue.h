// Messages by window handle, from any thread: SendMessage runs the window's procedure on the UI
// thread and returns its result (a worker blocks until the UI thread has handled it);
// PostMessage queues the message and returns at once, and posted messages are handled in the
// order they were posted. InitWindowLayer makes the calling thread the UI thread.
#pragma once

#include "platform/base/win_types.h"

#include <functional>

// Runs call on the UI thread and stores its result: at once on the UI thread, otherwise the
// calling worker blocks until the UI thread has run it. False (result untouched) when the window
// layer is not set up or the program is shutting down.
bool RunOnUiThread(const std::function<LRESULT()>& call, LRESULT* result);

// Waits on the UI thread until done() holds, running meanwhile the calls and messages that
// workers queue (and nothing else), so that the worker waited for may still ask the UI thread.
// done() is polled at least every few milliseconds.
void WaitServingQueuedCalls(const std::function<bool()>& done);

// 0 when the handle names no window (or the program is shutting down).
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// FALSE when the handle names no window. A key message posted on the UI thread is a key handed
// on, as PostKeyMessage posts it.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Posts a message that hands a typed key on to another window: the keys typed after it wait
// until it is handled, so they reach their windows after it as they were typed. UI thread.
BOOL PostKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts the command of the menu item a person chose: the keys typed after the choice wait for it
// as for a key handed on, so that a dialog the command opens gets them. UI thread.
BOOL PostChosenCommand(HWND hwnd, UINT id);

// Sets up the queue, the key-state filter and its pump on the calling thread, which must be
// the thread of the QApplication. Idempotent; the first window calls it too.
void InitWindowLayer();
bool IsUiThread();
// The end of the program's message loop refuses further messages (a worker's send then returns
// 0); the loop starting again (a test's second run of the program) reopens the queue.
void OpenMessageQueue();

// True while the UI thread waits in the input-only pump (key_state_pump): input only updates
// the key table then, and messages, timers and WM_PAINT wait until the pump returns.
bool InInputOnlyPump();
