/*
 * Gathers the steps around program start: reading the command line and the communication settings,
 * applying a language file, probing serial ports, creating folders, tidying menus and reporting
 * interrupted receives. The functions share no mutable state and hand over results by value or
 * through their arguments. Values do flow between them: manyPorts from the command line and
 * portOffset from the settings have the form that ProbePorts takes. Missing settings or files lead
 * to defaults or to no change.
 */
#include "term/transfer/startup.h"

#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "term/settings/setting_values.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace tolterm {

namespace {
const std::string Section = "Communications";

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool Remove(std::string& text, const std::string& what) {
    size_t p = text.find(what);
    if (p == std::string::npos) return false;
    text.erase(p, what.size());
    return true;
}
long Whole(const std::string& text) { return static_cast<long>(term::WholeNumber(term::NumericValue(text))); }
}  // namespace

StartupCommand ParseCommandLine(const std::string& arguments) {
    StartupCommand c;
    std::string line = arguments;
    // This switch is matched in its exact case, so it must go before the line is uppercased. Left
    // in, its "/D" would also suppress lastFileName below.
    c.development = Remove(line, "/DevelOpment");
    line = Upper(line);
    c.manyPorts = Remove(line, "/16PORTS");
    // Everything behind /S belongs to the setting name, so this switch has to come last. "/16ports
    // a.nc /S mill" gives manyPorts, the setting "MILL" and the file name "A.NC".
    size_t s = line.find("/S");
    if (s != std::string::npos) {
        c.hasSetting = true;
        c.settingName = platform::Trim(line.substr(s + 2));
        line.erase(s);
    }
    c.commandLine = line;
    if (line.find("/D") == std::string::npos) c.lastFileName = platform::Trim(line);
    return c;
}

std::string ConfigurationName(const std::string& name, const std::string& defaultName) {
    if (name.empty()) return defaultName;
    size_t cut = name.find_last_of("\\/");
    std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    // Cuts at the first dot, not the last: "C:\NC\mill.a.ini" gives "mill".
    size_t dot = base.find('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

CommSettings ReadCommSettings(suite::SuiteIni& ini, std::string* decodeWarning) {
    CommSettings c;
    auto read = [&](const char* key) { return ini.ReadIni(Section, key); };
    // Reading has a side effect here: an absent or empty key is written back to the ini with its
    // default.
    auto readWithDefault = [&](const char* key, const char* def) {
        std::string v = read(key);
        if (v.empty()) {
            ini.WriteIni(Section, key, def);
            v = def;
        }
        return v;
    };
    std::string v = read("BasePort");
    // The ini counts ports from 1, the offset from 0: BasePort 5 gives 4, and ProbePorts then
    // starts at port 5 again.
    if (!v.empty()) c.portOffset = static_cast<int>(Whole(v) - 1);
    v = read("PortCheck");
    if (!v.empty()) c.portCheck = static_cast<int>(Whole(v));
    if (auto b = term::TruthValue(read("Bluetooth"))) c.bluetooth = *b;
    TerminalOptions& o = c.options;
    o.portOffset = c.portOffset;
    o.portCheck = c.portCheck;
    // The result is dropped; the call only makes sure that the key has a value in the ini.
    readWithDefault("PortOpen", "0");
    v = read("MaxBuffer");
    if (!v.empty()) o.maxBuffer = static_cast<int>(Whole(v));
    if (auto b = term::TruthValue(read("FixedBuffer"))) o.fixedBuffer = *b;
    if (auto b = term::TruthValue(read("CharBuffer"))) o.charBuffer = *b;
    o.hideStatus = static_cast<int>(Whole(readWithDefault("HideStatus", "0")));
    o.asciiNull = static_cast<int>(Whole(readWithDefault("AsciiNull", "248")));
    std::string style = Lower(read("DecodeStyle"));
    if (style.empty()) style = "unicode";
    static const std::pair<const char*, int> styles[] = {{"uppercase", 1}, {"lowercase", 2}, {"propercase", 3},
                                                         {"wide", 4},      {"narrow", 8},    {"unicode", 64},
                                                         {"fromunicode", 128}};
    // No entry in the table has mode 0, so 0 after the loop means an unknown style. That falls
    // back to 64 and hands the lowercased name to the caller if a pointer was given. An empty
    // setting became "unicode" above and gives no warning.
    o.decodeMode = 0;
    for (const auto& [name, mode] : styles)
        if (style == name) o.decodeMode = mode;
    if (o.decodeMode == 0) {
        o.decodeMode = 64;
        if (decodeWarning) *decodeWarning = style;
    }
    return c;
}

void ApplyToltermLanguage(const std::string& programFolder, const std::string& editionName,
                          suite::MessageTable& table) {
    std::string path = platform::ResolvePath(platform::WithTrailingSeparator(programFolder) + editionName + ".RC");
    if (!platform::FileExists(path)) return;
    suite::ApplyLanguageFile(path, suite::ToltermLanguage, table);
}

std::vector<int> ProbePorts(platform::SerialPort& port, bool manyPorts, int portOffset,
                            const std::function<void(const std::string&)>& show) {
    std::vector<int> opened;
    // With portOffset 4 and manyPorts off, ports 5 to 8 are tried but shown as Com:1 to Com:4. The
    // returned list is filled only with manyPorts on.
    int first = manyPorts ? platform::FirstPortNumber : portOffset + 1;
    int count = manyPorts ? platform::LastPortNumber : 4;
    for (int step = 1; step <= count; ++step) {
        int number = first + step - 1;
        // The port is closed before its number changes; the same object serves for all probes.
        if (port.PortOpen()) port.SetPortOpen(false);
        bool set = port.SetCommPort(number);
        show("Com:" + std::to_string(manyPorts ? number : step));
        if (set && port.SetPortOpen(true)) {
            port.SetPortOpen(false);
            if (manyPorts) opened.push_back(number);
        }
    }
    if (port.PortOpen()) port.SetPortOpen(false);
    show("");
    return opened;
}

bool EnsureProgramFolders(const std::string& programFolder) {
    bool ok = true;
    // The parent must come first, because create_directory makes a single level.
    for (const char* folder : {"NC", "NC/IN"}) {
        std::string path = platform::ResolvePath(platform::WithTrailingSeparator(programFolder) + folder);
        if (platform::FolderExists(path)) continue;
        std::error_code error;
        std::filesystem::create_directory(path, error);
        // Success is judged by the folder being there afterwards, not by the error code, which
        // mainly keeps the call from throwing. Testing the path before ok has no effect on the
        // result: one failure makes it false for good.
        ok = platform::FolderExists(path) && ok;
    }
    return ok;
}

void HideEmptyMenuEntries(std::vector<MenuEntry>& entries) {
    bool afterEmpty = false;
    for (MenuEntry& e : entries) {
        bool empty = e.caption.empty();
        // A separator is hidden only directly behind an empty caption. For "A", "", "-", "B" the
        // two middle entries vanish; a second "-" would stay, since the first one is not empty.
        // Nothing is ever made visible again here.
        if (empty || (afterEmpty && e.caption == "-")) e.visible = false;
        afterEmpty = empty;
    }
}

}  // namespace tolterm

namespace tolterm {

std::string RecoverInterruptedReceives(const std::vector<std::string>& folders) {
    std::string text;
    std::vector<std::string> seen;
    for (const std::string& folder : folders) {
        const std::string dir = platform::WithTrailingSeparator(platform::ResolvePath(folder));
        // Folders are compared after resolving, so two spellings that resolve to the same path are
        // handled and reported once.
        if (std::find(seen.begin(), seen.end(), dir) != seen.end()) continue;
        seen.push_back(dir);
        platform::RemoveStaleTemporaries(dir);
        // The status line is cut to the window's width: the name the part is kept under comes
        // first, the folder last.
        auto nameOf = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
        // A path without a slash passes through nameOf whole, because npos + 1 wraps to 0. Without
        // recovered files the text stays empty, which tells the caller that there is nothing to
        // report.
        for (const platform::RecoveredFile& file : platform::RecoverPartialFiles(dir)) {
            text += text.empty() ? "Interrupted receive kept as " : "; ";
            text += nameOf(file.path) + " (" + std::to_string(file.size) + " bytes for " + nameOf(file.target) +
                    ") in " + dir;
        }
    }
    return text;
}

}  // namespace tolterm
