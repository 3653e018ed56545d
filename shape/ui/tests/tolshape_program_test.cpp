// Tolshape as Toldraw starts it, with a macro named on its command line: it builds the shape,
// writes it into the installation folder and hands it over on the drawing program's own
// socket, where this test listens in Toldraw's place.
#include "platform/instance.h"
#include "platform/testing/temp_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(TolshapeProgram, MacroFromTheCommandLineIsHandedToToldraw) {
    platform::testing::TempFolder home, store;
    home.Write("T.SHP", "P1X3Y4\r\nP2X3Y0\r\nMOVE P1 P2\r\nEND\r\n");
    // What a Tolshape killed in the middle of its writes left behind is gone after a start.
    const std::string killed = ".tolshape~" + std::to_string(EndedProcess()) + ".tmp";
    home.Write("SHAPE.TLM" + killed, "half a shape");
    store.Write("Geometry TLM-V3.conf" + killed, "half a store");
    const QString tag = QString("tolshape-program-test-%1").arg(::getpid());
    qputenv("TOLMARA_INSTANCE_TAG", tag.toLocal8Bit());
    platform::Instance::SetScope(QString::fromStdString(home.Path()));
    platform::Instance toldraw("Toldraw");
    ASSERT_TRUE(toldraw.Listen());
    QStringList received;
    QEventLoop loop;
    QObject::connect(&toldraw, &platform::Instance::MessageReceived, [&](const QString& m) { received << m; });

    QProcess tolshape;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TOLMARA_HOME", QString::fromStdString(home.Path()));
    env.insert("TOLMARA_STORE_DIR", QString::fromStdString(store.Path()));
    env.insert("TOLMARA_INSTANCE_TAG", tag);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    tolshape.setProcessEnvironment(env);
    QObject::connect(&tolshape, &QProcess::finished, &loop, &QEventLoop::quit);
    // Only a bound for a run that went wrong; the test waits for the program to end.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    tolshape.start(TOLMARA_BIN_DIR "/tolshape", {"burn;T.SHP"});
    ASSERT_TRUE(tolshape.waitForStarted(10000));
    loop.exec();
    // The hand-over can still be in the socket when the program has ended: read until it is
    // there, within a bound for a run that went wrong.
    QElapsedTimer waited;
    waited.start();
    while (received.isEmpty() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(tolshape.state(), QProcess::NotRunning) << "Tolshape did not end";
    EXPECT_EQ(tolshape.exitCode(), 0);
    EXPECT_EQ(received, QStringList{"LoadShape|"});
    EXPECT_EQ(home.Read("SHAPE.TLM"),
              "LINE    0.0,0.0,0.0,3.0,4.0,0.0, 0,1,1\r\nLINE    3.0,4.0,0.0,3.0,0.0,0.0, 0,1,1\r\n");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(home.Path() + "SHAPE.TLM" + killed)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(store.Path() + "Geometry TLM-V3.conf" + killed)));
    qunsetenv("TOLMARA_INSTANCE_TAG");
}

}  // namespace
