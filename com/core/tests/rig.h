#pragma once
// A Tolcom on a virtual line: the fake port and a virtual clock, a pump that plays the
// machine's side at given moments, a scripted user, a fresh store and program folder.
#include "com/core/tolcom.h"
#include "platform/app_store.h"
#include "platform/serial/fake_serial_port.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"

#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

namespace tolcom::testing {

// Each pass of the event loop runs the actions whose time has come and then the hook.
class ScriptPump : public platform::EventPump {
public:
    explicit ScriptPump(platform::VirtualClock& clock) : clock_(clock) {}
    void ProcessEvents() override {
        ++passes;
        while (!actions_.empty() && actions_.front().at <= clock_.Seconds()) {
            auto run = std::move(actions_.front().run);
            actions_.erase(actions_.begin());
            run();
        }
        if (everyPass) everyPass();
        // A loop that never lets time go by would hang the test instead of failing it.
        if (passes > passLimit) throw std::runtime_error("the loop never ended");
    }
    // Runs `run` once the virtual clock is `after` seconds past now.
    void At(double after, std::function<void()> run) {
        const double at = clock_.Seconds() + after;
        auto it = actions_.begin();
        while (it != actions_.end() && it->at <= at) ++it;
        actions_.insert(it, {at, std::move(run)});
    }
    std::function<void()> everyPass;
    long passes = 0;
    long passLimit = 50'000'000;

private:
    struct Action {
        double at;
        std::function<void()> run;
    };
    platform::VirtualClock& clock_;
    std::vector<Action> actions_;
};

// The scripted user, who may take a while over a question: whileAsked runs while each
// message box is up, as the window's timers go on running under a modal box.
class PatientUser : public platform::testing::ScriptedUiHost {
public:
    platform::MsgAnswer MessageBox(const std::string& text, const std::string& title, platform::MsgButtons buttons,
                                   platform::MsgIcon icon) override {
        if (whileAsked) whileAsked(text);
        return ScriptedUiHost::MessageBox(text, title, buttons, icon);
    }
    std::function<void(const std::string&)> whileAsked;
};

class RecordingHost : public ComHost {
public:
    void StateChanged() override {
        ++changes;
        if (onChange) onChange();
    }
    void TermChanged() override { ++termChanges; }
    bool ShowAutoBaud() override {
        ++autoBaudShown;
        return autoBaud ? autoBaud() : false;
    }
    std::function<bool()> autoBaud;
    std::function<void()> onChange;
    int changes = 0, termChanges = 0, autoBaudShown = 0;
};

struct Rig {
    platform::testing::TempFolder folder, storeDir;
    platform::VirtualClock clock;
    platform::FakeSerialPort port{clock};
    ScriptPump pump{clock};
    PatientUser ui;
    RecordingHost host;
    std::unique_ptr<platform::AppStore> store;
    std::unique_ptr<Tolcom> com;

    Rig() {
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        store = std::make_unique<platform::AppStore>(ApplicationTitle);
        com = std::make_unique<Tolcom>(port, clock, pump, ui, host, *store, folder.Path());
    }
    ~Rig() { qunsetenv("TOLMARA_STORE_DIR"); }

    // Start-up on a fresh store; the port opens when the fake device is there.
    void Start(bool secondCopy = false) { com->Startup(secondCopy); }
    std::string Stored(const std::string& key, const std::string& fallback = "<missing>") const {
        return store->Read("Properties", key, fallback);
    }
    // Table files where entry k is (k + shift) mod 256.
    void WriteTable(const std::string& name, int shift) const {
        std::string text;
        for (int k = 0; k < 256; ++k) text += std::to_string((k + shift) % 256) + "\r\n";
        folder.Write(name, text);
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> out;
        for (const auto& m : ui.messages) out.push_back(m.text);
        return out;
    }
};

}  // namespace tolcom::testing
