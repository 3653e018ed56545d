/*
 * Checks that ProcessEnded counts a zombie as ended, both before and after it is collected, and
 * running processes as alive.
 */
#include "platform/process_alive.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child that has ended and that nobody has collected yet.
pid_t Zombie(bool killed) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (killed) for (;;) ::pause();
        ::_exit(0);
    }
    if (killed) ::kill(child, SIGKILL);
    // WNOWAIT waits until the child has really ended but leaves it uncollected, so it stays a
    // zombie for the caller.
    siginfo_t info{};
    ::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOWAIT);
    return child;
}

TEST(ProcessAlive, AZombieHasEndedALiveProcessHasNot) {
    EXPECT_FALSE(platform::ProcessEnded(::getpid()));
    EXPECT_FALSE(platform::ProcessEnded(::getppid()));
    EXPECT_FALSE(platform::ProcessEnded(1)) << "the first process runs while the system does";
    for (const bool killed : {false, true}) {
        const pid_t zombie = Zombie(killed);
        // Signal 0 still reaches a zombie, so this probe alone cannot tell it from a running
        // process.
        ASSERT_EQ(::kill(zombie, 0), 0);
        EXPECT_TRUE(platform::ProcessEnded(zombie)) << (killed ? "killed" : "ended");
        ::waitpid(zombie, nullptr, 0);
        EXPECT_TRUE(platform::ProcessEnded(zombie)) << "collected";
    }
    EXPECT_TRUE(platform::ProcessEnded(0));
    EXPECT_TRUE(platform::ProcessEnded(-5));
}

}  // namespace
