// Bounded waits on the main thread while its events are handled.
#include "pump_events.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

bool PumpEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const QDeadlineTimer deadline(bound);
    // Each wait for more events ends at the latest with this timer's next tick.
    QTimer tick;
    tick.start(1);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
