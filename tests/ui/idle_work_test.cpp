// Idle work: its steps run on the UI thread until the work says it is done, and an event
// posted while it runs is handled between two steps, not after the whole work.
#include "platform/ui/idle_work.h"

#include "support/qt_app.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

// Handles events until done says yes or the bound passes.
bool PumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return done();
}

} // namespace

TEST(IdleWork, StepsRunUntilDoneAndLetQueuedEventsIn)
{
    EnsureTestApplication();
    std::string order;
    int steps = 0;
    CIdleWork work;
    work.Start([&] {
        ++steps;
        order += 's';
        if (steps == 2)
            QTimer::singleShot(0, [&] { order += 'E'; });
        return steps == 6;
    });
    EXPECT_TRUE(work.IsRunning());
    ASSERT_TRUE(PumpUntil([&] { return !work.IsRunning(); }));
    EXPECT_EQ(steps, 6);
    EXPECT_LT(order.find('E'), order.rfind('s')) << order;
    // Stopped work runs no more, and a restart replaces the old steps.
    work.Start([&] { return ++steps > 0; });
    work.Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, 6);
}
