#pragma once
// A pseudo-terminal pair for tests that play the machine: the test holds the master side,
// raw and non-blocking; the program under test opens the slave by its device name.
#include <string>

namespace platform::testing {

struct PtyPair {
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;
    bool ok() const { return master >= 0; }

    int master = -1;
    int slave = -1;
    std::string device;
};

// A program's start-up may open its port, close it and open it again for good; a test that
// plays the machine speaks once the process has held the device for a few checks in a row.
// False when that has not happened within a minute.
bool WaitUntilProcessHoldsDevice(long long pid, const std::string& device);

}  // namespace platform::testing
