// The main of every test program that does not bring its own: a QApplication on the
// offscreen platform (so widget tests run headless), then GoogleTest. A broken invariant ends
// the run where it broke.
#include "platform/invariant.h"
#include "platform/numeric_locale.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::SetInvariantHandler([](const char* condition, const char* message, const char* file, int line) {
        std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, message, condition);
        std::abort();
    });
    QApplication app(argc, argv);
    platform::UseCNumericLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
