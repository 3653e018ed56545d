// Toldraw as a user starts it: a real process on a prepared installation folder, under the
// offscreen platform, or under Xvfb with a window manager where the window's frame matters.
#include "platform/instance.h"
#include "platform/testing/temp_folder.h"
#include "platform/testing/x_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

using platform::testing::CommandOutput;
using platform::testing::TempFolder;
using platform::testing::WaitUntil;
using platform::testing::XSession;

namespace {

class ToldrawProgram : public ::testing::Test {
protected:
    ToldrawProgram() {
        tag = QStringLiteral("t%1").arg(QCoreApplication::applicationPid());
        qputenv("TOLMARA_INSTANCE_TAG", tag.toUtf8());
        Prepare(home);
    }
    ~ToldrawProgram() override { qunsetenv("TOLMARA_INSTANCE_TAG"); }

    void Prepare(TempFolder& folder) {
        folder.Write("Tolmara 2000.INI", "[ToolPathBurn]\r\nGeometryDirectory=Burn Geometry\r\nToolPathDirectory=Burn Toolpath\r\nDrawDelay=10\r\n");
        QDir().mkpath(QString::fromStdString(folder.Path() + "Burn Geometry"));
        QDir().mkpath(QString::fromStdString(folder.Path() + "Burn Toolpath"));
    }

    std::unique_ptr<QProcess> Start() { return Start(home); }
    std::unique_ptr<QProcess> Start(TempFolder& installation, const QString& display = QString()) {
        // This process talks to the copy of that installation folder.
        platform::Instance::SetScope(QString::fromStdString(installation.Path()));
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        if (!display.isEmpty()) env.insert("DISPLAY", display);
        env.insert("TOLMARA_HOME", QString::fromStdString(installation.Path()));
        env.insert("TOLMARA_STORE_DIR", QString::fromStdString(store.Path()));
        env.insert("TOLMARA_INSTANCE_TAG", tag);
        p->setProcessEnvironment(env);
        p->setProgram(QString(TOLMARA_BIN_DIR) + "/toldraw");
        p->start();
        EXPECT_TRUE(p->waitForStarted(30000));
        return p;
    }
    bool WaitUntilListening() {
        // Generous: a loaded machine may take a minute to start a Qt program.
        return WaitUntil([] { return platform::Instance::IsRunning("Toldraw"); }, 120);
    }

    QString tag;
    TempFolder home, store;
};

TEST_F(ToldrawProgram, SecondCopyHandsOverAndEndsThenCloseStoresThePlacement) {
    auto first = Start();
    ASSERT_TRUE(WaitUntilListening());
    const std::string iniBefore = home.Read("Tolmara 2000.INI");

    auto second = Start();
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(home.Read("Tolmara 2000.INI"), iniBefore);

    // Closing as the close box would: an unchanged drawing closes without a question.
    ASSERT_TRUE(platform::Instance::Send("Toldraw", platform::CloseMessage, 10000));
    ASSERT_TRUE(first->waitForFinished(60000));
    EXPECT_EQ(first->exitCode(), 0);
    QSettings stored(QString::fromStdString(store.Path()) + "/Tolmara 2000.conf", QSettings::IniFormat);
    EXPECT_EQ(stored.value("Display/Size").toString(), "0");
    EXPECT_FALSE(stored.value("Display/Width").toString().isEmpty());
}

// A Toldraw on a second installation folder is a program of its own: it stays, and each
// closes on its own folder's message.
TEST_F(ToldrawProgram, EachInstallationFolderHasItsOwnCopy) {
    TempFolder other;
    Prepare(other);
    auto first = Start();
    ASSERT_TRUE(WaitUntilListening());
    auto second = Start(other);
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_FALSE(second->waitForFinished(1000)) << "the second folder's copy ended";
    EXPECT_EQ(first->state(), QProcess::Running);

    for (auto [folder, process] : {std::pair{&other, second.get()}, std::pair{&home, first.get()}}) {
        platform::Instance::SetScope(QString::fromStdString(folder->Path()));
        ASSERT_TRUE(platform::Instance::Send("Toldraw", platform::CloseMessage, 10000));
        ASSERT_TRUE(process->waitForFinished(60000));
        EXPECT_EQ(process->exitCode(), 0);
    }
}

// Under a window manager the window has a frame; the place stored at each exit is the place
// the next start takes, so it does not creep by the frame's height from run to run.
TEST_F(ToldrawProgram, PlaceStaysPutOverThreeStartsUnderAWindowManager) {
    if (const QString missing = XSession::Missing(); !missing.isEmpty()) GTEST_SKIP() << "needs " << missing.toStdString();
    XSession x;
    ASSERT_TRUE(x.Ready()) << "no X server with a window manager";
    const QString display = x.Display(), xprop = x.Xprop(), xdotool = x.Xdotool();
    // Generous: a loaded machine may take a minute to map and frame a window.
    auto until = [](const std::function<bool()>& ready) { return WaitUntil(ready, 120); };
    auto Output = CommandOutput;

    std::vector<std::string> places;
    for (int run = 0; run < 3; ++run) {
        auto toldraw = Start(home, display);
        ASSERT_TRUE(WaitUntilListening());
        // Framed, shown and settled where the window manager put it before it is closed: a
        // loaded machine can take longer than any fixed pause to get there.
        QString window;
        ASSERT_TRUE(until([&] {
            window = Output(xdotool, {"search", "--onlyvisible", "--name", "Toldraw"}, display).section('\n', 0, 0);
            return !window.isEmpty();
        }));
        ASSERT_TRUE(until([&] { return Output(xprop, {"-id", window, "_NET_FRAME_EXTENTS"}, display).contains('='); }))
            << "the window was never framed";
        QString geometry;
        int same = 0;
        ASSERT_TRUE(until([&] {
            const QString now = Output(xdotool, {"getwindowgeometry", window}, display);
            same = now == geometry ? same + 1 : 0;
            geometry = now;
            return same >= 4;
        })) << "the window never settled";
        ASSERT_TRUE(platform::Instance::Send("Toldraw", platform::CloseMessage, 10000));
        ASSERT_TRUE(toldraw->waitForFinished(60000));
        QSettings stored(QString::fromStdString(store.Path()) + "/Tolmara 2000.conf", QSettings::IniFormat);
        places.push_back((stored.value("Display/Left").toString() + "," + stored.value("Display/Top").toString()).toStdString());
    }
    EXPECT_EQ(places[1], places[0]);
    EXPECT_EQ(places[2], places[0]);
}

}  // namespace
