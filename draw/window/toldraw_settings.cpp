/*
 * Fills DrawSettings from the suite settings file and the per-application store, turning each text
 * into a flag, a number or a string. ReadEarlyKeys has to run first, because it sets src.user,
 * which the later readers append to the names of per-user sections. Depending on the key, a
 * missing or unusable value leaves the field as it was or puts a fixed fallback in it. The readers
 * change only the settings they are given, except that ReadGroupA can also write a measured
 * drawing delay back to the file.
 */
#include "draw/window/toldraw_settings.h"

#include "draw/window/setting_rules.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/pi.h"

#include <cmath>

namespace draw {

namespace {

std::string Read(SettingSources& src, const std::string& section, const std::string& key) {
    return src.ini.ReadIni(section, key);
}

// "on when the number is above 0".
bool Positive(const std::string& text) { return ReadNumber(text) > 0; }

// The target is touched only when the text converts, so a default or an earlier value survives a
// missing or odd text. Integer works the same way for whole numbers.
void Flag(bool& target, const std::string& text) {
    if (auto f = ReadFlag(text)) target = *f;
}

void Integer(int& target, const std::string& text) {
    if (auto v = ReadInteger(text)) target = *v;
}

// Gives "OptionsAnna" for the user Anna. With no user it gives the plain shared section.
std::string User(SettingSources& src, const std::string& section) { return section + src.user; }

}  // namespace

void ReadEarlyKeys(DrawSettings& s, SettingSources& src) {
    std::string aspect = Read(src, "Options", "Aspect");
    if (!aspect.empty()) {
        // The aspect may be an expression and not just a number. Slot 0 of the table holds pi for
        // it, and a non-zero status leaves the aspect unchanged.
        fnlib::ValueTable table{};
        table[0] = platform::StatedPi;
        int16_t status = 0;
        double v = fnlib::KFRVAL(aspect, table, status);
        if (status == 0) s.Aspect = v;
    }
    s.AppPath = Read(src, "Options", "AppPath");
    s.CurrentUser = Read(src, "Login", "CurrentUser");
    // Must come before the first User() call below, or the per-user keys would be read from the
    // shared sections.
    src.user = s.CurrentUser;
    Flag(s.AllowPathChanges, Read(src, "Options", "AllowPathChanges"));
    s.GeometryDirectory = platform::Trim(Read(src, User(src, "ToolPathBurn"), "GeometryDirectory"));
    s.ToolPathDirectory = platform::Trim(Read(src, User(src, "ToolPathBurn"), "ToolPathDirectory"));
    std::string tools = Read(src, User(src, "ToolPathBurn"), "AllowTools");
    if (!tools.empty()) Flag(s.AllowTools, tools);
}

// RunStartup passes the same settings object as src.ini and as writable, so the delay stored here
// is the one read at the next start.
void ReadGroupA(DrawSettings& s, SettingSources& src, bool ntFamily, suite::SuiteIni& writable) {
    Flag(s.BarLeft, Read(src, User(src, "Options"), "BarLeft"));
    // Positive gives a definite answer for any text, so these three are assigned on each read,
    // unlike the Flag line above, which can leave its target alone.
    s.NoEscMenu = Positive(Read(src, "Options", "NoEscMenu"));
    s.ZoomDotted = Positive(Read(src, "Options", "ZoomDotted"));
    s.RecentFiles = Positive(Read(src, "Options", "RecentFiles"));
    std::string psm = Read(src, "Options", "PrinterScaleModifier");
    if (!psm.empty()) s.PrinterScaleModifier = ReadNumber(psm);
    Integer(s.MakeRapidsLine, Read(src, "Options", "MakeRapidsLine"));
    Integer(s.AnnotateHeights, Read(src, "ToolPathBurn", "AnnotateHeights"));
    Integer(s.ForceRapids, Read(src, "ToolPathBurn", "ForceRapids"));
    double bpd = ReadNumber(Read(src, "ToolPathBurn", "BackPlotDelay"));
    if (bpd > 0) s.BackPlotDelay = bpd;

    // The drawing delay: 0 (or no key) means calibrate it once from the machine's speed and
    // store the result; the stored value is the one before the 10 ms minimum.
    double delay = ReadNumber(Read(src, User(src, "ToolPathBurn"), "DrawDelay"));
    // A negative delay skips the block and leaves the earlier DrawDelay in place.
    if (delay >= 0) {
        s.DrawDelay = delay;
        if (s.DrawDelay == 0) {
            // A KFTIMER figure of 1234 gives 123 here, or 12 with ntFamily. A figure of 5 gives
            // 0.5, which rounds to the even 0, so 0 is stored and the next start measures again.
            s.DrawDelay = static_cast<double>(RoundHalfEven(fnlib::KFTIMER() / (ntFamily ? 100.0 : 10.0)));
            writable.WriteIni(User(src, "ToolPathBurn"), "DrawDelay", platform::NumberForm(s.DrawDelay));
        }
    }
    if (s.DrawDelay < 10) s.DrawDelay = 10;
    // The cast drops any fraction, so 12.7 becomes 12. A delay of 1000 or more is not capped but
    // sets the interval to 10, while DrawDelay itself keeps its value.
    s.Timer2Interval = s.DrawDelay < 1000 ? static_cast<int>(s.DrawDelay) : 10;

    int analyse = 0;
    if (auto v = ReadInteger(Read(src, "Options", "AnalyseHeight"))) analyse = *v;
    // Heights up to 7 are ignored, which leaves the 0 that stands for the window's own height.
    if (analyse > 7) s.AnalyseHeight = analyse;
    Integer(s.ScaleDimensions, Read(src, "ToolPathBurn", "ScaleDimensions"));
    Integer(s.SelectTools, Read(src, "Options", "SelectTools"));
}

void ReadGroupB(DrawSettings& s, SettingSources& src) {
    s.PointerFinger = Positive(Read(src, User(src, "Options"), "PointerFinger"));
    std::string dotted = Read(src, "Options", "AxesDotted");
    if (!dotted.empty()) s.AxesDotted = Positive(dotted);

    double tol = ReadNumber(Read(src, "ToolPathBurn", "ChainingTolerance"));
    s.ChainingTolerance = tol == 0 ? 0.001 : tol;
    // Follows the tolerance, so it has to be computed after it. The default 0.001 gives 0.0002,
    // while 0.00005 would give 0.00001 and is raised to 0.00002 before KFSLIP gets it.
    s.GeometricEpsilon = fnlib::KFSLIP(std::max(s.ChainingTolerance / 5, 0.00002));

    // Chain and element bounds: zero, negative or beyond the table limits fall back to the
    // defaults, since no valid table can be sized from them.
    double chains = ReadNumber(Read(src, "ToolPathBurn", "MaximumChains"));
    s.MaximumChains = (chains <= 0 || chains > 8192) ? 99 : static_cast<int>(RoundHalfEven(chains));
    // Catches fractions that pass the test above but round to zero: 0.4 is greater than 0 yet
    // becomes 0, and so ends as 99.
    if (s.MaximumChains < 1) s.MaximumChains = 99;

    double scale = ReadNumber(Read(src, "ToolPathBurn", "Scale"));
    s.DefaultScale = scale == 0 ? 2 : scale;
    s.TempDirectory = Read(src, "ToolPathBurn", "TempDirectory");

    double elements = ReadNumber(Read(src, "Options", "MaximumElements"));
    s.MaximumElements = (elements <= 0 || elements > 32765) ? 2000 : static_cast<int>(RoundHalfEven(elements));
    // The same catch for elements: 0.3 would round to 0 and becomes 2000.
    if (s.MaximumElements < 1) s.MaximumElements = 2000;

    float step = static_cast<float>(ReadNumber(Read(src, "Options", "ArcDrawStep")));
    // The test is made on the float, so a number too small for one, such as 1e-50, also counts as
    // zero and takes the default.
    s.ArcDrawStep = step == 0 ? 0.25f : step;
    double chord = ReadNumber(Read(src, "Options", "ChordalDeviation"));
    s.ChordalDeviation = chord == 0 ? 0.01 : chord;
    std::string cursor = Read(src, User(src, "Options"), "MouseCursor");
    if (!cursor.empty()) Integer(s.MouseCursor, cursor);
    double gravity = ReadNumber(Read(src, "Options", "GravityField"));
    s.GravityField = gravity == 0 ? 8 : gravity;
    std::string axes = Read(src, "Options", "AxesDisplay");
    // Any number but 0 turns the axes on, so -1 does too, whereas AxesDotted above needs a number
    // greater than 0.
    if (!axes.empty()) s.AxesDisplay = ReadNumber(axes) != 0;
    double rad = ReadNumber(Read(src, "Options", "MaximumRad"));
    s.MaximumRad = rad == 0 ? 100000 : rad;
    std::string outline = Read(src, "Options", "ShowOutline");
    if (!outline.empty()) Flag(s.ShowOutline, outline);
    std::string open = Read(src, "Options", "OpenTool");
    if (!open.empty()) Flag(s.OpenTool, open);
}

void ReadLaterKeys(DrawSettings& s, SettingSources& src) {
    std::string font = Read(src, "Options", "FontName");
    if (!font.empty()) s.FontName = font;
    std::string fonts = Read(src, "Options", "MachiningFonts");
    if (!fonts.empty()) s.MachiningFonts = fonts;
    // Text that is not a whole number leaves the option as it was; otherwise only a number above 0
    // turns it on.
    if (auto v = ReadIntegerText(Read(src, User(src, "ToolPathBurn"), "AutoLayerSelection"))) s.AutoLayerSelection = *v > 0;
    // An empty value counts as "0"; a text that is neither a number nor True or False turns
    // the option on.
    std::string hide = Read(src, "Options", "HideMenus");
    if (hide.empty()) hide = "0";
    auto f = ReadFlag(hide);
    s.HideMenus = f ? *f : true;
}

void ReadGroupC(DrawSettings& s, SettingSources& src) {
    Flag(s.LineStyle, Read(src, User(src, "Options"), "LineStyle"));
    std::string sound = Read(src, "Options", "ErrorSound");
    // Rounds down to a multiple of 16: 40 gives 16 * 2 = 32, and 50 gives 48.
    if (!sound.empty()) s.ErrorSoundType = static_cast<int>(16 * std::floor(ReadNumber(sound) / 16));
    std::string flat = Read(src, "Options", "FlatDXF");
    if (!flat.empty()) Flag(s.FlatDXF, flat);
    Flag(s.DXFPolyline, Read(src, User(src, "Options"), "DXFPolyline"));
    Flag(s.DXFText, Read(src, "ToolPathBurn", "DXFText"));
    // Must follow both reads: with DXFText on, polylines are on as well, even if the user's own
    // key turned them off.
    if (s.DXFText) s.DXFPolyline = true;
    Flag(s.GeometryRequired, Read(src, "ToolPathBurn", "GeometryRequired"));
    Flag(s.ScreenRotation, Read(src, "ToolPathBurn", "ScreenRotation"));
    Integer(s.WindowChainByLayer, Read(src, "Options", "WindowChainByLayer"));
}

void ReadGroupD(DrawSettings& s, SettingSources& src) {
    Flag(s.ColourLayer, Read(src, "ToolPathBurn", "ColourLayer"));
    Flag(s.AutoAnalyse, Read(src, "ToolPathBurn", "AutoAnalyse"));
    // Assigned without a test, so a missing key leaves it empty.
    s.LayerDefault = Read(src, "ToolPathBurn", "LayerDefault");
    Flag(s.Macro, Read(src, "Options", "Macro"));
    std::string voice = Read(src, "Options", "Voice");
    if (!voice.empty()) Flag(s.Voice, voice);
    std::string focus = Read(src, "Options", "TextFocus");
    if (!focus.empty()) Flag(s.TextFocus, focus);
    Flag(s.ChangeDirectory, Read(src, "Options", "ChangeDirectory"));
    // Only the presence of a text counts here, not what it says.
    if (!Read(src, "Options", "WaitMouseUp").empty()) s.WaitMouseUp = true;
    std::string fudge = Read(src, "ToolPathBurn", "ColourFudge");
    if (!fudge.empty())
        if (auto v = ReadIntegerText(fudge)) s.ColourFudge = static_cast<int32_t>(*v);
    Flag(s.AllowPointEnd, Read(src, "ToolPathBurn", "AllowPointEnd"));
    Flag(s.LeaveOriginal, Read(src, "ToolPathBurn", "LeaveOriginal"));
    if (auto v = ReadIntegerText(Read(src, User(src, "ToolPathBurn"), "FeedPoints"))) s.FeedPoints = *v;
    Flag(s.OrderByElement, Read(src, User(src, "ToolPathBurn"), "OrderByElement"));
    Flag(s.BigScreen, Read(src, "Options", "BigScreen"));
    Flag(s.AllowSpline, Read(src, "Options", "AllowSpline"));
}

void ReadRegistryValues(DrawSettings& s, SettingSources& src, const std::string& layerWord) {
    auto& reg = src.store;
    s.Grid = ReadNumber(reg.Read("ToolPathBurn", "Grid", "0"));
    // Zero stands for "not set" in these keys, so a stored 0 leaves the default in place.
    auto nonZero = [&](const char* key, double& target) {
        double v = ReadNumber(reg.Read("Options", key));
        if (v != 0) target = v;
    };
    nonZero("HatchSpacing", s.HatchSpacing);
    nonZero("HatchAngle", s.HatchAngle);
    nonZero("DimHeight", s.DimHeight);
    long places = RoundHalfEven(ReadNumber(reg.Read("Options", "DimPlaces")));
    // Tested after rounding, so 0.4 counts as 0 and keeps the present number of places.
    if (places != 0) s.DimPlaces = static_cast<int>(places);

    for (int i = 0; i < 10; ++i) {
        std::string name = reg.Read("Layer", "Name" + std::to_string(i));
        // An unnamed layer is called by the word passed in and its number, as in "Layer 3", so the
        // name follows the language of that word.
        s.LayerNames[static_cast<size_t>(i)] = name.empty() ? layerWord + " " + std::to_string(i) : name;
        if (auto v = ReadIntegerText(reg.Read("Layer", "Colour" + std::to_string(i))))
            s.LayerColours[static_cast<size_t>(i)] = static_cast<int>(*v);
    }
    if (auto v = ReadInteger(reg.Read("Display", "BurnToolInUse"))) s.BurnToolInUse = *v;
    if (s.BurnToolInUse < 1) s.BurnToolInUse = 1;
    if (auto v = ReadIntegerText(reg.Read("Display", "AutoFit"))) s.AutoFit = *v;
    if (auto v = ReadIntegerText(reg.Read("Display", "Size"))) s.WindowSize = *v;
    if (auto v = ReadIntegerText(reg.Read("Layer", "LayerOn"))) s.CurrentLayer = *v;
    if (s.CurrentLayer < 0 || s.CurrentLayer > 10) s.CurrentLayer = 0;
    // Read after the range check, so that the colour belongs to the layer really used: a stored
    // layer of 12 becomes 0, and the key is then "Colour0".
    if (auto v = ReadIntegerText(reg.Read("Layer", "Colour" + std::to_string(s.CurrentLayer)))) s.CurrentColour = *v;
}

}  // namespace draw
