/*
 * Moves the settings of a serial terminal between a settings window, the SettingValues list,
 * setting files on disk and the serial port. Loading reads a file into SettingValues, checks the
 * values and shows them in Controls; collecting goes the other way, and saving writes
 * SettingValues back to disk. SelectOption ties the option buttons in: each choice goes through
 * RunHandler, which updates SettingValues and, for the line format and the port, the Pending
 * values that ApplyPendingPort later gives to the port. The name in SettingValues[kControlFile]
 * decides which file is read or written, so callers set it before a load. The snapshot taken by
 * Remember lets a later save notice that the file on disk has changed.
 */
#include "term/settings/term_config.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "term/settings/setting_file.h"
#include "term/settings/tolterm_messages.h"

#include <algorithm>
#include <cctype>

namespace term {

namespace {

// Holds the key ControlUsed and the keys RecentFile1 to RecentFile24.
const char* kControlFiles = "Control Files";
const std::string kNotUsed = "Not Used";
// Slots are numbered from 1 to 24. RecentMenu also uses index 0, for an entry that is not a name,
// so the arrays need 25 places.
constexpr int kRecentCount = 24;

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can have. The same holds for Lower.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool SameText(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// A configuration or table name stays inside the program folder: only its last path element
// counts, whatever separators it was typed with.
std::string FileNamePart(const std::string& name) {
    size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Cuts at the first dot, not the last: "LAB.OLD.SET" gives "LAB". A name that begins with a dot
// gives an empty text.
std::string CutAtFirstDot(const std::string& name) {
    size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A slot is free when it is empty or begins with "Not Used"; rfind with position 0 tests the start
// of the text only, so text after the marker does not matter.
bool FreeSlot(const std::string& value) { return value.empty() || value.rfind(kNotUsed, 0) == 0; }

// The search starts again from the beginning after each replacement, so the loop ends only if the
// replacement cannot bring the searched text back for ever. It must not contain that text, and the
// searched text must not be empty.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // Repeated until none is left, as "<s<sp>p>" must end as one blank too.
    size_t at;
    while ((at = text.find(from)) != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Only a value that is exactly "<cr>" or "<lf>" in lower case becomes a control character; "<cr>A"
// or "<CR>" is passed on as typed.
std::string StartText(const std::string& value) {
    if (value == "<cr>") return "\r";
    if (value == "<lf>") return "\n";
    return value;
}

}  // namespace

// One row for each option button: its name, its group and the setting text it stands for. Com and
// Flow values must stay single digits, because SelectOption and RunHandler turn the first
// character into a number. The list is static, so the pointers FindOption hands out stay valid.
const std::vector<OptionInfo>& Options() {
    static const std::vector<OptionInfo> options = {
        {"Baud11", "Baud", "110"},     {"Baud3", "Baud", "300"},       {"Baud6", "Baud", "600"},
        {"Baud12", "Baud", "1200"},    {"Baud24", "Baud", "2400"},     {"Baud48", "Baud", "4800"},
        {"Baud96", "Baud", "9600"},    {"Baud19", "Baud", "19200"},    {"Data5", "Data", "5"},
        {"Data6", "Data", "6"},        {"Data7", "Data", "7"},         {"Data8", "Data", "8"},
        {"Stop1", "Stop", "1"},        {"Stop1_5", "Stop", "1.5"},     {"Stop2", "Stop", "2"},
        {"NoParity", "Parity", "N"},   {"EvenParity", "Parity", "E"},  {"OddParity", "Parity", "O"},
        {"MarkParity", "Parity", "M"}, {"SpaceParity", "Parity", "S"}, {"optNoFlow", "Flow", "0"},
        {"optXonFlow", "Flow", "1"},   {"optRTSFlow", "Flow", "2"},    {"optDSRFlow", "Flow", "3"},
        {"EchoOff", "Echo", "0"},      {"EchoOn", "Echo", "1"},        {"Com1", "Com", "1"},
        {"Com2", "Com", "2"},          {"Com3", "Com", "3"},           {"Com4", "Com", "4"},
    };
    return options;
}

// Gives a null pointer when no row of the group has exactly this text, so "N" is found for Parity
// but "n" is not. A caller must test the result or make sure of the value first.
const OptionInfo* FindOption(const std::string& group, const std::string& value) {
    for (const OptionInfo& o : Options())
        if (group == o.group && value == o.value) return &o;
    return nullptr;
}

// The trailing separator on folder_ matters: the paths are built by appending a file name directly
// to it.
TermConfig::TermConfig(std::string programFolder, suite::SuiteIni& ini, platform::SerialPort& port,
                       platform::UiHost& ui, TermWindow& window)
    : folder_(platform::WithTrailingSeparator(programFolder)), ini_(ini), port_(port), ui_(ui), window_(window) {
    for (const char* box : {"ScreenText", "DecimalOut", "HexOut", "InterpretEOL", "InterpretEOF", "AddSE", "AddEOL",
                            "AddPunch", "AddWait", "EvaluateFile", "chkAPI"})
        Controls.checks[box] = 0;
    // Indexing alone creates the entry, so each group exists with nothing selected before the
    // first SelectOption.
    for (const OptionInfo& o : Options()) Controls.selected[o.group];
}

// ---- controls -------------------------------------------------------------------------

bool TermConfig::IsSelected(const std::string& option) const {
    // The group is looked up through the option's row, then its selected name is compared. A name
    // without a row counts as not selected.
    for (const OptionInfo& o : Options()) {
        if (option != o.name) continue;
        auto it = Controls.selected.find(o.group);
        return it != Controls.selected.end() && it->second == option;
    }
    return false;
}

// Looks the control up without creating an entry. The shared empty text lets the method return a
// reference even for a control that has no text yet.
const std::string& TermConfig::Text(const std::string& control) const {
    static const std::string empty;
    auto it = Controls.texts.find(control);
    return it == Controls.texts.end() ? empty : it->second;
}

int TermConfig::Check(const std::string& control) const {
    auto it = Controls.checks.find(control);
    return it == Controls.checks.end() ? 0 : it->second;
}

// Selects the option and runs its handler as a click would, so loaders that call it also update
// SettingValues and Pending. An unknown name does nothing.
void TermConfig::SelectOption(const std::string& option) {
    for (const OptionInfo& o : Options()) {
        if (option != o.name) continue;
        // A Com button that is not enabled is ignored: no selection, no handler, no notice. The
        // digit gives the index, so "3" tests comEnabled[2].
        if (std::string(o.group) == "Com" && !Controls.comEnabled[static_cast<size_t>(o.value[0] - '1')]) return;
        Controls.selected[o.group] = o.name;
        RunHandler(o);
        Changed();
        return;
    }
}

// Takes the choice into SettingValues and into the state still to be applied. The port itself is
// not touched here; that waits for ApplyPendingPort.
void TermConfig::RunHandler(const OptionInfo& o) {
    std::string group = o.group, value = o.value;
    if (group == "Baud") {
        Pending.Baud = SettingValues[kBaudRate] = value;
    } else if (group == "Data") {
        Pending.DataBits = SettingValues[kDataBits] = value;
    } else if (group == "Stop") {
        Pending.StopBits = SettingValues[kStopBits] = value;
    } else if (group == "Parity") {
        Pending.Parity = SettingValues[kParity] = value;
    } else if (group == "Flow") {
        // Flow is kept in HandshakeChoice instead of Pending; ApplyPendingPort reads it from
        // there.
        HandshakeChoice = value[0] - '0';
        SettingValues[kHandshake] = value;
    } else if (group == "Echo") {
        EchoOnFlag = value == "1";
        SettingValues[kEcho] = value;
    } else if (group == "Com") {
        // The setting stores the button's own number, Pending the real port. With a PortOffset of
        // 4, Com2 stores "2" but makes port 6 pending, and the caption shows 6.
        Pending.Port = Comm.PortOffset + (value[0] - '0');
        SettingValues[kCommPort] = value;
        SetPortCaption(Pending.Port);
    }
}

void TermConfig::ClickPortList(int index) {
    if (index < 0 || index >= static_cast<int>(Controls.cboComm.size())) return;
    Controls.cboCommIndex = index;
    // During a load only the list position moves. Otherwise the first row tried would overwrite
    // kCommPort, the very value the loading loops compare the rows with, and so would match at
    // once.
    if (PortListLoading) return;
    Pending.Port = static_cast<int>(WholeNumber(NumericValue(Controls.cboComm[static_cast<size_t>(index)])));
    SettingValues[kCommPort] = std::to_string(Pending.Port);
    SetPortCaption(Pending.Port);
    Changed();
}

void TermConfig::SetPortCaption(int port) {
    window_.SetCaption(Msg(ToltermText::Tolterm) + " v1.26" + " on Com [" + std::to_string(port) + "]");
}

// A text that CheckState cannot read leaves the check box as it was.
void TermConfig::SetCheckFrom(const std::string& control, const std::string& value) {
    if (std::optional<int> state = CheckState(value)) Controls.checks[control] = *state;
}

void TermConfig::ShowMessage(const std::string& text) {
    ui_.MessageBox(text, Msg(ToltermText::Tolterm), platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void TermConfig::Changed() {
    if (onControlsChanged) onControlsChanged();
}

void TermConfig::UpdateTerminalVisibility() {
    window_.SetTerminalVisible(Ticked("ScreenText") || Ticked("DecimalOut") || Ticked("HexOut"));
}

// The extension is added whatever the name holds: "LAB" gives "LAB.SET", "LAB.SET" would give
// "LAB.SET.SET". The save methods therefore pass names through CutAtFirstDot first.
std::string TermConfig::SettingPath(const std::string& name) const {
    return folder_ + FileNamePart(name) + ".SET";
}

// An empty reason means the file can be used. A legacy file is tested for its size only. The
// callers handle a missing file themselves, before they get here.
bool TermConfig::UsableSettingFile(const std::string& path, bool legacy) {
    const std::string why = legacy ? SettingFileTooLarge(path) : SettingFileProblem(path);
    if (why.empty()) return true;
    ShowMessage("Setting file [" + platform::PathInText(path) + "] cannot be used: " + why + ".");
    return false;
}

// Keeps the resolved path and the full bytes of the file, which ConfirmOverwrite compares later. A
// file that is missing or cannot be read is recorded as not existing.
void TermConfig::Remember(const std::string& path) {
    known_ = KnownFile();
    known_.path = platform::ResolvePath(path);
    known_.exists = platform::FileExists(known_.path) && platform::ReadFileBytes(known_.path, known_.bytes);
}

// Returns true without a question when there is no file to lose. Otherwise the user is asked each
// time, and only Yes lets the write go on.
bool TermConfig::ConfirmOverwrite(const std::string& name) {
    const std::string path = platform::ResolvePath(SettingPath(name));
    if (!platform::FileExists(path)) return true;
    std::string now;
    // The stronger warning is for the file last remembered, when it has appeared since, can no
    // longer be read or has other bytes. For a file under another path nothing is known, so the
    // plain overwrite question is asked.
    const bool changed = known_.path == path && (!known_.exists || !platform::ReadFileBytes(path, now) ||
                                                 now != known_.bytes);
    const std::string text = changed ? "Setting file [" + FileNamePart(path) +
                                           "] was changed on disk since it was loaded or saved here, by another "
                                           "copy of Tolterm or another program.\r\n\r\nWrite these settings over "
                                           "it? (The changes on disk are lost.)"
                                     : Msg(ToltermText::OverwriteFile) + name + "]?";
    return ui_.MessageBox(text, Msg(ToltermText::FileExists), platform::MsgButtons::YesNo,
                          platform::MsgIcon::Critical) == platform::MsgAnswer::Yes;
}

// ---- window life ----------------------------------------------------------------------

void TermConfig::WindowLoad() {
    // Fills in starting values, then shows the state of the port itself and not that of a setting
    // file. As the options go through SelectOption, the port's format also ends up in
    // SettingValues and Pending.
    Controls.caption = Msg(ToltermText::CommunicationSettings);
    Controls.texts["SendTable"] = Controls.texts["ReceiveTable"] = Controls.texts["FileNameTable"] =
        Msg(ToltermText::None);
    Controls.texts["Control"] = Msg(ToltermText::Default);
    Controls.texts["EOLString"] = "13,10";
    Controls.texts["EOFString"] = "26";
    ClearGroup("Com");

    if (Comm.ManyPortsMode) {
        Pending.Port = port_.CommPort();
    } else {
        // Undoes the offset that RunHandler adds: port 6 with an offset of 4 is Com2. A result
        // outside 1 to 4 has no button and is reported.
        int n = port_.CommPort() - Comm.PortOffset;
        if (n >= 1 && n <= 4) {
            if (Controls.comEnabled[static_cast<size_t>(n - 1)]) SelectOption("Com" + std::to_string(n));
        } else {
            ShowMessage(Msg(ToltermText::InvalidPort));
        }
    }

    // The port's current format, read the way its settings text lays it out.
    std::string s = port_.Settings();
    // For "9600,n,8,1" the comma is at 4, so parity is read at 5, data bits at 7 and stop bits at
    // 9. Without a comma the whole text is taken as the speed.
    size_t comma = s.find(',');
    std::string speed = s.substr(0, comma);
    // Gives an empty text when there is no comma or the position lies past the end. FindOption
    // then finds nothing and the group keeps its selection.
    auto at = [&](size_t i) { return comma != std::string::npos && i < s.size() ? std::string(1, s[i]) : std::string(); };
    // Parity is put in upper case because the option rows hold "N", "E", "O", "M" and "S", and
    // FindOption compares exactly.
    std::string parity = Upper(at(comma + 1)), data = at(comma + 3), stop = at(comma + 5);
    for (auto [group, value] : {std::pair<const char*, std::string>{"Baud", speed}, {"Parity", parity},
                                {"Data", data}, {"Stop", stop}})
        if (const OptionInfo* o = FindOption(group, value)) SelectOption(o->name);

    Derived.FlowXon = Derived.FlowRts = Derived.FlowDsr = false;
    int h = port_.Handshaking();
    if (const OptionInfo* o = FindOption("Flow", std::to_string(h))) SelectOption(o->name);
    // At most one of the three flags is set, and a handshaking value of 0 leaves all of them
    // false.
    Derived.FlowXon = h == 1;
    Derived.FlowRts = h == 2;
    Derived.FlowDsr = h == 3;

    // Echo is not read from the port, so the flag kept from the last choice decides.
    SelectOption(EchoOnFlag ? "EchoOn" : "EchoOff");
    Changed();
}

void TermConfig::FillLists() {
    std::vector<std::string> tables{Msg(ToltermText::None)};
    for (const std::string& f : platform::ListFiles(folder_, "*.TBL")) tables.push_back(f);
    Controls.lists["SendTable"] = Controls.lists["ReceiveTable"] = Controls.lists["FileNameTable"] = tables;
    std::vector<std::string> controls;
    // Setting files are listed without their extension, which SettingPath adds again.
    for (const std::string& f : platform::ListFiles(folder_, "*.SET")) controls.push_back(CutAtFirstDot(f));
    // Legacy files keep theirs, since LoadCombo recognises them by ".CON" in the name.
    for (const std::string& f : platform::ListFiles(folder_, "*.CON")) controls.push_back(f);
    Controls.lists["Control"] = controls;
    Changed();
}

void TermConfig::Activate() {
    Controls.caption = Msg(ToltermText::CommunicationSettings) + " [" + Text("Control") + "]";
    Controls.visible = true;
    Changed();
}

// Only hides the window. Choices already made stay in Controls, Pending and SettingValues; nothing
// is put back.
void TermConfig::Cancel() {
    Controls.visible = false;
    Changed();
}

// The box holds a folder followed by a file pattern. Only the folder is chosen anew and the
// pattern is carried over: "C:\NC\*.TXT" with the choice "D:\JOBS" becomes "D:\JOBS\*.TXT".
void TermConfig::ChooseFolder(bool sendFolder) {
    const char* box = sendFolder ? "SendPath" : "ReceivePath";
    std::string start = Text(box);
    Controls.focus = box;
    std::string folder = start, pattern = "*.*";
    // The cut is at the separator before the "*.". If neither kind of separator is followed by
    // that, the whole text is taken as the folder and the pattern becomes "*.*".
    size_t cut = start.find("\\*.");
    if (cut == std::string::npos) cut = start.find("/*.");
    if (cut != std::string::npos) {
        folder = start.substr(0, cut);
        pattern = start.substr(cut + 1);
    }
    std::optional<std::string> chosen =
        ui_.ChooseFolder(Msg(ToltermText::FilePaths), platform::NormalizeSeparators(folder));
    // With no choice the text stays untouched, though the focus has already moved to the box.
    if (!chosen) return;
    Controls.texts[box] = Upper(platform::WithTrailingSeparator(*chosen)) + pattern;
    Changed();
}

void TermConfig::FocusConfiguration() {
    Controls.focus = "Control";
    Changed();
}

// ---- loaders --------------------------------------------------------------------------

void TermConfig::ComputeRemoteTexts() {
    // CollectSettings trims the boxes, so a blank at either end of an identifying text would be
    // lost; "<sp>" is the way to write one that stays. "A<sp><sp>B" becomes an A and a B with two
    // blanks between. LoadSettings and LoadSettingFile test these results for emptiness to decide
    // on remote mode, so this must run before that test.
    MachineSettings& v = SettingValues;
    Derived.UploadIdentText = ReplaceAll(v[kUploadIdent], "<sp>", " ");
    Derived.UploadStartText = StartText(v[kUploadStart]);
    Derived.DownloadIdentText = ReplaceAll(v[kDownloadIdent], "<sp>", " ");
    Derived.DownloadStartText = StartText(v[kDownloadStart]);
    Derived.WaitStartSecs = static_cast<float>(NumericValue(v[kWaitStart]));
    Derived.WaitResetSecs = static_cast<float>(NumericValue(v[kWaitReset]));
}

// Gives the port its whole set-up from SettingValues without opening it. BufferMultiplier must be
// set before, because the buffer size depends on it. The "ok &=" form runs each step even after
// one has failed, and the result is true only if all succeeded.
bool TermConfig::SetUpPort(bool ruleB) {
    MachineSettings& v = SettingValues;
    bool ok = true;
    port_.SetRThreshold(1);
    ok &= port_.SetSettings(v[kBaudRate] + "," + v[kParity] + "," + v[kDataBits] + "," + v[kStopBits]);
    ok &= port_.SetOutBufferSize(TransmitBufferSize(v[kBaudRate]));
    ok &= port_.SetCommPort(static_cast<int>(WholeNumber(NumericValue(v[kCommPort]) + Comm.PortOffset)));
    int h = 0;
    const std::string& hs = v[kHandshake];
    // Only "1" and "2" are passed to the port. DSR flow, "3", leaves its handshaking at 0 and is
    // carried by Derived.FlowDsr instead.
    if (hs == "1" || hs == "2") h = hs[0] - '0';
    if (ruleB && hs == "1") {
        long long wait = WholeNumber(NumericValue(v[kSendWaitText]));
        // With ruleB and handshake "1", a send-wait value of 17 or 19 switches the port's
        // handshaking off unless SoftwareFlow is set. So "17" gives 0 without SoftwareFlow and 1
        // with it, while "20" gives 1 either way.
        h = (wait != 17 && wait != 19) || Derived.SoftwareFlow ? 1 : 0;
    }
    ok &= port_.SetHandshaking(h);
    return ok;
}

// Loads one table for the setting that names it. An empty name or the word for none leaves the
// identity table without a message. A failed read is reported, and the name stays in the setting.
void TermConfig::LoadCodeTable(XlatTable& table, int setting, TableLoader loader) {
    // A table always starts from the identity, so codes of another machine never stay.
    table = IdentityTable();
    // A reference into SettingValues, so the assignment below changes the stored setting too.
    std::string& name = SettingValues[setting];
    if (name.empty() || name == Msg(ToltermText::None)) return;
    std::string file = name;
    if (file.find('.') == std::string::npos) {
        file += ".TBL";
        // "ASCII" is looked up as "ASCII.TBL". The loads from the window and CollectSettings store
        // the longer name; at start-up the setting keeps the name as it was written in the file.
        if (loader != TableLoader::StartUp) name = file;
    }
    TableRead r = ReadCodeTableFile(folder_ + FileNamePart(file), table, TableLayout::FirstLines);
    switch (r.status) {
        case TableStatus::Ok:
            return;
        case TableStatus::Missing:
            // When collecting, the message for a missing file depends on which of the three tables
            // is meant; the other loaders share one text.
            if (loader == TableLoader::Collect) {
                int msg = setting == kSendTable ? 127 : setting == kReceiveTable ? 111 : 72;
                ShowMessage(Msg(msg) + file + "]" + Msg(ToltermText::NotFound));
            } else {
                ShowMessage(Msg(ToltermText::FileBracket) + file + "]" + Msg(ToltermText::NotFound));
            }
            return;
        case TableStatus::Unreadable: ShowMessage(Msg(ToltermText::FileBracket) + file + "]: cannot be read"); return;
        case TableStatus::WrongLength:
            ShowMessage(Msg(ToltermText::FileBracket) + file + "]: " + std::to_string(r.line) + " lines, " +
                        std::to_string(TableEntries) + " expected");
            return;
        case TableStatus::OutOfRange:
            ShowMessage(Msg(ToltermText::FileBracket) + file + "]: line " + std::to_string(r.line) +
                        " is not a code from 0 to 255");
            return;
    }
}

// Validates the four parts of the line format, replacing a refused value by its fallback after a
// message. Selecting the option then also fills Pending, so ApplyPendingPort works with the
// checked values.
void TermConfig::CheckLineSettings(bool clearFirst) {
    // One row for each part of the line format. The fallback must be a value that Options() lists
    // for the same group.
    struct Check {
        int key;
        const char* group;
        bool (*valid)(const std::string&);
        ToltermText msg;
        const char* fallback;
    };
    const Check checks[] = {{kBaudRate, "Baud", IsValidBaud, ToltermText::InvalidBaudRate, "9600"},
                            {kDataBits, "Data", IsValidDataBits, ToltermText::InvalidDataBits, "8"},
                            {kStopBits, "Stop", IsValidStopBits, ToltermText::InvalidStopBits, "1"},
                            {kParity, "Parity", IsValidParity, ToltermText::InvalidParity, "N"}};
    MachineSettings& v = SettingValues;
    for (const Check& c : checks) {
        if (clearFirst) ClearGroup(c.group);
        if (!c.valid(v[c.key])) {
            ShowMessage(Msg(c.msg));
            v[c.key] = c.fallback;
        }
        // The result of FindOption is used without a test, so a validator may accept only texts
        // that have a row in Options(). A new valid value needs its row there as well.
        SelectOption(FindOption(c.group, v[c.key])->name);
    }
}

void TermConfig::CheckHandshake() {
    MachineSettings& v = SettingValues;
    // All flags are cleared first, and then at most one is set from the checked value; "0" sets
    // none.
    Derived.FlowXon = Derived.FlowRts = Derived.FlowDsr = false;
    if (!IsValidHandshake(v[kHandshake])) {
        ShowMessage(Msg(ToltermText::InvalidHandShake));
        v[kHandshake] = "0";
    }
    Derived.FlowXon = v[kHandshake] == "1";
    Derived.FlowRts = v[kHandshake] == "2";
    Derived.FlowDsr = v[kHandshake] == "3";
    // Selecting the option also sets HandshakeChoice, the value ApplyPendingPort hands to the
    // port. The value must have a Flow row in Options().
    SelectOption(FindOption("Flow", v[kHandshake])->name);
}

// The counterpart of CollectSettings: a text or check setting added to these tables needs its row
// there too, or edits in the window are lost. ScreenText, chkAPI and the Control box are not
// handled here; ScreenText is set by the loaders and chkAPI by ReadUseApi.
void TermConfig::ShowSettingValues() {
    MachineSettings& v = SettingValues;
    const std::pair<const char*, int> texts[] = {
        {"SendTable", kSendTable},       {"ReceiveTable", kReceiveTable}, {"SendPath", kSendPath},
        {"ReceivePath", kReceivePath},   {"SuppressText", kSuppress},     {"IgnoreText", kIgnore},
        {"SaveStartText", kSaveStart},   {"SaveEndText", kSaveEnd},       {"SendWaitText", kSendWaitText},
        {"OnFileChrText", kOnFileChr},   {"WaitChrText", kWaitChr},       {"SkipText", kSkip},
        {"EOLString", kEOLString},       {"EOLDelay", kEOLDelay},         {"EOFString", kEOFString},
        {"EOFDelay", kEOFDelay},         {"StartNulls", kNullsAtStart},   {"EndNulls", kNullsAtEnd},
        {"dIdent", kDownloadIdent},      {"dStart", kDownloadStart},      {"uIdent", kUploadIdent},
        {"uStart", kUploadStart},        {"wStart", kWaitStart},          {"wReset", kWaitReset},
        {"FileNameTable", kFileNameTable}};
    for (auto [box, key] : texts) Controls.texts[box] = v[key];
    const std::pair<const char*, int> boxes[] = {{"InterpretEOL", kIntpretEOL}, {"InterpretEOF", kIntpretEOF},
                                                 {"AddSE", kAddSE},             {"AddEOL", kAddEOL},
                                                 {"AddPunch", kSendPunch},      {"AddWait", kSendWait},
                                                 {"EvaluateFile", kEvaluateFile}};
    for (auto [box, key] : boxes) SetCheckFrom(box, v[key]);
    Derived.SuppressChars = DecodeCharSpec(v[kSuppress]);
}

void TermConfig::ReadUseApi() {
    MachineSettings& v = SettingValues;
    // A setting file without this value counts as using the API.
    if (v[kUseAPI].empty()) v[kUseAPI] = "1";
    // SoftwareFlow is the opposite of the setting. A text that TruthValue cannot read keeps the
    // former state, and the check box then shows that state.
    if (std::optional<bool> api = TruthValue(v[kUseAPI])) Derived.SoftwareFlow = !*api;
    Controls.checks["chkAPI"] = Derived.SoftwareFlow ? 0 : 1;
}

// The factor is worked out anew at each call, so a changed BufferMultiplier takes effect here.
// Software flow gets the largest buffer whatever the speed; otherwise the size is speed times
// factor, so 9600 baud with a factor of 2 would give 19200.
int TermConfig::TransmitBufferSize(const std::string& baud) {
    Derived.BufferFactor = BufferFactorFor(Derived.BufferMultiplier);
    if (Derived.SoftwareFlow) return Comm.MaxBuffer;
    return static_cast<int>(WholeNumber(NumericValue(baud) * Derived.BufferFactor));
}

bool TermConfig::LoadSettings() {
    MachineSettings& v = SettingValues;
    // 1
    const std::string cf = v[kControlFile];
    const bool legacy = NamesLegacyFile(cf);
    const std::string path = legacy ? folder_ + FileNamePart(cf) : SettingPath(cf);
    // Returns before any value has changed, which lets LoadCombo put the old name back and go on.
    // A missing file does not stop the load.
    if (platform::FileExists(path) && !UsableSettingFile(path, legacy)) return false;
    if (legacy) {
        ImportLegacyControlFile(path, cf, v);
    } else {
        ReadSettingFile(path, v);
        // Only a setting file is remembered. A save goes to a ".SET" path, so the bytes of an
        // imported legacy file would be no use for the comparison.
        Remember(path);
    }
    // The configuration is the file it was loaded from, whatever name a copied file carries.
    if (!NamesLegacyFile(cf)) v[kControlFile] = cf;

    // 2
    CheckLineSettings(true);

    // 3
    if (!Comm.ManyPortsMode) {
        ClearGroup("Com");
        const std::string& p = v[kCommPort];
        if (p == "1" || p == "2" || p == "3" || p == "4") {
            // SelectOption would ignore a disabled port silently; the test here is what lets the
            // user know.
            if (Controls.comEnabled[static_cast<size_t>(p[0] - '1')])
                SelectOption("Com" + p);
            else ShowMessage(Msg(ToltermText::RequiredPort) + p + Msg(ToltermText::NotAvailable));
        } else {
            ShowMessage(Msg(ToltermText::InvalidPort));
        }
    } else {
        // The rows are stepped through until one equals the setting, with PortListLoading keeping
        // the setting unchanged. If none matches, the last row stays selected.
        PortListLoading = true;
        for (size_t i = 0; i < Controls.cboComm.size(); ++i) {
            ClickPortList(static_cast<int>(i));
            if (Controls.cboComm[i] == v[kCommPort]) break;
        }
        PortListLoading = false;
    }

    // 4
    CheckHandshake();

    // 5
    SetCheckFrom("ScreenText", v[kScreenText]);
    ClearGroup("Echo");
    // Anything other than "1", an empty value included, means echo off, and the handler stores it
    // as "0".
    SelectOption(v[kEcho] == "1" ? "EchoOn" : "EchoOff");

    // 6
    for (int k : {kSendTable, kReceiveTable, kFileNameTable})
        if (v[k].empty()) v[k] = Msg(ToltermText::None);

    // 7, 8
    ShowSettingValues();

    // 9
    ReadUseApi();

    // 10, 11
    ComputeRemoteTexts();
    // Remote mode needs all four texts; a single empty one means local mode. The mode and its
    // BufferMultiplier are set before SetUpPort, which reads the multiplier through
    // TransmitBufferSize.
    if (Derived.UploadIdentText.empty() || Derived.UploadStartText.empty() || Derived.DownloadIdentText.empty() ||
        Derived.DownloadStartText.empty()) {
        Derived.RemoteMode = false;
        window_.SetExitCaption(Msg(ToltermText::Exit));
        Derived.BufferMultiplier = 1;
    } else {
        Derived.RemoteMode = true;
        window_.SetExitCaption("[Exit]");
        Derived.BufferMultiplier = 10;
        // A port that is already open is left as it is: neither its set-up nor its lamps are
        // changed by this load.
        if (!port_.PortOpen()) {
            SetUpPort(false);
            // RTS is off while the port is being opened and is raised only afterwards.
            port_.SetRTSEnable(false);
            port_.SetParityReplace("");
            port_.SetPortOpen(true);  // a port that does not open stays closed without a message
            port_.SetRTSEnable(true);
            if (port_.PortOpen()) port_.SetDTREnable(true);
            window_.SetPortMenuChecked(port_.PortOpen());
            if (port_.PortOpen())
                window_.SetStatusLine(Msg(ToltermText::CommunicationsPort) + std::to_string(port_.CommPort()) +
                                      Msg(ToltermText::Open));
            window_.SetLamp("RTS", true);
            window_.SetLamp("DTR", true);
            window_.SetLamp("CTS", port_.CTSHolding());
            window_.SetLamp("DSR", port_.DSRHolding());
        }
    }

    // 12, 13
    LoadCodeTable(SendXlat, kSendTable, TableLoader::Dialog);
    LoadCodeTable(ReceiveXlat, kReceiveTable, TableLoader::Dialog);
    LoadCodeTable(FileNameXlat, kFileNameTable, TableLoader::Dialog);
    UpdateTerminalVisibility();
    Changed();
    return true;
}

void TermConfig::LoadMissingSetting() {
    MachineSettings& v = SettingValues;
    // The name is taken out before the reset below, which replaces the whole list, and is then put
    // back.
    const std::string cf = v[kControlFile];
    v = MachineSettings();
    v[kControlFile] = cf;
    // The replacements the load checks would give, without five messages about a file that
    // is not there.
    v[kBaudRate] = "9600";
    v[kDataBits] = "8";
    v[kStopBits] = "1";
    v[kParity] = "N";
    v[kHandshake] = "0";
    // The port in use, which the window shows ticked, is the configuration's port: the
    // caption names it, and a save stores it.
    if (Comm.ManyPortsMode) {
        if (port_.CommPort() >= 1) v[kCommPort] = std::to_string(port_.CommPort());
    } else {
        for (int n = 1; n <= 4; ++n)
            if (IsSelected("Com" + std::to_string(n))) v[kCommPort] = std::to_string(n);
    }
    // The values are already set above, so this and CheckHandshake serve to select the buttons and
    // to fill Pending and the flow flags.
    CheckLineSettings(false);
    CheckHandshake();
    SetCheckFrom("ScreenText", v[kScreenText]);
    SelectOption("EchoOff");
    ShowSettingValues();
    ReadUseApi();
    UpdateTerminalVisibility();
    ComputeRemoteTexts();
    // Records the file as not existing. If one appears before the next save, ConfirmOverwrite sees
    // that it was changed and gives the stronger warning.
    Remember(SettingPath(cf));
    Changed();
}

// Loads a setting file and then also brings the port up, which LoadSettings does in remote mode
// only. False means that the file cannot be used and nothing was changed; trouble with the port is
// reported but still returns true, since the settings are loaded.
bool TermConfig::LoadSettingFile() {
    MachineSettings& v = SettingValues;
    const std::string cf = v[kControlFile];
    const std::string path = SettingPath(cf);
    if (platform::FileExists(path) && !UsableSettingFile(path)) return false;
    ReadSettingFile(path, v);
    Remember(path);
    // The configuration keeps the name it was opened under, even if the file carries another one.
    v[kControlFile] = cf;

    CheckLineSettings(false);
    int portNumber = static_cast<int>(WholeNumber(NumericValue(v[kCommPort])));
    // A configuration that names no port (a missing file) keeps the port in use: "Com [0]"
    // would name a port that no machine is on.
    if (Comm.ManyPortsMode && portNumber < 1 && port_.CommPort() >= 1) {
        portNumber = port_.CommPort();
        v[kCommPort] = std::to_string(portNumber);
    }
    if (Comm.ManyPortsMode) SetPortCaption(portNumber);

    CheckHandshake();

    SetCheckFrom("ScreenText", v[kScreenText]);
    SelectOption(v[kEcho] == "1" ? "EchoOn" : "EchoOff");

    ShowSettingValues();

    ReadUseApi();

    LoadCodeTable(SendXlat, kSendTable, TableLoader::StartUp);
    LoadCodeTable(ReceiveXlat, kReceiveTable, TableLoader::StartUp);
    LoadCodeTable(FileNameXlat, kFileNameTable, TableLoader::StartUp);
    UpdateTerminalVisibility();
    ComputeRemoteTexts();
    Changed();

    // The port.
    auto unavailable = [&](int number) {
        ShowMessage(Msg(ToltermText::RequiredPort) + std::to_string(number) + Msg(ToltermText::NotAvailable));
    };
    // With four fixed buttons the setting is relative: "2" with an offset of 4 is port 6. In
    // ManyPortsMode the setting is the real number, and the offset is dropped below.
    int realPort = portNumber + Comm.PortOffset;
    if (!Comm.ManyPortsMode) {
        ClearGroup("Com");
        port_.SetCommPort(realPort);  // refused while the port is open
        const std::string& p = v[kCommPort];
        if (p == "1" || p == "2" || p == "3" || p == "4") {
            if (!Controls.comEnabled[static_cast<size_t>(p[0] - '1')]) {
                unavailable(realPort);
                Changed();
                return true;
            }
            SelectOption("Com" + p);
        } else {
            ShowMessage(Msg(ToltermText::InvalidPort));
        }
    } else {
        realPort = portNumber;
        port_.SetCommPort(portNumber);
        bool found = false;
        // The same guarded search as in LoadSettings, but here a port that is not in the list is
        // reported and ends the port set-up.
        PortListLoading = true;
        for (size_t i = 0; i < Controls.cboComm.size() && !found; ++i) {
            ClickPortList(static_cast<int>(i));
            found = Controls.cboComm[i] == v[kCommPort];
        }
        PortListLoading = false;
        if (!found) {
            unavailable(portNumber);
            Changed();
            return true;
        }
        SetPortCaption(portNumber);
    }

    // Mode and multiplier must be settled before SetUpPort: the multiplier enters the buffer size,
    // and the mode is passed on as ruleB.
    bool remote = !(Derived.UploadIdentText.empty() || Derived.UploadStartText.empty() ||
                    Derived.DownloadIdentText.empty() || Derived.DownloadStartText.empty());
    window_.SetExitCaption(remote ? "[Exit]" : Msg(ToltermText::Exit));
    Derived.RemoteMode = remote;
    Derived.BufferMultiplier = remote ? 10 : 1;
    // An open port is not set up again, and in local mode a closed port is opened only if
    // Comm.PortOpen asks for it. OpenRecentSetting therefore closes the port before it calls this
    // method.
    if (port_.PortOpen() || (!remote && !Comm.PortOpen)) {
        Changed();
        return true;
    }
    if (!SetUpPort(remote)) {
        unavailable(realPort);
        Changed();
        return true;
    }
    // The test above has made sure that the port is closed, so toggling it here means opening it.
    window_.TogglePort(port_, ui_);
    window_.ProcessEvents();
    Changed();
    return true;
}

// ---- collecting, applying, saving -----------------------------------------------------

void TermConfig::CollectSettings() {
    // Reads the window back into SettingValues, with blanks trimmed from the texts. Speed, parity,
    // data bits, stop bits, flow and echo are not read here, because RunHandler stored them when
    // they were chosen.
    MachineSettings& v = SettingValues;
    auto text = [&](const char* box) { return platform::Trim(Text(box)); };
    auto state = [&](const char* box) { return std::to_string(Check(box)); };
    v[kScreenText] = state("ScreenText");
    v[kSendTable] = text("SendTable");
    v[kReceiveTable] = text("ReceiveTable");
    v[kSendPath] = Upper(text("SendPath"));
    v[kReceivePath] = Upper(text("ReceivePath"));
    const std::pair<int, const char*> texts[] = {
        {kSuppress, "SuppressText"},     {kIgnore, "IgnoreText"},       {kSaveStart, "SaveStartText"},
        {kSaveEnd, "SaveEndText"},       {kSendWaitText, "SendWaitText"}, {kOnFileChr, "OnFileChrText"},
        {kWaitChr, "WaitChrText"},       {kSkip, "SkipText"},           {kEOLString, "EOLString"},
        {kEOLDelay, "EOLDelay"},         {kEOFString, "EOFString"},     {kEOFDelay, "EOFDelay"},
        {kNullsAtStart, "StartNulls"},   {kNullsAtEnd, "EndNulls"},     {kControlFile, "Control"},
        {kDownloadIdent, "dIdent"},      {kDownloadStart, "dStart"},    {kUploadIdent, "uIdent"},
        {kUploadStart, "uStart"},        {kWaitStart, "wStart"},        {kWaitReset, "wReset"},
        {kFileNameTable, "FileNameTable"}};
    for (auto [key, box] : texts) v[key] = text(box);
    const std::pair<int, const char*> boxes[] = {{kIntpretEOL, "InterpretEOL"}, {kIntpretEOF, "InterpretEOF"},
                                                 {kAddSE, "AddSE"},             {kAddEOL, "AddEOL"},
                                                 {kSendPunch, "AddPunch"},      {kSendWait, "AddWait"},
                                                 {kEvaluateFile, "EvaluateFile"}, {kUseAPI, "chkAPI"}};
    for (auto [key, box] : boxes) v[key] = state(box);
    // Uses the flag as it stands now. Save writes this value a second time, after RebuildFlowFlags
    // has brought the flag up to date.
    v[kDSRFlow] = Derived.FlowDsr ? "1" : "0";
    Derived.SuppressChars = DecodeCharSpec(v[kSuppress]);

    // Adds ".TBL" to a name without an extension directly in v, and for that reason the boxes are
    // refreshed from v afterwards.
    LoadCodeTable(SendXlat, kSendTable, TableLoader::Collect);
    LoadCodeTable(ReceiveXlat, kReceiveTable, TableLoader::Collect);
    LoadCodeTable(FileNameXlat, kFileNameTable, TableLoader::Collect);
    // The collected names carry the extension the lookup added.
    Controls.texts["SendTable"] = v[kSendTable];
    Controls.texts["ReceiveTable"] = v[kReceiveTable];
    Controls.texts["FileNameTable"] = v[kFileNameTable];
    UpdateTerminalVisibility();

    if (Comm.ManyPortsMode) {
        // A configuration that names no port (a missing file, an empty key) keeps the port
        // the list shows, rather than asking for port 0 and showing it in the caption.
        const int named = static_cast<int>(WholeNumber(NumericValue(v[kCommPort])));
        // A number in the setting wins over the pending one: "7" makes port 7 pending. With an
        // empty setting and port 3 pending, "3" is stored instead.
        if (named >= 1) Pending.Port = named;
        else if (Pending.Port >= 1) v[kCommPort] = std::to_string(Pending.Port);
        SetPortCaption(Pending.Port);
    }
    Changed();
}

// Brings the port in line with Pending in three steps: port number, line format, handshaking. The
// first step that fails shows the port's error text and ends with false; steps already done are
// not undone.
bool TermConfig::ApplyPendingPort() {
    auto fail = [&] {
        ui_.MessageBox(port_.ErrorText(), Msg(ToltermText::Tolterm), platform::MsgButtons::Ok,
                       platform::MsgIcon::Exclamation);
        return false;
    };
    int remembered = port_.CommPort();
    if (Pending.Port != remembered) {
        // The port number cannot be changed while the port is open, so an open port is closed
        // first and opened again under the new number.
        bool wasOpen = port_.PortOpen();
        if (wasOpen) port_.SetPortOpen(false);
        bool ok = port_.SetCommPort(Pending.Port);
        if (ok && wasOpen) ok = port_.SetPortOpen(true);
        if (!ok) {
            ui_.MessageBox(port_.ErrorText(), Msg(ToltermText::Tolterm), platform::MsgButtons::Ok,
                           platform::MsgIcon::Exclamation);
            port_.SetCommPort(remembered);
            return false;
        }
    }
    // The port's own text is compared before and after, so the port is closed and reopened only
    // when the format has really changed.
    std::string before = port_.Settings();
    if (!port_.SetSettings(Pending.Baud + "," + Pending.Parity + "," + Pending.DataBits + "," + Pending.StopBits))
        return fail();
    if (port_.Settings() != before && port_.PortOpen()) {
        port_.SetPortOpen(false);
        // The buffer size depends on the speed, so it is set anew while the port is closed.
        if (!port_.SetOutBufferSize(TransmitBufferSize(Pending.Baud))) return fail();
        if (!port_.SetPortOpen(true)) return fail();
    }
    // DSR flow, choice 3, is passed as 0, as in SetUpPort.
    if (!port_.SetHandshaking(HandshakeChoice == 3 ? 0 : HandshakeChoice)) return fail();
    return true;
}

bool TermConfig::SaveSettings() {
    MachineSettings& v = SettingValues;
    // Removes the extension, so a configuration imported from "LAB.CON" is saved as "LAB.SET" and
    // the legacy file is left alone.
    v[kControlFile] = CutAtFirstDot(v[kControlFile]);
    if (!ConfirmOverwrite(v[kControlFile])) return false;
    return WriteSettings();
}

bool TermConfig::WriteSettings() {
    MachineSettings& v = SettingValues;
    // Settings are numbered from 1. The words "True" and "False" are stored as "1" and "0", and
    // other texts stay as they are.
    for (int k = 1; k <= SettingCount; ++k) {
        if (v[k] == "False") v[k] = "0";
        if (v[k] == "True") v[k] = "1";
    }
    std::string path = SettingPath(v[kControlFile]);
    std::string error;
    if (!WriteSettingFile(path, v, &error)) {
        ui_.MessageBox("File Update of [" + FileNamePart(path) + "] Failed!, Write Protected?\r\n" + error,
                       Msg(ToltermText::Tolterm), platform::MsgButtons::Ok, platform::MsgIcon::None);
        return false;
    }
    // The snapshot must follow the program's own write, or the next save would take these new
    // bytes for a change made elsewhere. After a failed write the old snapshot stays.
    Remember(path);
    return true;
}

// Derives SoftwareFlow and the three flow flags from SettingValues without touching the buttons.
// An invalid handshake is reported and becomes "0", with all three flags false.
void TermConfig::RebuildFlowFlags() {
    MachineSettings& v = SettingValues;
    if (std::optional<bool> api = TruthValue(v[kUseAPI])) Derived.SoftwareFlow = !*api;
    Derived.FlowXon = Derived.FlowRts = Derived.FlowDsr = false;
    if (!IsValidHandshake(v[kHandshake])) {
        ShowMessage(Msg(ToltermText::InvalidHandShake));
        v[kHandshake] = "0";
        return;
    }
    Derived.FlowXon = v[kHandshake] == "1";
    Derived.FlowRts = v[kHandshake] == "2";
    Derived.FlowDsr = v[kHandshake] == "3";
}

void TermConfig::Save() {
    // The port comes first: if it refuses the pending values, nothing is collected or written and
    // the window stays open.
    if (!ApplyPendingPort()) return;
    CollectSettings();
    // The flow flags follow the saved choice at once, so DSR flow works before Exit.
    RebuildFlowFlags();
    // CollectSettings stored this from the flags as they were before RebuildFlowFlags, so it is
    // written again.
    SettingValues[kDSRFlow] = Derived.FlowDsr ? "1" : "0";
    SettingValues[kControlFile] = CutAtFirstDot(SettingValues[kControlFile]);
    // No to the overwrite question writes nothing, and the name is still taken as the one in
    // use; a write that fails keeps the window open, as nothing was stored.
    if (ConfirmOverwrite(SettingValues[kControlFile]) && !WriteSettings()) return;
    // Reached after a successful write and also after a No, since the name counts as in use in
    // both cases.
    AddRecentFile(SettingValues[kControlFile]);
    window_.SetConfigurationLabel(Msg(ToltermText::ConfigurationFile) + SettingValues[kControlFile] + "]");
    suite::CheckIniWrite(ini_.WriteIni(kControlFiles, "ControlUsed", SettingValues[kControlFile]), ini_, ui_);
    Controls.visible = false;
    Changed();
}

void TermConfig::Exit() {
    // LoadCombo collects the window and applies the port, but writes no setting file. The flow
    // flags are rebuilt after it, since they depend on the values it collects.
    LoadCombo();
    RebuildFlowFlags();
    Controls.visible = false;
    Changed();
}

// Offers to load the configuration named in the Control box when it differs from the one in use.
// Whatever the answer, the window is then collected and applied.
void TermConfig::LoadCombo() {
    std::string text = platform::Trim(Text("Control"));
    // The comparison ignores case, so "lab" typed over "LAB" is no change.
    if (!SameText(SettingValues[kControlFile], text)) {
        std::string path = Upper(text).find(".CON") != std::string::npos ? folder_ + FileNamePart(text)
                                                                          : SettingPath(text);
        // If the file is missing or the answer is not Yes, nothing is loaded, but CollectSettings
        // below still takes the typed name as the configuration's name. The current values then go
        // on under that name.
        if (platform::FileExists(path) &&
            ui_.MessageBox(Msg(ToltermText::LoadFile) + text + "]", Msg(ToltermText::ControlChanged),
                           platform::MsgButtons::YesNo, platform::MsgIcon::Question) == platform::MsgAnswer::Yes) {
            const std::string before = SettingValues[kControlFile];
            SettingValues[kControlFile] = text;
            if (LoadSettings()) {
                window_.SetConfigurationLabel(Msg(ToltermText::ConfigurationFile) + SettingValues[kControlFile] + "]");
                Controls.caption = Msg(ToltermText::CommunicationSettings) + " [" + Text("Control") + "]";
                AddRecentFile(SettingValues[kControlFile]);
            } else {
                // The configuration in force stays, under its own name.
                SettingValues[kControlFile] = before;
                Controls.texts["Control"] = before;
            }
        }
    }
    // After a load the controls already show the loaded values, so this reads those back. After a
    // refused load it reads the old ones, with the old name back in the box.
    CollectSettings();
    ApplyPendingPort();
}

// ---- recent configurations ------------------------------------------------------------

void TermConfig::OpenRecentSetting(int index) {
    // Slot 0 holds no name, so it is refused together with numbers above 24.
    if (index < 1 || index > kRecentCount) return;
    std::string name = RecentFiles[static_cast<size_t>(index)];
    if (!platform::FileExists(SettingPath(name))) {
        ShowMessage(Msg(ToltermText::ConfigurationBracket) + name + "]" + Msg(ToltermText::NotFound));
        // Frees the slot in memory only; the ini key is cleared by LoadRecentMenu when it finds
        // the file gone.
        RecentFiles[static_cast<size_t>(index)] = kNotUsed;
        RecentMenu[static_cast<size_t>(index)].visible = false;
        window_.RecentMenuChanged();
        return;
    }
    // A file that cannot be used changes nothing: the port stays as it is too.
    if (!UsableSettingFile(SettingPath(name))) return;
    const std::string before = SettingValues[kControlFile];
    SettingValues[kControlFile] = name;
    // LoadSettingFile leaves an open port alone, so without this the new configuration would not
    // reach the port.
    if (port_.PortOpen()) port_.SetPortOpen(false);
    if (!LoadSettingFile()) {
        SettingValues[kControlFile] = before;
        return;
    }
    // In this case LoadSettingFile returned before SetUpPort. The closed port gets its format
    // here, ready for being opened later.
    if (!Derived.RemoteMode && !Comm.PortOpen) {
        MachineSettings& v = SettingValues;
        bool ok = port_.SetSettings(v[kBaudRate] + "," + v[kParity] + "," + v[kDataBits] + "," + v[kStopBits]);
        // Unlike SetUpPort, this chain stops at the first step that fails.
        ok = ok && port_.SetOutBufferSize(TransmitBufferSize(v[kBaudRate]));
        long long h = WholeNumber(NumericValue(v[kHandshake]));
        ok = ok && port_.SetHandshaking(h == 3 ? 0 : static_cast<int>(h));
        if (!ok) {
            ui_.MessageBox("Invalid DATA", Msg(ToltermText::UndefinedError), platform::MsgButtons::Ok,
                           platform::MsgIcon::Question);
            return;
        }
    }
    window_.SetConfigurationLabel(Msg(ToltermText::ConfigurationFile) + name + "]");
    Controls.texts["Control"] = name;
    suite::CheckIniWrite(ini_.WriteIni(kControlFiles, "ControlUsed", name), ini_, ui_);
    Changed();
}

// Rebuilds the menu from the ini. RecentFiles keeps the stored name with its case adjusted, while
// the caption shows it without folder and extension.
void TermConfig::LoadRecentMenu() {
    for (int i = 1; i <= kRecentCount; ++i) {
        RecentEntry& entry = RecentMenu[static_cast<size_t>(i)];
        std::string value = ini_.ReadIni(kControlFiles, "RecentFile" + std::to_string(i));
        if (FreeSlot(value)) {
            entry.visible = false;
            continue;
        }
        // Null characters go before the trim, as blanks hidden behind them would otherwise remain.
        value.erase(std::remove(value.begin(), value.end(), '\0'), value.end());
        value = platform::Trim(value);
        // First letter in upper case, the rest in lower case: "LAB7" becomes "Lab7". The test for
        // an empty text protects the access to the first character.
        if (!value.empty()) value = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])))) +
                                    Lower(value.substr(1));
        RecentFiles[static_cast<size_t>(i)] = value;
        std::string bare = CutAtFirstDot(FileNamePart(value));
        if (!platform::FileExists(SettingPath(bare))) {
            // Clearing the key leaves a gap in the list, which ShiftRecentFiles closes when the
            // next new name is added.
            ini_.WriteIni(kControlFiles, "RecentFile" + std::to_string(i), "");
            // What the entry showed before belongs to another slot now (the list moved down
            // for a new name, one without a setting file such as an imported ".CON"): a
            // click on it would name a configuration that is not there.
            entry.visible = false;
            continue;
        }
        // A name shown above is not shown twice.
        bool shown = false;
        // Only visible entries above this one count, and they have already been brought up to date
        // in this pass. So the first of two equal names is the one shown.
        for (int j = 1; j < i; ++j)
            shown |= RecentMenu[static_cast<size_t>(j)].visible && SameText(RecentMenu[static_cast<size_t>(j)].caption, bare);
        // Slot 0 becomes visible as soon as one stored name has its setting file.
        RecentMenu[0].visible = true;
        entry.caption = bare;
        entry.visible = !shown;
    }
    window_.RecentMenuChanged();
}

// Captions carry no folder and no extension, so a name given with one does not match.
bool TermConfig::IsRecentFile(const std::string& name) const {
    for (int i = 1; i <= kRecentCount; ++i)
        if (SameText(RecentMenu[static_cast<size_t>(i)].caption, name)) return true;
    return false;
}

void TermConfig::AddRecentFile(const std::string& name) {
    // A name already in the list keeps its place; only a new one goes to the top. The menu is read
    // again in both cases.
    if (!IsRecentFile(name)) ShiftRecentFiles(name);
    LoadRecentMenu();
}

void TermConfig::ShiftRecentFiles(const std::string& name) {
    // The list moves down without gaps and without a name twice; with 24 names in use the
    // oldest drops off, otherwise every entry stays.
    std::vector<std::string> names{name};
    // The new name stands first and the used slots follow in their order. With A, a free slot and
    // B stored, adding C gives C, A, B, and the slots after them are emptied.
    for (int i = 1; i <= kRecentCount; ++i) {
        std::string value = ini_.ReadIni(kControlFiles, "RecentFile" + std::to_string(i));
        if (FreeSlot(value)) continue;
        bool twice = false;
        // Folder, extension and case are ignored, so "LAB.CON" and "Lab" count as one name and the
        // entry nearer the top is kept.
        for (const std::string& n : names) twice |= SameText(CutAtFirstDot(FileNamePart(n)), CutAtFirstDot(FileNamePart(value)));
        if (!twice) names.push_back(value);
    }
    for (int i = 1; i <= kRecentCount; ++i) {
        std::string key = "RecentFile" + std::to_string(i);
        // With 24 names in use the list is now 25 long, and the last one is simply not written.
        // Slots past the end of a shorter list get an empty text, which FreeSlot reads as free.
        std::string value = static_cast<size_t>(i) <= names.size() ? names[static_cast<size_t>(i - 1)] : "";
        // Only slots whose value differs are written, and the first write that fails ends the
        // loop, leaving the slots below as they were.
        if (ini_.ReadIni(kControlFiles, key) != value && !suite::CheckIniWrite(ini_.WriteIni(kControlFiles, key, value), ini_, ui_)) break;
    }
}

}  // namespace term
