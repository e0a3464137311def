// Which windows a modal dialog covers. The toolkit keeps mouse and keys from the windows under a
// shown modal window; the program's own roads into a window (its key translation, its timers)
// and a modal loop whose dialog is not shown yet (the execution dialog's first half second) ask
// here, so that nothing of the windows below acts until the dialog closes, nor does the window
// manager close one of them (the work of the loop may use what it holds). UI thread only.
#pragma once

#include "platform/base/win_types.h"

class CWnd;
class QDialog;
class QWidget;

// Marks a modal loop running for dialog (shown or not) until the matching ModalLoopEnded;
// loops nest, the latest one is on top. Installs the input guard on first use. Call it before
// the dialog shows: the keys still queued for the windows it covers are taken then, and the
// dialog gets them once it shows.
void ModalLoopStarted(QWidget* dialog);
void ModalLoopEnded(QWidget* dialog);

// Runs a toolkit dialog as a modal loop of the program (the two calls above around its exec):
// keys typed after the command that opened it are its own, Esc among them. Returns exec's result.
int ExecAsModalLoop(QDialog& dialog);

// True while a modal loop of the program runs, its dialog shown or not.
bool AnyModalLoop();

// True when a modal window other than the one holding widget is on top: the shown modal window
// the toolkit knows of, else the latest modal loop of the program.
bool IsBlockedByModal(const QWidget* widget);

// Lets the window's timer id (set with SetTimer) tick on while a modal dialog covers the window:
// a clock that only shows the time, which must not stop while a question is open.
void KeepTimerUnderModal(CWnd* wnd, UINT_PTR id);
