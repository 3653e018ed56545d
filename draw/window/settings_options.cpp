/*
 * Moves the settings dialog's values between the ini store, the running options and the text form
 * the controls use. One table, OptionFields, drives both directions: ReadOptions turns each row
 * into a control value by its kind, and WriteOptions turns it back and updates the matching
 * running options. StateBox rows come from the running options, or for a new user from the ini
 * with the DrawSettings defaults behind it. Some controls need more than their kind gives, and the
 * code after each loop handles them.
 */
#include "draw/window/settings_options.h"

#include "draw/geometry/toldraw_messages.h"

#include "draw/window/setting_rules.h"
#include "platform/number_format.h"

#include <algorithm>

namespace draw {

namespace {

std::string SectionOf(const OptionField& f, const ToldrawState& s) {
    return f.PerUser ? f.Section + s.UserName : std::string(f.Section);
}

std::string Box(bool on) { return on ? "1" : "0"; }

// The running option behind a StateBox control.
template <class Settings>
auto StateOf(Settings& o, const std::string& control) -> decltype(&o.BarLeft) {
    // Callers dereference the result unchecked, so each StateBox row of OptionFields needs a
    // branch here. For const settings the pointer is to const, which lets ReadOptions use the same
    // lookup as WriteOptions.
    if (control == "chkOptions0") return &o.BarLeft;
    if (control == "chkOptions1") return &o.DXFPolyline;
    if (control == "chkOptions9") return &o.LineStyle;
    if (control == "chkOptions11") return &o.OrderByElement;
    if (control == "chkOptions8") return &o.AutoLayerSelection;
    return nullptr;
}

// The message that names each folder field's default folder.
const std::pair<const char*, int> FolderDefaults[] = {
    {"txtPath0", 603}, {"txtPath2", 604}, {"txtPath1", 995}, {"txtPath3", 996},
    {"txtPath5", 1025}, {"txtPath4", 1027}, {"txtPath6", 269}, {"txtPath7", 270},
};

}  // namespace

const std::vector<OptionField>& OptionFields() {
    // Built on the first call and shared after that. Control names are the keys of OptionValues,
    // so a repeated one would overwrite the earlier row's value.
    static const std::vector<OptionField> fields = {
        {"chkOptions0", "Options", true, "BarLeft", FieldKind::StateBox},
        {"chkOptions1", "Options", true, "DXFPolyline", FieldKind::StateBox},
        {"chkOptions12", "Options", false, "SuppressHeader", FieldKind::InvertedBox},
        {"chkOptions9", "Options", true, "LineStyle", FieldKind::StateBox},
        {"chkOptions5", "Options", true, "PointerFinger", FieldKind::Positive},
        {"txtPath0", "ToolPathMill", true, "GeometryDirectory", FieldKind::Text},
        {"txtPath2", "ToolPathMill", true, "ToolPathDirectory", FieldKind::Text},
        {"txtPath1", "ToolPathTurn", true, "GeometryDirectory", FieldKind::Text},
        {"txtPath3", "ToolPathTurn", true, "ToolPathDirectory", FieldKind::Text},
        {"txtPath5", "ToolPathWire", true, "GeometryDirectory", FieldKind::Text},
        {"txtPath4", "ToolPathWire", true, "ToolPathDirectory", FieldKind::Text},
        {"txtPath6", "ToolPathBurn", true, "GeometryDirectory", FieldKind::Text},
        {"txtPath7", "ToolPathBurn", true, "ToolPathDirectory", FieldKind::Text},
        {"chkOptions6", "ToolPathMill", true, "AllowTools", FieldKind::Box},
        {"txtMillDelay", "ToolPathMill", true, "DrawDelay", FieldKind::Text},
        {"chkOptions3", "ToolPathTurn", true, "DiameterInput", FieldKind::Positive},
        // Read from and written to the same key, so the box shows what it stored.
        {"chkOptions4", "ToolPathTurn", true, "AxisDirection", FieldKind::RearToolpost},
        {"chkOptions2", "ToolPathTurn", true, "AllowTools", FieldKind::Box},
        {"txtTurnDelay", "ToolPathTurn", true, "DrawDelay", FieldKind::Text},
        {"txtPitchMultiplier", "ToolPathTurn", true, "PitchMultiplier", FieldKind::Text},
        {"chkOptions7", "ToolPathWire", true, "AutoLayerSelection", FieldKind::Box},
        {"txtWireDelay", "ToolPathWire", true, "DrawDelay", FieldKind::Text},
        {"chkOptions8", "ToolPathBurn", true, "AutoLayerSelection", FieldKind::StateBox},
        {"chkOptions11", "ToolPathBurn", true, "OrderByElement", FieldKind::StateBox},
        {"chkOptions10", "ToolPathBurn", true, "FeedPoints", FieldKind::Positive},
        {"txtBurnDelay", "ToolPathBurn", true, "DrawDelay", FieldKind::Text},
    };
    return fields;
}

OptionValues ReadOptions(const ToldrawState& s, bool newUser) {
    OptionValues out;
    // A new user starts from the installation's shared sections and, where they are silent,
    // from the program's own defaults; never from the options the previous user left running.
    const DrawSettings fresh;
    auto running = [&](const OptionField& f, const std::string& text) {
        if (!newUser) return *StateOf(s.Settings, f.Control);
        // The shared section is asked only when the user's own text is empty. Own text that
        // ReadFlag cannot read, such as "maybe", goes straight to the default in fresh and not to
        // the shared value.
        const std::string shared = text.empty() ? s.Ini.ReadIni(f.Section, f.Key) : text;
        return ReadFlag(shared).value_or(*StateOf(fresh, f.Control));
    };
    for (const OptionField& f : OptionFields()) {
        const std::string text = s.Ini.ReadIni(SectionOf(f, s), f.Key);
        std::string& v = out[f.Control];
        switch (f.Kind) {
        // A missing key converts to nothing and value_or(true) shows it ticked. InvertedBox
        // negates the same default, so there a missing key shows unticked.
        case FieldKind::Box: v = Box(ReadFlag(text).value_or(true)); break;
        case FieldKind::StateBox: v = Box(running(f, text)); break;
        case FieldKind::Positive: v = Box(ReadNumber(text) > 0); break;
        case FieldKind::InvertedBox: v = Box(!ReadFlag(text).value_or(true)); break;
        case FieldKind::RearToolpost: v = Box(!(ReadNumber(text) > 0)); break;
        case FieldKind::Text: v = text; break;
        }
    }
    // Feed points is a running option too.
    long feedPoints = s.Settings.FeedPoints;
    if (newUser) {
        const std::string own = s.Ini.ReadIni("ToolPathBurn" + s.UserName, "FeedPoints");
        const std::string text = own.empty() ? s.Ini.ReadIni("ToolPathBurn", "FeedPoints") : own;
        feedPoints = text.empty() ? fresh.FeedPoints : ReadNumber(text) > 0;
    }
    // Replaces what the loop put in for this Positive row, so it has to come after the loop.
    out["chkOptions10"] = Box(feedPoints > 0);
    // A folder the user has not set shows the technology's folder under the program folder;
    // never the folders in use, which may be another user's.
    for (const auto& [control, message] : FolderDefaults) {
        std::string& v = out[control];
        if (v.empty()) v = s.ProgramFolder + Msg(message);
    }
    return out;
}

int StartingPointer(const ToldrawState& s, bool newUser) {
    if (!newUser) return s.Settings.MouseCursor;
    std::string text = s.Ini.ReadIni("Options" + s.UserName, "MouseCursor");
    if (text.empty()) text = s.Ini.ReadIni("Options", "MouseCursor");
    const std::optional<long> typed = ReadIntegerText(text);
    return typed ? static_cast<int>(*typed) : DrawSettings{}.MouseCursor;
}

bool WriteOptions(ToldrawState& s, const OptionValues& values) {
    bool ok = true;
    for (const OptionField& f : OptionFields()) {
        const auto it = values.find(f.Control);
        // A control missing from values leaves its key and its running option untouched, so a
        // partial map changes only what it names.
        if (it == values.end()) continue;
        const bool ticked = it->second == "1";
        std::string text = it->second;
        switch (f.Kind) {
        // Undoes the negation in ReadOptions: ticked is written as 0, which reads back as false
        // and shows ticked again.
        case FieldKind::InvertedBox: text = ticked ? "0" : "1"; break;
        case FieldKind::RearToolpost: text = ticked ? "0" : "1"; break;
        case FieldKind::StateBox: *StateOf(s.Settings, f.Control) = ticked; break;
        default: break;
        }
        // The write stands left of && so that it still runs after an earlier failure; one failed
        // key makes the result false without stopping the rest. A StateBox option has already
        // changed by then, whatever the write returns.
        ok = s.Ini.WriteIni(SectionOf(f, s), f.Key, text) != 0 && ok;
    }
    // For this control and the next two the loop wrote only the text, so their running options are
    // set here.
    if (const auto it = values.find("chkOptions10"); it != values.end()) s.Settings.FeedPoints = it->second == "1" ? 1 : 0;
    if (const auto it = values.find("chkOptions5"); it != values.end()) s.Settings.PointerFinger = it->second == "1";
    if (const auto it = values.find("txtBurnDelay"); it != values.end()) {
        // The drawing timer never runs faster than every 10 ms, and a second or more is a typo.
        s.Settings.DrawDelay = std::max(10.0, ReadNumber(it->second));
        // A typed 5 gives a delay and an interval of 10; 250.7 keeps its delay and gives an
        // interval of 250; 1500 keeps its delay but gets an interval of 10.
        s.Settings.Timer2Interval = s.Settings.DrawDelay < 1000 ? static_cast<int>(s.Settings.DrawDelay) : 10;
    }
    return ok;
}

}  // namespace draw
