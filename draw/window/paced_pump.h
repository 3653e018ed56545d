#pragma once
// Hands event passes on to another pump; while a pace is set, a pass runs only when the last
// one is that many seconds old. A command that shows a prompt and writes a chain file for
// each of thousands of chains lets events run at every step, and each pass repaints the
// window at a cost far above the step's own work; paced, Esc is still seen within the pace.
// Waiting for the user is never paced.
#include "platform/event_pump.h"

namespace draw {

class PacedPump : public platform::EventPump {
public:
    explicit PacedPump(platform::EventPump& pump) : pump_(pump) {}

    // A null clock lets every pass run again. The first pass after a pace is set runs.
    void Pace(const platform::Clock* clock, double seconds) {
        clock_ = clock;
        seconds_ = seconds;
        due_ = true;
    }
    // A pace for as long as it lives; the one before stands again after it, so that a
    // command run within another leaves the outer one paced.
    class Held {
    public:
        Held(PacedPump& pump, const platform::Clock* clock, double seconds)
            : pump_(pump), clock_(pump.clock_), seconds_(pump.seconds_) {
            pump_.Pace(clock, seconds);
        }
        ~Held() { pump_.Pace(clock_, seconds_); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        PacedPump& pump_;
        const platform::Clock* clock_;
        double seconds_;
    };

    void ProcessEvents() override {
        if (clock_) {
            const double now = clock_->Seconds();
            if (!due_ && now - last_ < seconds_) return;
            due_ = false;
            last_ = now;
        }
        pump_.ProcessEvents();
    }
    void WaitForEvents(int maxMilliseconds) override { pump_.WaitForEvents(maxMilliseconds); }

private:
    platform::EventPump& pump_;
    const platform::Clock* clock_ = nullptr;
    double seconds_ = 0;
    double last_ = 0;
    bool due_ = true;
};

}  // namespace draw
