// The offscreen application a test needs before it makes widgets or fonts.
// Call from the test's main thread; the application lives until the process ends.
#pragma once

class QApplication;

QApplication& EnsureTestApplication();
