/*
 * Runs Qt's events and reads real time behind two interfaces; WaitSeconds uses only those, so a
 * virtual clock can drive it.
 */
#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace platform {

void QtEventPump::ProcessEvents() {
    // The 5 ms cap keeps a steady stream of events from holding the caller.
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void QtEventPump::WaitForEvents(int maxMilliseconds) {
    if (!QCoreApplication::instance()) return;
    if (maxMilliseconds <= 0) {
        ProcessEvents();
        return;
    }
    // The timed processEvents never sleeps; a timer of its own ends the blocking wait.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxMilliseconds);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

double SteadyClock::Seconds() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::Sleep(double seconds) {
    // A negative double must not reach the unsigned cast.
    if (seconds > 0) QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
}

void WaitSeconds(double seconds, Clock& clock, EventPump& pump) {
    const double end = clock.Seconds() + seconds;
    for (;;) {
        pump.ProcessEvents();
        double left = end - clock.Seconds();
        if (left <= 0) return;
        // Naps of at most 10 ms let events run in between; 0.025 s left gives about 10, 10 and 5
        // ms.
        clock.Sleep(left < 0.01 ? left : 0.01);
    }
}

}  // namespace platform
