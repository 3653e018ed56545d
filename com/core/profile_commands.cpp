/*
 * Moves the running terminal to another port or to a stored profile. A profile picked from the
 * menu is read and checked first, then the port is switched, and only after that do line settings,
 * flow control, flags, store and panel follow. A refused port ends the command with the old number
 * put back, while a refused line setting is reported at the end, with the rest applied. The
 * property sheet shares the port switch, the table reading and the flags.
 */
#include "com/core/control_profile.h"
#include "com/core/tolcom.h"
#include "platform/app_store.h"
#include "platform/number_format.h"

namespace tolcom {

bool Tolcom::SwitchPort(int newPort, bool applyBufferModes) {
    const int oldPort = port_.CommPort();
    std::string pending;
    bool reopen = false;
    if (port_.PortOpen()) {
        port_.SetPortOpen(false);
        reopen = true;
        // Both values come from props, so the caller fills those first, as SaveProperties does. A
        // port that was closed skips this step.
        if (applyBufferModes) {
            port_.SetInputMode(props.Binary == 1 ? 1 : 0);
            port_.SetOutBufferSize(BufferTarget(props.MaxBuffer));
        }
    }
    // The first failure is kept in pending; a refused number also skips the reopening below.
    if (!port_.SetCommPort(newPort)) pending = port_.ErrorText();
    if (pending.empty() && reopen) {
        if (!port_.SetPortOpen(true)) pending = port_.ErrorText();
        const bool open = port_.PortOpen();
        window.portChecked = open;
        SetEnabled("mnuSendText", open);
        SetEnabled("TransmitTextFile", open);
        Changed();
    }
    if (pending.empty()) return true;
    ShowFailure(pending);
    port_.SetCommPort(oldPort);
    // The window shows the port as it really is.
    if (reopen) ShowPortState();
    return false;
}

bool Tolcom::ReadTables() {
    // An empty answer from ReadTable means success. The loop stops at the first failure, so the
    // second table is not tried after the first has failed.
    for (auto [name, table] : {std::pair{AscEiaFileName, &tables.AscEiaTable}, std::pair{EiaAscFileName, &tables.EiaAscTable}}) {
        const std::string failed = ReadTable(folder_, name, *table);
        if (!failed.empty()) {
            ui_.MessageBox(failed, "Conversion Failure", platform::MsgButtons::Ok, platform::MsgIcon::Critical);
            return false;
        }
    }
    return true;
}

void Tolcom::TakeProfileFlags(const ControlProfile& p) {
    // The profile was checked when it was read: every flag line reads.
    props.Echo = *ReadBoolean(p.echo);
    props.Nulls = *ReadBoolean(p.nulls);
    props.Decimal = *ReadBoolean(p.decimal);
    props.Hex = *ReadBoolean(p.hex);
    props.Discard = *ReadBoolean(p.discard);
    port_.SetNullDiscard(props.Discard);
    // Translation switched on reads its tables first, as the property sheet does, so the
    // bytes never go through tables that were never read.
    props.AscEia = *ReadBoolean(p.ascEia) && ReadTables();
}

void Tolcom::ApplyProfileFromMenu(int index) {
    // Index 0 is the fixed "Default" and index n takes entry n - 1 of the menu. With three names,
    // 3 gives the last one, while 4 or -1 gives an empty name and ends the command.
    const std::string name = index == 0 ? std::string("Default")
                             : index <= static_cast<int>(window.profileMenu.size()) && index > 0
                                 ? window.profileMenu[static_cast<size_t>(index - 1)]
                                 : std::string();
    if (name.empty()) return;
    std::string error;
    std::optional<ControlProfile> p = ReadControlProfile(folder_, name, &error);
    // A profile that cannot be read changes nothing of the running terminal.
    if (!p) {
        ShowFailure(error);
        return;
    }
    int newPort = ReadInt16(p->commPort).value_or(1);
    // The parser sets no lower limit for the port number, so 0 or less becomes 1 here.
    if (newPort < 1) newPort = 1;
    if (newPort != port_.CommPort() && !SwitchPort(newPort, false)) return;
    const std::string settings = p->settings.empty() ? port_.Settings() : platform::Trim(p->settings);
    std::string pending;
    if (!port_.SetSettings(settings)) pending = port_.ErrorText();
    // Tried even when the line settings were refused; the message kept is that of the first
    // failure.
    if (!port_.SetHandshaking(ReadInt16(p->handshaking).value_or(0)) && pending.empty()) pending = port_.ErrorText();
    props.Control = name;
    TakeProfileFlags(*p);
    props.MaxBuffer = ReadLeadingInt16(p->maxBuffer.empty() ? "40" : p->maxBuffer).value_or(props.MaxBuffer);
    props.Binary = ReadLeadingInt16(p->binary.empty() ? "1" : p->binary).value_or(props.Binary);
    StorePortKeys(store_, port_);
    StoreFlags(store_, props);
    window.settingsPanel = SettingsPanelText();
    Changed();
    if (!pending.empty()) ShowFailure(pending);
}

}  // namespace tolcom
