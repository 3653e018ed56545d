#pragma once
// Invariants the code relies on, stated where it relies on them:
//     TOLMARA_ASSERT(count >= 1, "a chain buffer always holds its start record");
// A broken one is a fault of the program, never of the user's input. The test programs fail
// at once on it, so that it shows in a test run instead of as a wrong part; the programs write
// it to standard error and go on as they would have without the check.
#define TOLMARA_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::platform::InvariantBroken(#condition, message, __FILE__, __LINE__))

namespace platform {

using InvariantHandler = void (*)(const char* condition, const char* message, const char* file, int line);

void InvariantBroken(const char* condition, const char* message, const char* file, int line);
// Replaces what a broken invariant does (null: the standard error default) and gives back the
// handler it replaced; the test programs install one that ends the run.
InvariantHandler SetInvariantHandler(InvariantHandler handler);

}  // namespace platform
