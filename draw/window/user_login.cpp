/*
 * Keeps the list of user profiles in the settings file and loads one profile's options into the
 * program state. The names form an unbroken run of keys in section Login, so adding or deleting
 * one changes the caller's list first, then drops the section and writes it again from that list.
 * Names are compared without regard to capitals throughout. ReadLoginSettings builds its section
 * names from the state's UserName, so that field must hold the new user before the call.
 */
#include "draw/window/user_login.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/window/setting_rules.h"
#include "draw/window/toldraw_startup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cctype>

namespace draw {

namespace {

std::string Upper(std::string s) {
    // The unsigned char parameter keeps std::toupper defined for bytes above 127, such as accented
    // letters.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool SameName(const std::string& a, const std::string& b) { return Upper(a) == Upper(b); }

// CurrentUser and the User keys from the list, in its order.
bool WriteLoginSection(suite::SuiteIni& ini, const std::vector<std::string>& list, const std::string& current) {
    bool ok = ini.WriteIni("Login", "CurrentUser", current) != 0;
    // The write stands before "&& ok" so that one failed key does not keep the later ones from
    // being written; ok stays false after a failure.
    for (size_t i = 0; i < list.size(); ++i) ok = ini.WriteIni("Login", "User" + std::to_string(i), list[i]) != 0 && ok;
    return ok;
}

}  // namespace

std::vector<std::string> ReadUserList(const suite::SuiteIni& ini) {
    std::vector<std::string> list;
    for (int i = 0; i < MaximumUsers; ++i) {
        const std::string name = ini.ReadIni("Login", "User" + std::to_string(i));
        // A gap ends the list: with User0, User1 and User3 present, two names are read.
        if (name.empty()) break;
        list.push_back(name);
    }
    return list;
}

UserNameFault CheckUserName(const std::string& typed) {
    const std::string name = platform::Trim(typed);
    if (name.empty()) return UserNameFault::Empty;
    if (name.find(']') != std::string::npos) return UserNameFault::Bracket;
    if (name.find_first_of("\r\n") != std::string::npos) return UserNameFault::LineBreak;
    return UserNameFault::None;
}

LoginOutcome LoginUser(suite::SuiteIni& ini, std::vector<std::string>& list, const std::string& typed) {
    LoginOutcome out;
    out.Fault = CheckUserName(typed);
    if (out.Fault != UserNameFault::None) return out;
    out.UserName = platform::Trim(typed);
    const bool listed = std::any_of(list.begin(), list.end(), [&](const std::string& e) { return SameName(e, out.UserName); });
    if (listed) {
        // The list keeps its old spelling here; only CurrentUser takes the capitals just typed.
        out.WriteFailed = ini.WriteIni("Login", "CurrentUser", out.UserName) == 0;
        return out;
    }
    out.NewUser = true;
    list.push_back(out.UserName);
    ini.RemoveSection("Login");
    out.WriteFailed = !WriteLoginSection(ini, list, out.UserName);
    return out;
}

DeleteOutcome DeleteUser(suite::SuiteIni& ini, std::vector<std::string>& list, int index) {
    DeleteOutcome out;
    if (index < 0 || index >= static_cast<int>(list.size())) return out;
    const std::string name = platform::Trim(list[static_cast<size_t>(index)]);
    // An entry that fails the check stays listed. For an empty name the loop below would otherwise
    // remove the bare section words, which are the shared sections.
    if (CheckUserName(name) != UserNameFault::None) return out;
    list.erase(list.begin() + index);
    out.Deleted = true;
    // Without the removal, cutting three names to two would leave the old User2 behind, and the
    // next read would list it again.
    ini.RemoveSection("Login");
    // Tested after the erase, so the deleted entry does not count as its own double. Deleting
    // "ANNA" while "Anna" remains keeps the sections.
    const bool shared = std::any_of(list.begin(), list.end(), [&](const std::string& e) { return SameName(platform::Trim(e), name); });
    if (!shared)
        for (const char* word : UserSectionWords) ini.RemoveSection(word + name);
    out.NextUser = list.empty() ? std::string() : platform::Trim(list.back());
    WriteLoginSection(ini, list, out.NextUser);
    return out;
}

LoginSettings ReadLoginSettings(ToldrawState& s, bool ntFamily) {
    const suite::SuiteIni& ini = s.Ini;
    const std::string burn = "ToolPathBurn" + s.UserName, options = "Options" + s.UserName;
    auto read = [&](const std::string& section, const char* key) { return platform::Trim(ini.ReadIni(section, key)); };
    // An empty setting falls back to the message's text, and the result is resolved against the
    // program folder. Settings keep the text as read, so it stays empty there while the resolved
    // folder has the default.
    auto folder = [&](const char* key, int defaultMessage) {
        const std::string v = read(burn, key);
        return AbsoluteFolder(v.empty() ? Msg(defaultMessage) : v, s.ProgramFolder);
    };
    s.Settings.GeometryDirectory = read(burn, "GeometryDirectory");
    s.Settings.ToolPathDirectory = read(burn, "ToolPathDirectory");
    s.GeometryFolder = folder("GeometryDirectory", 269);
    s.ToolpathFolder = folder("ToolPathDirectory", 270);

    LoginSettings out;
    out.DiameterInput = static_cast<int>(RoundHalfEven(ReadNumber(read(burn, "DiameterInput"))));
    // Where ReadFlag yields no value the setting keeps what it held before the login; the other
    // flags below work the same way.
    if (auto v = ReadFlag(read(burn, "AllowTools"))) s.Settings.AllowTools = *v;
    const std::string delayText = read(burn, "DrawDelay");
    const double delay = ReadNumber(delayText);
    // A negative delay is ignored and the present one stays.
    if (delay >= 0) {
        s.Settings.DrawDelay = delay;
        // No delay yet: calibrated from the machine's speed and kept for the next login.
        if (delay == 0) {
            // On the NT family the timer's figure is divided by ten and rounded, so 1234 is kept
            // as 123; elsewhere it is kept as it comes.
            s.Settings.DrawDelay = ntFamily ? static_cast<double>(RoundHalfEven(fnlib::KFTIMER() / 10.0)) : fnlib::KFTIMER();
            s.Ini.WriteIni(burn, "DrawDelay", platform::Trim(platform::NumberForm(s.Settings.DrawDelay)));
        }
    }
    s.Settings.PointerFinger = ReadNumber(read(options, "PointerFinger")) > 0;
    if (auto v = ReadIntegerText(read(options, "MouseCursor"))) s.Settings.MouseCursor = static_cast<int>(*v);
    if (auto v = ReadFlag(read(options, "LineStyle"))) s.Settings.LineStyle = *v;
    if (auto v = ReadFlag(read(options, "DXFPolyline"))) s.Settings.DXFPolyline = *v;
    s.Settings.AutoLayerSelection = ReadNumber(read(burn, "AutoLayerSelection")) > 0;
    // The bar's present side is the answer when the profile has none; Settings.BarLeft itself is
    // not changed here.
    out.BarLeft = s.Settings.BarLeft;
    if (auto v = ReadFlag(read(options, "BarLeft"))) out.BarLeft = *v;
    return out;
}

}  // namespace draw
