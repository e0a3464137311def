#include "support/qt_app.h"

#include <QApplication>

#include <cstdlib>

// fontconfig keeps caches for the life of the process that the leak checker cannot see
// being freed; Qt's font database reaches them as soon as a test measures or draws text.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}

QApplication& EnsureTestApplication()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "tarnwick_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt's own globals (input devices) end before a static application would.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void DeletePendingObjects()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
