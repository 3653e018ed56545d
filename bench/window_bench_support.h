#pragma once
// The application object of a benchmark that drives real windows: Qt's offscreen platform
// unless the environment names another.
#include <QApplication>

namespace window_bench {

inline QApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace window_bench
