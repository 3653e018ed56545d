/*
 * Turns a control profile into its lines and back, and moves it between memory and the program
 * folder. Reading goes from path to bytes to parser, which hands back a whole profile or the first
 * fault found, and the reader puts the path before that reason. The fields stay text as they stood
 * in the file, so callers convert them again and lean on the checks made here. Writing checks the
 * name alone, not the other fields.
 */
#include "com/core/control_profile.h"

#include "com/core/terminal_properties.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/serial/serial_port.h"
#include "platform/text_lines.h"

#include <cctype>

namespace tolcom {

namespace {
const char* const kLineNames[ProfileLines] = {
    "port number", "port settings", "flow control", "echo", "fix text", "decimal display",
    "hex display", "discard nulls", "Asc-Eia", "profile name", "max buffer", "binary mode"};

// The cast to unsigned char matters: tolower is undefined for the negative values that bytes above
// 127 can have as char.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::string FormatControlProfile(const ControlProfile& p) {
    // The order of this array is the file format; the parser takes the fields back by the same
    // positions.
    const std::string lines[ProfileLines] = {p.commPort, p.settings, p.handshaking, p.echo,  p.nulls,     p.decimal,
                                             p.hex,      p.discard,  p.ascEia,      p.name, p.maxBuffer, p.binary};
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

std::optional<ControlProfile> ParseControlProfile(const std::string& bytes, std::string* error) {
    // Lets each check leave with a single return; a caller that passes no error string just gets
    // no profile.
    auto fail = [&](const std::string& why) -> std::optional<ControlProfile> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.empty()) return fail("the file is empty");
    if (bytes.find('\0') != std::string::npos) return fail("the file is not a profile (it holds binary data)");
    std::vector<std::string> lines = platform::SplitLines(bytes);
    // A last line end gives no extra line; blank lines after the twelfth are tolerated.
    while (lines.size() > static_cast<size_t>(ProfileLines) && platform::Trim(lines.back()).empty()) lines.pop_back();
    // Fourteen lines with the last two blank have been cut to twelve by now and pass; eleven
    // lines, or thirteen with text in the last, are refused.
    if (lines.size() != static_cast<size_t>(ProfileLines))
        return fail("the file holds " + std::to_string(lines.size()) + " lines, not the " +
                    std::to_string(ProfileLines) + " of a profile");
    auto bad = [&](int line) {
        return fail("line " + std::to_string(line + 1) + " (" + kLineNames[line] + ") reads \"" + lines[line] + "\"");
    };
    if (!ReadInt16(lines[0])) return bad(0);
    if (!lines[1].empty() && !platform::LineSettings::Parse(platform::Trim(lines[1]))) return bad(1);
    const std::optional<int16_t> flow = ReadInt16(lines[2]);
    if (!flow || *flow < 0 || *flow > 3) return bad(2);
    // Echo to Asc-Eia. TakeProfileFlags dereferences these six readings without a test, so none
    // may be left out here.
    for (int k = 3; k <= 8; ++k)
        if (!ReadBoolean(lines[k])) return bad(k);
    if (!lines[10].empty() && !ReadLeadingInt16(lines[10])) return bad(10);
    if (!lines[11].empty() && !ReadLeadingInt16(lines[11])) return bad(11);
    ControlProfile p;
    p.commPort = lines[0];
    p.settings = lines[1];
    p.handshaking = lines[2];
    p.echo = lines[3];
    p.nulls = lines[4];
    p.decimal = lines[5];
    p.hex = lines[6];
    p.discard = lines[7];
    p.ascEia = lines[8];
    p.name = lines[9];
    p.maxBuffer = lines[10];
    p.binary = lines[11];
    return p;
}

std::string ProfilePath(const std::string& programFolder, const std::string& name) {
    return platform::ResolvePath(platform::WithTrailingSeparator(programFolder) + name + ".tsd");
}

std::optional<ControlProfile> ReadControlProfile(const std::string& programFolder, const std::string& name,
                                                 std::string* error) {
    const std::string path = ProfilePath(programFolder, name);
    std::string bytes;
    if (!platform::FileExists(path) || !platform::ReadFileBytes(path, bytes)) {
        if (error) *error = "Profile " + path + " cannot be read";
        return std::nullopt;
    }
    std::string why;
    // The reason goes to a local string first, so it can be set behind the path, and error may be
    // null.
    std::optional<ControlProfile> p = ParseControlProfile(bytes, &why);
    if (!p && error) *error = "Profile " + path + " is damaged: " + why;
    return p;
}

bool WriteControlProfile(const std::string& programFolder, const ControlProfile& profile, std::string* error) {
    // The name becomes a file of the program folder and nothing else.
    if (platform::Trim(profile.name).empty() || profile.name.find_first_of("/\\") != std::string::npos ||
        profile.name == "." || profile.name == "..") {
        if (error) *error = "\"" + profile.name + "\" cannot be the name of a profile file";
        return false;
    }
    const std::string path = ProfilePath(programFolder, profile.name);
    std::string why;
    if (platform::WriteFileAtomically(path, FormatControlProfile(profile), &why)) return true;
    if (error) *error = "Profile " + path + " cannot be written: " + why;
    return false;
}

std::vector<std::string> ListProfiles(const std::string& programFolder) {
    std::vector<std::string> names;
    for (const std::string& file : platform::ListFiles(programFolder, "*.tsd")) {
        if (file.size() < 4) continue;
        // Cuts the four characters of the extension: "LATHE.tsd" gives "LATHE", and a file called
        // just ".tsd" gives an empty name, dropped below. "Default" is left out because the menu
        // command reaches it by its own index 0.
        std::string name = file.substr(0, file.size() - 4);
        if (name.empty() || Lower(name) == "default") continue;
        names.push_back(name);
    }
    return names;
}

}  // namespace tolcom
