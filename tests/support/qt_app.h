// The offscreen application a test needs before it makes widgets or fonts.
// Call from the test's main thread; the application lives until the process ends.
#pragma once

class QApplication;

QApplication& EnsureTestApplication();
// Deletes the objects whose deletion waits for the event loop (closed document windows), so
// that a test leaves none behind for the next test of its process.
void DeletePendingObjects();
