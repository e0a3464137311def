// Keys as the window system hands over a burst typed faster than the program takes them: each
// press and release goes to the window at once, with no event processing in between, so that
// whatever the program posts on one key is still queued when the next one arrives. The
// toolkit's test library processes events after every key, which hides such races.
#pragma once

#include <Qt>

class QString;
class QWindow;

// Each character of text as a key press and release.
void TypeBurst(QWindow* window, const QString& text);
// One key press and release.
void PressInBurst(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A key press and release the window system has handed over and the toolkit has not delivered
// yet: they wait in its queue until the event loop next runs, as keys typed in one burst with a
// key the program is still handling.
void QueueKeyFromWindowSystem(QWindow* window, Qt::Key key,
                              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
