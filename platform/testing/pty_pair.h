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

}  // namespace platform::testing
