// The main-window watcher registry: every registered watcher hears each event once, also when
// watchers remove themselves while being told, and the title stays active while any watches.
#include "platform/ui/main_frame_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each event it hears, prefixed with its name, to a log it shares with other watchers, so
// the log shows who was told what and in which order.
class Watcher : public CMainFrameWatcher {
public:
    explicit Watcher(std::vector<std::string>* log, const char* name) : m_log(log), m_name(name) {}
    bool removeOnEvent = false;

    void OnMainFrameClick() override { Heard("click"); }
    void OnMainFrameMoved() override { Heard("moved"); }
    void OnMainFrameActivateApp(BOOL active) override { Heard(active ? "active" : "inactive"); }

private:
    void Heard(const char* event)
    {
        // Logs before leaving, so the event during which a watcher removes itself is still on
        // record.
        m_log->push_back(m_name + ":" + event);
        if (removeOnEvent)
            MainFrameHookRemove(this);
    }

    std::vector<std::string>* m_log;
    std::string m_name;
};

TEST(MainFrameHookTest, WatchersHearEachEventOnceAndMayLeaveWhileTold)
{
    std::vector<std::string> log;
    Watcher first(&log, "a");
    Watcher second(&log, "b");
    first.removeOnEvent = true;
    EXPECT_FALSE(MainFrameKeepsActiveTitle());
    MainFrameHookAdd(&first);
    MainFrameHookAdd(&first);
    MainFrameHookAdd(&second);
    EXPECT_EQ(MainFrameHookCount(), 2) << "a watcher is listed once";
    EXPECT_TRUE(MainFrameKeepsActiveTitle());

    MainFrameNotifyMoved();
    MainFrameNotifyClick();
    MainFrameNotifyActivateApp(FALSE);
    // The first watcher leaves during the move, yet the second still hears that same move, so a
    // removal must not make the round skip the next watcher.
    EXPECT_EQ(log, (std::vector<std::string>{"a:moved", "b:moved", "b:click", "b:inactive"}));

    MainFrameHookRemove(&second);
    // Removing a watcher that is no longer listed changes nothing.
    MainFrameHookRemove(&second);
    EXPECT_EQ(MainFrameHookCount(), 0);
    EXPECT_FALSE(MainFrameKeepsActiveTitle());
}

TEST(MainFrameHookTest, AWatcherRemovedByAnotherIsNotToldAnyMore)
{
    std::vector<std::string> log;
    Watcher later(&log, "later");
    // Takes another watcher off the list in the middle of a click round.
    struct Remover : CMainFrameWatcher {
        CMainFrameWatcher* victim = nullptr;
        void OnMainFrameClick() override { MainFrameHookRemove(victim); }
        void OnMainFrameMoved() override {}
        void OnMainFrameActivateApp(BOOL) override {}
    } remover;
    remover.victim = &later;
    // The remover must be added first: it is told first, and so can remove the other before its
    // turn comes.
    MainFrameHookAdd(&remover);
    MainFrameHookAdd(&later);
    MainFrameNotifyClick();
    EXPECT_TRUE(log.empty());
    // The registry is given plain pointers and outlives the test, so a local watcher has to be
    // taken off before it goes out of scope.
    MainFrameHookRemove(&remover);
}

} // namespace
