#pragma once
// The yielding loops of the programs: long work runs on the user-interface thread and hands
// control back to the window system between steps, then tests its cancel flag.
#include <cstdint>
#include <memory>

namespace platform {

class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void ProcessEvents() = 0;
    // For a loop that only waits for the user: runs the pending events, or when there are
    // none sleeps until one arrives, at most the given milliseconds.
    virtual void WaitForEvents(int /*maxMilliseconds*/) { ProcessEvents(); }
};

// Monotonic seconds. Time-outs and waits use this, never the time of day, so nothing stalls
// at midnight or when the clock is set.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Seconds() const = 0;
    // Lets the time pass; a virtual clock just advances.
    virtual void Sleep(double seconds) = 0;
};

// QCoreApplication::processEvents when an application object exists, else nothing.
class QtEventPump : public EventPump {
public:
    void ProcessEvents() override;
    void WaitForEvents(int maxMilliseconds) override;
};

// Hands a loop's yields on to another pump; while the flag given is on (the loop waits for
// a pick or a key and nothing else), each yield blocks for events instead of spinning.
class IdleWaitPump : public EventPump {
public:
    IdleWaitPump(EventPump& pump, const bool& waiting, int maxMilliseconds)
        : pump_(pump), waiting_(waiting), maxMilliseconds_(maxMilliseconds) {}
    void ProcessEvents() override {
        if (waiting_) pump_.WaitForEvents(maxMilliseconds_);
        else pump_.ProcessEvents();
    }
    void WaitForEvents(int maxMilliseconds) override { pump_.WaitForEvents(maxMilliseconds); }

private:
    EventPump& pump_;
    const bool& waiting_;
    int maxMilliseconds_;
};

class SteadyClock : public Clock {
public:
    double Seconds() const override;
    void Sleep(double seconds) override;
};

// Test clock: time moves only when told to, or by Sleep.
class VirtualClock : public Clock {
public:
    double Seconds() const override { return now_; }
    void Sleep(double seconds) override { if (seconds > 0) now_ += seconds; }
    void Advance(double seconds) { now_ += seconds; }
private:
    double now_ = 1000.0;
};

// A pump that advances a virtual clock on every call, so waits finish in tests.
class TickingPump : public EventPump {
public:
    TickingPump(VirtualClock& clock, double step) : clock_(clock), step_(step) {}
    void ProcessEvents() override { clock_.Advance(step_); ++calls; }
    int calls = 0;
private:
    VirtualClock& clock_;
    double step_;
};

// Returns when the given seconds have passed, letting events run all the time.
void WaitSeconds(double seconds, Clock& clock, EventPump& pump);

}  // namespace platform
