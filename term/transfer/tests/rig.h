/*
 * Supplies the tests with a complete Terminal whose surroundings are fakes and recorders. Rig owns
 * the clock, port, pump, user interface, host, settings and message table and hands them to the
 * Terminal it builds last. A transfer keeps calling the pump, whose script plays the machine by
 * watching and feeding the port, while the host collects status lines and panels for the test to
 * check. Scripts, settings and dialog answers must be in place before Send, which returns when the
 * transfer is over.
 */
#pragma once
// A terminal over the fake serial line, with a scripted machine on the other end: the
// script runs on every pass of the event loop, on the virtual clock.
#include "platform/serial/fake_serial_port.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "term/transfer/terminal.h"
#include "term/settings/tolterm_messages.h"

#include <deque>
#include <fstream>
#include <functional>
#include <sstream>

namespace tolterm::testing {

inline suite::MessageTable Messages() {
    suite::MessageTable table(0, 200);
    term::LoadMessageTable(table);
    return table;
}

class ScriptPump : public platform::EventPump {
public:
    void ProcessEvents() override {
        ++calls;
        if (script) script();
    }
    std::function<void()> script;
    long calls = 0;
};

class RecordingHost : public TerminalHost {
public:
    void SetStatusLine(const std::string& text) override { statusLines.push_back(text); }
    void SetPanelText(const std::string& text) override { panels.push_back(text); }
    void ShowStatusWindow(bool show) override { statusShown = show; }
    void EnableSkip(bool on) override {
        skipEnabled = on;
        // Stays set once Skip Wait has been enabled, so a test can still see it after the transfer
        // has disabled it again.
        skipEverEnabled = skipEverEnabled || on;
    }
    void Post(std::function<void()> call) override { posted.push_back(std::move(call)); }
    void RunPosted() {
        while (!posted.empty()) {
            // The call leaves the queue before it runs, so a nested RunPosted cannot run it twice,
            // and calls posted meanwhile are run by the same loop.
            auto call = std::move(posted.front());
            posted.pop_front();
            call();
        }
    }
    bool SawPanel(const std::string& text) const {
        for (const auto& p : panels)
            if (p.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> statusLines, panels;
    std::deque<std::function<void()>> posted;
    bool statusShown = false;
    bool skipEnabled = false, skipEverEnabled = false;
};

// A control that asks for a program with "%" name CR and announces one with "UP " name LF,
// sending from and storing into folder.
inline void AsksAndAnnounces(TransferSettings& s, const std::string& folder) {
    s.Value(key::DownloadIdent) = "%";
    s.Value(key::DownloadStart) = "<cr>";
    s.Value(key::UploadIdent) = "UP<sp>";
    s.Value(key::UploadStart) = "<lf>";
    s.Value(key::SendPath) = folder + "*.NC";
    s.Value(key::ReceivePath) = folder + "*.NC";
}

// The order of the members matters: port is built from clock, and term comes last so that it is
// destroyed before the objects it was given.
struct Rig {
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    ScriptPump pump;
    platform::testing::ScriptedUiHost ui;
    RecordingHost host;
    TransferSettings settings;
    suite::MessageTable messages = Messages();
    platform::testing::TempFolder temp;
    TerminalOptions options;
    std::unique_ptr<Terminal> term;

    explicit Rig(std::function<void(TerminalOptions&)> adjust = {}) {
        options.programFolder = temp.Path();
        // Options are adjusted before the Terminal is built from them; settings can still be
        // changed afterwards, up to the transfer.
        if (adjust) adjust(options);
        settings.Value(key::BaudRate) = "9600";
        settings.Value(key::UseAPI) = "1";
        term = std::make_unique<Terminal>(port, clock, pump, ui, host, settings, messages, options);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete when
        // its path is returned. Binary mode keeps CR and LF as written.
        std::ofstream(temp.File(name), std::ios::binary) << bytes;
        return temp.File(name);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(temp.File(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::string& LastStatus() const {
        // A static empty string gives the returned reference something lasting to name when no
        // status line has come yet.
        static const std::string none;
        return host.statusLines.empty() ? none : host.statusLines.back();
    }
    // Sends a file through the dialog path.
    void Send(const std::string& name) {
        ui.inputs.push_back(temp.File(name));
        term->SendFile();
    }
};

}  // namespace tolterm::testing
