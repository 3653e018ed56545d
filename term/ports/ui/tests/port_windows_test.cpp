/*
 * Drives the serial port windows and the code table window under GoogleTest, finding most widgets
 * by object name and comparing their text and state with expected values. Port, clock and pump
 * come first, then the logic that works on them, then the window over that logic. With the fake
 * port the test itself plays the far end of the line, so an effect can be checked on the next
 * statement. One test uses a pseudo-terminal and a steady clock instead, and has to poll for its
 * bytes. Widgets need a QApplication that exists before the first test builds a window.
 */
#include "term/ports/ui/port_windows.h"

#include "platform/serial/fake_serial_port.h"
#include "platform/serial/qt_serial_port.h"
#include "platform/testing/pty_pair.h"
#include "platform/testing/scripted_ui_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <unistd.h>

namespace term {
namespace {

// Gives the detector a pump that does nothing, so whatever changes in a test comes from the calls
// the test makes and not from events handled in between.
class NullPump : public platform::EventPump {
public:
    void ProcessEvents() override {}
};

// The detector's window over the fake line.
struct FakeDetector {
    // The order of these members matters: the detector is built from the port, clock and pump, and
    // the window from the detector. C++ constructs them from top to bottom and destroys them in
    // reverse, so the window goes before the things it was built on.
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    NullPump pump;
    AutoBaud detector{port, clock, pump};
    AutoBaudWindow window{detector, AutoBaudCaptions{}};
};

// The grid has 8 rows of 32 cells, and a cell's code is row * 32 + column: row 2, column 1 is 65,
// the letter A, and row 7, column 31 is 255.
TEST(AsciiTable, CellsAndTheClickedCode) {
    struct Case { int asciiNull, row, column; const char* caption; };
    const Case cases[] = {
        {248, 0, 0, "Decimal: 0  Hex: 0"},     // the cell shows the replacement, the label the code
        {248, 7, 31, "Decimal: 255  Hex: FF"},
        {248, 2, 1, "Decimal: 65  Hex: 41"},
        {32, 0, 10, "Decimal: 10  Hex: A"},
    };
    for (const Case& c : cases) {
        AsciiTableWindow table(c.asciiNull);
        ASSERT_EQ(table.Grid()->rowCount(), 8);
        ASSERT_EQ(table.Grid()->columnCount(), 32);
        // The constructor argument changes what the cell for code 0 shows: 248 is the character
        // 0xF8 and 32 is a blank. The label still reports code 0 for that cell, as the first case
        // checks.
        EXPECT_EQ(table.Grid()->item(0, 0)->text(), QString(QChar(c.asciiNull == 248 ? 0xF8 : ' ')));
        EXPECT_EQ(table.Grid()->item(2, 1)->text(), "A");
        EXPECT_EQ(table.Grid()->item(0, 7)->text(), QString(QChar(7)));  // control characters stay raw
        table.ClickCell(c.row, c.column);
        EXPECT_EQ(table.Label()->text().toStdString(), c.caption);
    }
}

TEST(AutoBaudWindow, ShowsTheTrialAndHandsOverWhatTheRowsShow) {
    platform::VirtualClock clock;
    platform::FakeSerialPort port(clock);
    NullPump pump;
    AutoBaud detector(port, clock, pump);
    AutoBaudWindow window(detector, AutoBaudCaptions{});
    window.Load(2);
    auto* info = window.findChild<QLabel*>("Info");
    EXPECT_EQ(info->text(), "Send Data to Evaluate");
    EXPECT_TRUE(window.findChild<QRadioButton*>("Baud0")->isChecked());
    // A parity error makes the detector give up the current trial, so the checked button moves
    // from Baud0 to Baud1.
    port.Inject(platform::comm::EventRxParity);
    EXPECT_EQ(info->text(), "Parity Error");
    EXPECT_TRUE(window.findChild<QRadioButton*>("Baud1")->isChecked());
    // Sending the text one character at a time makes the window join many small arrivals. The CR
    // and LF come separately and must still show as one line break.
    for (char ch : std::string("G01 X1\r\n")) port.PeerSend(std::string(1, ch));
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("txtTerm")->toPlainText(), "G01 X1\n");
    // The operator may also pick an option: Close hands over the rows as they stand.
    window.findChild<QRadioButton*>("Stopbits1")->setChecked(true);
    window.findChild<QPushButton*>("Command2")->click();
    // The first 1 is the Baud1 trial that the parity error led to and the last is Stopbits1, set
    // by hand above; the zeros are the rows nobody moved.
    EXPECT_EQ(window.Choice(), (AutoBaudChoice{1, 0, 0, 1}));
    EXPECT_FALSE(port.PortOpen());
}

// Close, Esc and the close box each let the port go: the main port needs the device next.
TEST(AutoBaudWindow, EveryWayOutLetsThePortGo) {
    for (const char* way : {"Close", "Esc", "close box"}) {
        SCOPED_TRACE(way);
        FakeDetector rig;
        // The names bind to the members of rig itself, not to copies, so acting on port or window
        // here acts on the objects the detector was built with.
        auto& [clock, port, pump, detector, window] = rig;
        window.Load(1);
        window.show();
        ASSERT_TRUE(port.PortOpen());
        if (std::string(way) == "Close") {
            window.findChild<QPushButton*>("Command2")->click();
        } else if (std::string(way) == "Esc") {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the checks below need no event
            // loop.
            QApplication::sendEvent(&window, &esc);
        } else {
            window.close();
        }
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(port.PortOpen());
        // Received data no longer reaches the detector.
        port.SetPortOpen(true);
        port.PeerSend("G1");
        EXPECT_EQ(detector.TermText(), "");
    }
}

// Over a real pseudo-terminal, where a held device locks the main port out: after Esc out of
// the detector, the main port opens the device and a send reaches the machine.
TEST(AutoBaudWindow, AfterEscTheMainPortOpensAndSends) {
    platform::testing::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    platform::SteadyClock clock;
    // The variable ties port number 1 to the pseudo-terminal's device. It has to be set before the
    // two PortMap objects below are built, and it is removed right after them so that later tests
    // in this process do not inherit it.
    qputenv("TOLMARA_PORTS", QByteArray("1=") + pty.device.c_str());
    platform::QtSerialPortBackend utility(platform::PortMap(), &clock), mainPort(platform::PortMap(), &clock);
    qunsetenv("TOLMARA_PORTS");
    NullPump pump;
    AutoBaud detector(utility, clock, pump);
    AutoBaudWindow window(detector, AutoBaudCaptions{});
    window.Load(1);
    window.show();
    ASSERT_TRUE(utility.PortOpen()) << utility.ErrorText();
    mainPort.SetCommPort(1);
    // This open is expected to fail while the detector holds the device. Where it succeeds, the
    // system does not lock the device, and the rest of the test could not tell a released port
    // from a held one.
    if (mainPort.SetPortOpen(true)) GTEST_SKIP() << "this system lets two ports hold the device";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &esc);
    EXPECT_FALSE(utility.PortOpen());
    // The same call that failed above must succeed now, which shows that Esc gave up the device
    // itself and did not merely hide the window.
    ASSERT_TRUE(mainPort.SetPortOpen(true)) << mainPort.ErrorText();
    const std::string program = "O1\r\nG1 X1\r\nM30\r\n";
    ASSERT_TRUE(mainPort.Output(program)) << mainPort.ErrorText();
    std::string heard;
    QElapsedTimer wait;
    wait.start();
    // The 16 bytes of the program may arrive in several pieces, so they are collected until the
    // length is reached. The limit of 10 seconds ends the loop when bytes go missing, and the
    // comparison below then reports what did arrive.
    while (heard.size() < program.size() && wait.elapsed() < 10000) {
        mainPort.Poll();
        char buf[256];
        ssize_t n = ::read(pty.master, buf, sizeof buf);
        if (n > 0) heard.append(buf, static_cast<size_t>(n));
        else QThread::msleep(5);
    }
    EXPECT_EQ(heard, program);
    mainPort.SetPortOpen(false);
}

// A port that refuses most settings: the list of refused ones wraps, so the window and its
// Close button stay on a 1280 pixel screen. A burst shows whole in the text area.
TEST(AutoBaudWindow, FitsTheScreenAndShowsWhatArrived) {
    FakeDetector rig;
    auto& [clock, port, pump, detector, window] = rig;
    port.onlyEightBitsNoParity = true;  // like a pseudo-terminal
    window.Load(1);
    window.show();
    // Pending events are handled first so that the layout has settled before sizes and positions
    // are measured.
    QApplication::processEvents();
    auto* info = window.findChild<QLabel*>("Info");
    ASSERT_EQ(info->text().toStdString(), detector.Info());
    // Guards the test itself: a short text would fit on one line and the width check below would
    // pass without any wrapping.
    ASSERT_GT(info->text().size(), 300);
    EXPECT_LE(window.frameGeometry().width(), 1280);
    auto* close = window.findChild<QPushButton*>("Command2");
    // The button's right edge is turned into window coordinates, since its own position is
    // relative to its parent widget.
    EXPECT_LE(close->mapTo(&window, QPoint(close->width(), 0)).x(), window.width());
    // A wrapped label can fit in width and still be cut off below, so its height is compared with
    // what the text needs at this width.
    EXPECT_GE(info->height(), info->heightForWidth(info->width()));
    const std::string burst = "N0010 G1 X10.5 Y20.25 F300 S1200 M3 T0101 (RUF)\r\n";
    port.PeerSend(burst);
    EXPECT_EQ(window.findChild<QPlainTextEdit*>("txtTerm")->toPlainText().toStdString(),
              "N0010 G1 X10.5 Y20.25 F300 S1200 M3 T0101 (RUF)\n");
}

TEST(PortCheckWindow, ProbeShowsTheBoxesAndTheTestButton) {
    platform::VirtualClock clock;
    platform::FakeSerialPort port(clock);
    // Ports are numbered from 1 but the boxes from 0, so missing port 2 is the box named Port1
    // with the text Com2.
    port.missingPorts = {2};
    platform::TickingPump pump(clock, 0.01);
    platform::testing::ScriptedUiHost ui;
    PortCheck check(port, clock, pump, ui, 0);
    PortCheckWindow window(check);
    check.ProbePorts();
    auto* box1 = window.findChild<QCheckBox*>("Port1");
    EXPECT_EQ(box1->text(), "Com2");
    EXPECT_FALSE(box1->isEnabled());
    EXPECT_TRUE(window.findChild<QCheckBox*>("Port0")->isChecked());
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Valid Ports - 1,3,4");
    EXPECT_EQ(window.findChild<QPushButton*>("Test")->text(), "Test Com1 using Loopback");
    // Clearing the box of the port under test moves the test to the next valid one. Com2 is
    // missing, so the button goes from Com1 straight to Com3.
    window.findChild<QCheckBox*>("Port0")->click();
    EXPECT_EQ(window.findChild<QPushButton*>("Test")->text(), "Test Com3 using Loopback");
    EXPECT_FALSE(window.findChild<QCheckBox*>("Port0")->isChecked());
}

TEST(AdapterWindow, ShowsWhatTheSearchReadAndSetsTheEdits) {
    platform::VirtualClock clock;
    platform::FakeSerialPort port(clock);
    platform::TickingPump pump(clock, 0.01);
    platform::testing::ScriptedUiHost ui;
    // The single scripted answer is for the question asked after the first fruitless pass; the
    // message count below shows that no second question followed.
    ui.answers = {platform::MsgAnswer::Cancel};
    bool cancelled = false;
    AdapterSetup setup(port, clock, pump, ui, cancelled);
    AdapterSetupWindow window(setup);
    // Nothing answers: one pass, then the question, and Cancel unloads.
    window.Search(5);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Device Not Responding");
    EXPECT_FALSE(window.findChild<QRadioButton*>("Baud11")->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>("OKButton")->isEnabled());
    EXPECT_EQ(window.findChild<QLineEdit*>("txtPin")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(window.findChild<QLineEdit*>("txtName")->maxLength(), 16);
    EXPECT_FALSE(port.PortOpen());
}

}  // namespace
}  // namespace term
