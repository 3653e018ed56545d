// The blocking wait of the Qt pump, and the pump that blocks only while its loop waits.
#include "platform/event_pump.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <string>
#include <vector>

namespace {

TEST(QtEventPump, WaitForEventsRunsWhatIsPendingAndReturnsWhenIdle) {
    platform::QtEventPump pump;
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    pump.WaitForEvents(60000);
    EXPECT_TRUE(ran);
    // Nothing pending: the wait ends by its own bound.
    pump.WaitForEvents(1);
    pump.WaitForEvents(0);
}

class RecordingPump : public platform::EventPump {
public:
    void ProcessEvents() override { calls.push_back("process"); }
    void WaitForEvents(int ms) override { calls.push_back("wait " + std::to_string(ms)); }
    std::vector<std::string> calls;
};

TEST(IdleWaitPump, BlocksOnlyWhileTheLoopWaits) {
    RecordingPump inner;
    bool waiting = false;
    platform::IdleWaitPump pump(inner, waiting, 50);
    pump.ProcessEvents();
    waiting = true;
    pump.ProcessEvents();
    waiting = false;
    pump.ProcessEvents();
    EXPECT_EQ(inner.calls, (std::vector<std::string>{"process", "wait 50", "process"}));
}

}  // namespace
