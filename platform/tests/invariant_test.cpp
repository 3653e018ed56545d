/*
 * Checks that the assertion macro calls the installed handler only when its condition is false,
 * and that execution goes on once the handler returns.
 */
#include "platform/invariant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The handler captures nothing, so its report reaches the test through this variable.
std::string broken;

TEST(Invariant, OnlyABrokenOneReachesTheHandlerWithItsConditionAndPlace) {
    const platform::InvariantHandler before = platform::SetInvariantHandler([](const char* condition, const char* message, const char* file, int line) {
        const bool here = std::string(file).find("invariant_test") != std::string::npos;
        broken = std::string(condition) + "|" + message + "|" + (here ? "here" : file) + "|" + std::to_string(line > 0);
    });
    const int count = 1;
    TOLMARA_ASSERT(count == 1, "holds");
    EXPECT_TRUE(broken.empty());
    TOLMARA_ASSERT(count == 2, "a count of two");
    EXPECT_EQ(broken, "count == 2|a count of two|here|1");
    platform::SetInvariantHandler(before);
}

}  // namespace
