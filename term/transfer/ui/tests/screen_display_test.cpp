// The two screens of the main window show the terminal's screen text as it grows: every
// line, the oldest text leaving at the screen's cap, a flood larger than the screen shown by
// its tail, a program line with no line ends, and the newest line in view at the end.
#include "platform/event_pump.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/text8.h"
#include "term/settings/tolterm_messages.h"
#include "term/transfer/ui/tolterm_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tolterm {
namespace {

struct WindowOnTerminal {
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    platform::TickingPump pump{clock, 0.001};
    platform::testing::ScriptedUiHost ui;
    TransferSettings settings;
    suite::MessageTable messages{0, 200};
    std::unique_ptr<ToltermWindow> window;
    std::unique_ptr<Terminal> terminal;

    WindowOnTerminal() {
        term::LoadMessageTable(messages);
        window = std::make_unique<ToltermWindow>(messages);
        terminal = std::make_unique<Terminal>(port, clock, pump, ui, *window, settings, messages, TerminalOptions{});
        window->Attach(terminal.get(), nullptr, nullptr, false);
        window->resize(640, 480);
        window->show();
        QApplication::processEvents();
    }
    // What arrives, as the engines give it to the window: the screen's text grows, then the
    // window is told.
    void Arrive(Screen screen, const std::string& chunk) {
        terminal->ScreenText().Append(screen, chunk);
        window->ScreenChanged(screen);
    }
    QPlainTextEdit* Box(Screen screen) const {
        return window->findChild<QPlainTextEdit*>(screen == Screen::Term ? "Term" : "DataIn");
    }
    // The screen once the window has had time to catch up, as a user would see it a moment
    // after the data stopped.
    QString Shown(Screen screen) const {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 150) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        return Box(screen)->toPlainText();
    }
};

// The screen's text as the widget holds it: line breaks as paragraph ends.
QString AsShown(const std::string& model) {
    QString text = platform::FromWindows1252(model);
    text.replace("\r\n", "\n");
    return text;
}

std::string Lines(size_t count, size_t length, const char* end) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        std::string line = "N" + std::to_string(i) + " G1 X" + std::to_string(i % 997) + " Y\xF8";
        line.resize(length, '0' + static_cast<char>(i % 10));
        out += line + end;
    }
    return out;
}

// Hands text over in pieces of the given sizes, round and round, as the port's reads come.
std::vector<std::string> Pieces(const std::string& text, std::vector<size_t> sizes) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t i = 0; at < text.size(); ++i) {
        size_t n = sizes[i % sizes.size()];
        out.push_back(text.substr(at, n));
        at += n;
    }
    return out;
}

TEST(ScreenDisplay, TheScreensShowTheTerminalsTextAsItGrows) {
    const std::string oneLine(100000, 'G');  // a program line with no line ends
    struct Case {
        const char* what;
        Screen screen;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a few lines", Screen::Term, Pieces(Lines(20, 30, "\r\n"), {7, 64, 1})},
        {"a program past the cap, CR LF split between reads", Screen::Term, Pieces(Lines(3000, 38, "\r\n"), {115, 16, 1})},
        {"lines ended by LF only", Screen::Term, Pieces(Lines(2000, 40, "\n"), {300})},
        {"one line longer than the screen holds", Screen::Term, Pieces(oneLine, {16, 115, 1000})},
        {"a flood larger than the screen", Screen::Term, {Lines(10, 30, "\r\n"), Lines(2000, 40, "\r\n"), "END"}},
        {"received data on the upper screen", Screen::DataIn, Pieces(Lines(1500, 40, "\r"), {64})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowOnTerminal w;
        for (const std::string& piece : c.pieces) w.Arrive(c.screen, piece);
        const std::string& model = w.terminal->ScreenText().Text(c.screen);
        EXPECT_LE(model.size(), Screens::ScreenLimit + 1000);
        const QString shown = w.Shown(c.screen), expected = AsShown(model);
        EXPECT_EQ(shown.size(), expected.size());
        EXPECT_TRUE(shown == expected) << "first difference at "
                                       << std::mismatch(shown.begin(), shown.end(), expected.begin(), expected.end())
                                                  .first -
                                              shown.begin();
        QScrollBar* bar = w.Box(c.screen)->verticalScrollBar();
        EXPECT_EQ(bar->value(), bar->maximum()) << "the newest text is in view";
    }
}

// After the screen is cleared (a new send) the window shows only what came since.
TEST(ScreenDisplay, AClearedScreenStartsAgain) {
    WindowOnTerminal w;
    w.Arrive(Screen::Term, Lines(100, 40, "\r\n"));
    w.terminal->ScreenText().Clear(Screen::Term);
    w.window->ScreenChanged(Screen::Term);
    w.Arrive(Screen::Term, "O1\r\nG0");
    EXPECT_EQ(w.Shown(Screen::Term), "O1\nG0");
}

}  // namespace
}  // namespace tolterm
