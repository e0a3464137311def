// Keys typed while the program is busy (a modal loop whose dialog is not shown yet, long work
// that only samples the key states) are held, and handed back in their order to the windows
// they were typed into once the program takes input again: the platform's message queue keeps
// such keys, so a menu opened by one of them gets the ones typed after it. Keys typed while a
// modal dialog was coming up are its own once it shows. UI thread only.
#pragma once

class QEvent;
class QObject;

// Holds a key press or release meant for watched (a window or a widget); true when it is held.
// A shortcut check of a key that will be held is taken here, so that no shortcut acts now.
bool HoldTypedKey(QObject* watched, QEvent* event);

// Forgets the held keys: a modal dialog that shows takes the keys typed while it was coming up,
// as it would have had it shown at once.
void DropTypedKeys();

// Hands the held keys back from the event loop once no modal loop (hidden or shown) and no wait
// for long work runs; a held key asks for that by itself, this only makes it sooner.
void HandBackTypedKeys();
