// Keys typed while the program is busy (a modal loop whose dialog is not shown yet, long work
// that only samples the key states) are held, and handed back in their order once the program
// takes input again: the platform's message queue keeps such keys, so a menu or a dialog opened
// by one of them, or shown meanwhile, gets the ones typed after it. A click made while busy is
// dropped, and so are the keys typed after it: they were meant for where the click would have
// put them. A key the program hands on to another window (a grid starting its cell editor on the
// typed character) comes before the keys typed after it. UI thread only.
#pragma once

class QEvent;
class QObject;
class QWidget;

// Holds a key press or release meant for watched (a window or a widget); a click drops itself
// and the keys that follow it until the program takes input again. True when the event was
// taken. A shortcut check of a key that will be held is taken here, so that no shortcut acts
// now.
bool HoldTypedKey(QObject* watched, QEvent* event);

// Holds a key from the window system when keys typed before it still wait, or a key the program
// handed on is still queued: true when it was taken. Any time.
bool HoldKeyBehindWaitingOnes(QObject* watched, QEvent* event);

// A key message (or a command a person chose) the program posted to a window is queued, then
// handled (Runs, then Done) or dropped with the queue: the person's keys wait behind it
// meanwhile. Handled from the event loop, the last one hands the waiting keys on at once
// (handBackNow), before any later input. A modal loop started while one is handled is its
// doing: the keys no longer wait for it to end, and the dialog gets them.
void HandedOnKeyQueued();
void HandedOnKeyRuns();
void HandedOnKeyDone(bool handBackNow);
void HandedOnKeyDropped();
void HandedOnKeysOpenedModalLoop();

// Whether event is a held key being handed back now: it carries the modifiers held when it was
// typed, which the key table takes again for it, since they may have come up since.
bool IsHeldKeyHandedBack(const QEvent* event);

// Hands the held keys back from the event loop once nothing keeps them; a held key asks for that
// by itself, this only makes it sooner.
void HandBackTypedKeys();

// A window shown to take the keyboard takes the keys typed from now on, as the platform's
// windows do at once: until the window manager gives it the keyboard, the keys typed into the
// program's other windows are held and handed to it, in their order.
void KeysFollowShownWindow(QWidget* window);

// A modal dialog has its answer: the keys still on their way to it (typed after the one that
// answered, as when answering one question after another) go to the window that takes the keys
// once it has gone, the next question above all.
void KeysAfterAnswer(QWidget* dialog);
