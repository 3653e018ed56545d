/*
 * Turns the typed fields of the value dialogs into points, lines, arcs, text and font settings. An
 * OK function evaluates its fields first and names the refused one to the dialog; those that add
 * points, lines or arcs then make sure the element table has room before adding the first. The
 * near pick serves as the running position: typed lines start from it, and lines, rectangles and
 * rows of points move it on. A row of points can be joined into one chain while it is added. Bent
 * text takes two steps, since TextOk only stores the request and FollowArcWithText completes it
 * once a circle is picked.
 */
#include "draw/window/values/value_dialogs.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/chains/chain_assembly.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "draw/geometry/picking.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/status_line.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <cctype>
#include <cmath>

namespace draw {

namespace {

// Shown with the beep when a row of points is asked for with no points in it.
constexpr const char* NoPointsText = "Number of Points must be 1 or more";
// A row on a line needs both ends, so its least count is one higher than on a pitch circle.
constexpr const char* TooFewPointsOnLineText = "Number of Points must be 2 or more";
// The most elements a rectangle adds: four sides and four corner arcs.
constexpr int32_t RectangleElements = 8;

// Evaluates the fields in order; the first invalid one is named in bad (1 based).
template <size_t N>
bool EvaluateAll(ValueSession& v, const std::array<std::string, N>& texts, std::array<double, N>& values, int& bad,
                 size_t count = N) {
    // Stops at the first refusal, so that entry and the later ones keep what the caller put in
    // values. EvaluateEntry has already shown the error, and the caller only has to pass the field
    // number on.
    for (size_t i = 0; i < count; ++i) {
        const EntryResult r = EvaluateEntry(v, texts[i]);
        if (!r.Ok) {
            bad = static_cast<int>(i) + 1;
            return false;
        }
        values[i] = r.Value;
    }
    return true;
}

// Close is false, so the dialog stays open with the 1 based field selected for correction.
PromptOutcome StayFor(int bad) { return {false, bad}; }

// The near point takes the current Z whatever Z it had before, so later lines start on the working
// plane.
void SetNear(Drawing& d, double x, double y) {
    d.Pick.NearX = x;
    d.Pick.NearY = y;
    d.Pick.NearZ = d.CurrentZ;
}

void AddLineTo(Drawing& d, double x1, double y1, double x2, double y2) {
    double z = d.CurrentZ;
    AddLine(d, x1, y1, z, x2, y2, d.CurrentZ);
}

// The reason goes to the status line as the prompt, without a message box to dismiss.
void Beep(ValueSession& v, const std::string& why) {
    v.S.ErrorBeep();
    v.D.Command.PromptText = why;
    v.S.ShowStatusQuiet();
}

// The points of a row join into one chain as they are added: the first opens it, every
// further one is a line record to it.
class PointChain {
public:
    // With on false, Add and End do nothing, so the callers run the same loop whether or not the
    // points are chained.
    PointChain(ValueSession& v, bool on) : v_(v), on_(on) {}
    void Add(int32_t index, double x, double y) {
        if (!on_) return;
        Drawing& d = v_.D;
        ChainState& c = v_.S.Chains;
        // The first point only opens the chain. If StartChain fails, on_ is cleared and the rest
        // of the row is still added, as loose points.
        if (!started_) {
            c.Cursor.PointChainMode = false;
            d.Pick.PickedIndex = index;
            SetNear(d, x, y);
            started_ = StartChain(d, c);
            if (!started_) on_ = false;
            return;
        }
        // The point becomes the current element here, so that its group can be set below and saved
        // back to the table.
        LoadElem(d, index);
        // The end of the record must be in place before WriteChainLine, which gets no coordinates
        // of its own.
        c.RecordEndX = x, c.RecordEndY = y, c.RecordEndZ = d.CurrentZ;
        WriteChainLine(d, c);
        // The group is the chain number with the sign of ChainSign: chain 7 gives 7 for a positive
        // sign and -7 for a negative one.
        d.CurrentElement.Group = static_cast<int16_t>(c.Cursor.CurrentChain * (c.Cursor.ChainSign < 0 ? -1 : 1));
        SaveElem(d, index);
        d.Host->DrawElementInColour(d.CurrentElement, ColourChain);
    }
    void End() {
        // A chain that was switched off or failed to open has nothing to close.
        if (!started_) return;
        Drawing& d = v_.D;
        ChainState& c = v_.S.Chains;
        EnableChainMenus(d, c);
        if (c.File.Open || c.Cursor.ChainInProgress) EndChain(d, c);
        c.Cursor.PointChainMode = false;
    }

private:
    ValueSession& v_;
    bool on_;
    bool started_ = false;
};

std::string Upper(std::string s) {
    // toupper is undefined for negative values, so a char above 127 has to pass through unsigned
    // char first.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// After a point is added the dialog stays open with no field marked, ready for the next one. A
// full table closes it instead.
PromptOutcome PointValuesOk(ValueSession& v, const PointValuesForm& f) {
    std::array<double, 2> xy{};
    int bad = 0;
    if (!EvaluateAll(v, f.Texts, xy, bad)) return StayFor(bad);
    if (TableWouldOverflow(v, 1)) return {};
    AddPoint(v.D, xy[0], xy[1], v.D.CurrentZ);
    return {false, 0};
}

// In diameter mode the Y field shows twice the stored value, so a near Y of 12.5 appears as 25.
// LineValuesOk halves it again.
void LineValuesActivate(ValueSession& v, LineValuesForm& f) {
    const Drawing& d = v.D;
    f.Texts[0] = FormatEntry(d.Pick.NearX);
    f.Texts[1] = FormatEntry(v.DiameterInput() ? d.Pick.NearY * 2 : d.Pick.NearY);
}

PromptOutcome LineValuesOk(ValueSession& v, const LineValuesForm& f) {
    Drawing& d = v.D;
    std::array<double, 2> xy{};
    int bad = 0;
    if (!EvaluateAll(v, f.Texts, xy, bad)) return StayFor(bad);
    v.S.LineStart.X = xy[0];
    v.S.LineStart.Y = xy[1];
    // The shown point accepted unchanged draws nothing.
    if (v.LineValuesAbsolute && xy[0] == d.Pick.NearX && xy[1] == d.Pick.NearY) return {false, 0};
    if (TableWouldOverflow(v, 1)) return {false, 0};
    // The diameter is halved before the increment is added, because the near Y is already a
    // radius. With near Y 10 and 6 typed, an incremental line ends at 10 + 3 = 13.
    double x = xy[0], y = v.DiameterInput() ? xy[1] / 2 : xy[1];
    if (!v.LineValuesAbsolute) x += d.Pick.NearX, y += d.Pick.NearY;
    const double fromX = d.Pick.NearX, fromY = d.Pick.NearY;
    AddLineTo(d, fromX, fromY, x, y);
    // The end becomes the near point, so the next typed line continues from here.
    SetNear(d, x, y);
    return {false, 0};
}

PromptOutcome CircleValuesOk(ValueSession& v, const CircleValuesForm& f) {
    Drawing& d = v.D;
    std::array<double, 5> t{};
    int bad = 0;
    if (!EvaluateAll(v, f.Texts, t, bad)) return StayFor(bad);
    // Refused before the table check and before anything is added, so the drawing is unchanged
    // when the dialog returns to the radius, field 3.
    if (t[2] == 0) {
        // A circle of no size is refused aloud rather than dropped without a word.
        v.S.ErrorBeep();
        ShowBox(d, Msg(ToldrawText::ZeroRadiusNotAllowed), Msg(ToldrawText::GeometryError),
                platform::MsgIcon::Exclamation);
        return StayFor(3);
    }
    if (TableWouldOverflow(v, 1)) return {false, 0};
    const double cy = v.DiameterInput() ? t[1] / 2 : t[1];
    AddArc(d, t[0], cy, d.CurrentZ, t[2], t[3], t[4]);
    return {false, 0};
}

PromptOutcome RectangleOk(ValueSession& v, const RectangleForm& f) {
    Drawing& d = v.D;
    // This keeps the menu showing the dialog again for the next rectangle.
    v.FieldToFill = {DialogRectangle, 1};
    std::array<double, 5> t{};
    int bad = 0;
    if (!EvaluateAll(v, f.Texts, t, bad)) return StayFor(bad);
    // Signs are dropped: a length of -150 gives the same rectangle as 150. The side on which it
    // lies depends on the datum alone.
    const double w = std::fabs(t[2]), h = std::fabs(t[3]), rc = std::fabs(t[4]);
    // Equality is allowed. A length of 20 with radius 10 passes, and the straight side between the
    // two corners is simply left out below.
    if (w < 2 * rc || h < 2 * rc) {
        v.S.ErrorBeep();
        ShowBox(d, Msg(ToldrawText::RadiusMustLessThanLength), Msg(ToldrawText::GeometryError),
                platform::MsgIcon::Exclamation);
        // This closes the dialog, but FieldToFill is still set, so the menu shows it again.
        return {};
    }
    // Room for the full eight is asked even when corners or sides will be skipped, so a rectangle
    // is never left half drawn for lack of space.
    if (TableWouldOverflow(v, RectangleElements)) return {};
    double x0 = t[0], y0 = t[1];
    // Moves the typed datum to the lower left corner; datum 0 is that corner already. With datum 4
    // at 0,0 and lengths 150 by 100, the corner is -75,-50 and the opposite one 75,50.
    switch (v.RectangleDatum) {
    case 1: y0 -= h; break;
    case 2: x0 -= w, y0 -= h; break;
    case 3: x0 -= w; break;
    case 4: x0 -= w / 2, y0 -= h / 2; break;
    default: break;
    }
    const double x1 = x0 + w, y1 = y0 + h;
    SetNear(d, x1, y1);
    const double z = d.CurrentZ;
    // The outline runs anticlockwise from the bottom side, each arc starting where the side before
    // it ends. For x from -75 to 75 and radius 10, the bottom line goes from -65 to 65 and its arc
    // is centred at x 65. Sides of no length and corners of no radius are skipped.
    if (w > 2 * rc) AddLineTo(d, x0 + rc, y0, x1 - rc, y0);
    if (rc != 0) AddArc(d, x1 - rc, y0 + rc, z, rc, 270, 360);
    if (h > 2 * rc) AddLineTo(d, x1, y0 + rc, x1, y1 - rc);
    if (rc != 0) AddArc(d, x1 - rc, y1 - rc, z, rc, 0, 90);
    if (w > 2 * rc) AddLineTo(d, x1 - rc, y1, x0 + rc, y1);
    if (rc != 0) AddArc(d, x0 + rc, y1 - rc, z, rc, 90, 180);
    if (h > 2 * rc) AddLineTo(d, x0, y1 - rc, x0, y0 + rc);
    if (rc != 0) AddArc(d, x0 + rc, y0 + rc, z, rc, 180, 270);
    // The near point is the upper right corner of the enclosing box, which lies off the outline
    // when the corners are rounded.
    SetNear(d, x1, y1);
    return {};
}

// Clears the mark RectangleOk sets, which is what keeps the dialog coming back.
void RectangleCancel(ValueSession& v) { v.FieldToFill = {}; }

PromptOutcome PitchCircleOk(ValueSession& v, const PitchCircleForm& f) {
    Drawing& d = v.D;
    std::array<double, 4> t{};
    int bad = 0;
    if (!EvaluateAll(v, f.Texts, t, bad)) return StayFor(bad);
    const double r = t[0];
    // The count stays a double until it has been checked against the limit, since converting a
    // value too large for int32_t is undefined. Rounding comes first: 5.6 gives 6 points, and 0.4
    // gives 0 and is refused.
    const double count = std::round(t[1]);
    if (r == 0) {
        v.S.ErrorBeep();
        ShowBox(d, Msg(ToldrawText::ZeroRadiusNotAllowed), Msg(ToldrawText::GeometryError),
                platform::MsgIcon::Exclamation);
        return StayFor(1);
    }
    if (count <= 0) {
        Beep(v, NoPointsText);
        return StayFor(2);
    }
    if (count > d.ElementLimit) {
        ShowBox(d, Msg(ToldrawText::MaximumGeometryItemsExceeded), Msg(ToldrawText::CreateError),
                platform::MsgIcon::Critical);
        return StayFor(2);
    }
    const int32_t n = static_cast<int32_t>(count);
    if (TableWouldOverflow(v, n)) return StayFor(2);
    // The centre is not typed here; it comes from LineStart.
    const double cx = v.S.LineStart.X, cy = v.S.LineStart.Y;
    double a = t[2];
    // An increment of 0 spreads the points evenly over the full circle. Six points are 60 degrees
    // apart and the last lies 300 degrees past the start, so none falls on the first.
    const double step = t[3] == 0 ? 360.0 / n : t[3];
    PointChain chain(v, v.S.Chains.Cursor.ChainSign != 0);
    for (int32_t i = 1; i <= n; ++i) {
        const double x = cx + r * std::cos(fnlib::KFDEGTORAD(a)), y = cy + r * std::sin(fnlib::KFDEGTORAD(a));
        AddPoint(d, x, y, d.CurrentZ);
        SetNear(d, x, y);
        d.Pick.PickedIndex = d.LastElementIndex;
        chain.Add(d.LastElementIndex, x, y);
        a += step;
    }
    chain.End();
    d.Command.PromptText = Msg(ToldrawText::PickCentrePoint);
    v.S.ShowStatus();
    // Back to the first step with the centre prompt, so another pitch circle can follow.
    d.Command.PickStep = 1;
    if (d.Host->AutoFitTicked()) d.Host->ZoomFit();
    return {};
}

void OpenPointsOnLine(ValueSession& v, PointsOnLineForm& f) {
    v.S.InputState = 2;
    f.Count = ProposedText(v.PointsOnLineCount);
}

PromptOutcome PointsOnLineOk(ValueSession& v, const PointsOnLineForm& f) {
    Drawing& d = v.D;
    const EntryResult r = EvaluateEntry(v, f.Count, EntryKind::Number);
    if (!r.Ok) return StayFor(1);
    const double rounded = std::round(r.Value);
    // Clamped before the cast, which would be undefined outside the int32_t range. The count is
    // stored before it is checked, so even a refused one is proposed when the dialog opens next.
    v.PointsOnLineCount = rounded > 2147483647.0 ? 2147483647 : (rounded < -2147483647.0 ? -2147483647 : static_cast<int32_t>(rounded));
    const int32_t n = v.PointsOnLineCount;
    // Two is also the least the division by n - 1 below can take.
    if (n < 2) {
        Beep(v, TooFewPointsOnLineText);
        return StayFor(1);
    }
    if (TableWouldOverflow(v, n)) return StayFor(1);
    // Copied because the loop overwrites both the near and the far pick with each point.
    const double nx = d.Pick.NearX, ny = d.Pick.NearY, fx = d.Pick.FarX, fy = d.Pick.FarY;
    const double step = fnlib::KFRAD(fx - nx, fy - ny) / (n - 1);
    const double dir = fnlib::KFANG(fx - nx, fy - ny);
    UnmarkPicks(d);
    PointChain chain(v, v.S.Chains.Cursor.ChainSign != 0);
    for (int32_t i = 0; i < n; ++i) {
        // Measured from the start each time rather than summed, so rounding errors do not build up
        // towards the far end.
        const double dist = step * i;
        const double x = nx + dist * std::cos(dir), y = ny + dist * std::sin(dir);
        AddPoint(d, x, y, d.CurrentZ);
        SetNear(d, x, y);
        chain.Add(d.LastElementIndex, x, y);
        d.Pick.FarX = x, d.Pick.FarY = y, d.Pick.FarZ = d.CurrentZ;
    }
    chain.End();
    d.Command.PromptText = Msg(ToldrawText::PickLine);
    v.S.ShowStatus();
    // Both picks are forgotten and the command returns to its first step, ready for another line.
    d.FirstPick = d.SecondPick = 0;
    d.Command.PickStep = 1;
    return {};
}

void PointsOnLineCancel(ValueSession& v) {
    v.S.Host->FocusDrawWindow();
    CancelCommand(v.S);
}

// The row functions read this when they build their PointChain, so it has to be set before OK. The
// choice stays until it is changed.
void ChooseChainOption(ValueSession& v, bool chain) { v.S.Chains.Cursor.ChainSign = chain ? 1 : 0; }

std::vector<std::string> MachiningFontList(const std::string& setting, const std::string& programFolder) {
    std::vector<std::string> fonts;
    std::string rest = setting;
    // A closing comma lets the loop treat the last name like the others. An empty setting becomes
    // a single empty name, which is skipped, and the list comes out empty.
    if (rest.empty() || rest.back() != ',') rest += ',';
    for (size_t comma = rest.find(','); comma != std::string::npos; comma = rest.find(',')) {
        const std::string name = rest.substr(0, comma);
        rest.erase(0, comma + 1);
        if (name.empty()) continue;
        // Where the text loader finds a font: in the program folder or its Fonts folder.
        for (const std::string& root : {programFolder, programFolder + "Fonts/"}) {
            // The name is joined on directly, so programFolder must end with a separator.
            const std::string path = platform::ResolvePath(root + name);
            if (platform::FolderExists(path) || platform::FileExists(path)) {
                fonts.push_back(Upper(name));
                // A font present in both places is listed once.
                break;
            }
        }
    }
    return fonts;
}

PromptOutcome TextOk(ValueSession& v, const TextForm& f, MachiningTextRequest& request) {
    CommandSession& s = v.S;
    Drawing& d = v.D;
    std::array<double, 5> t{};
    std::array<std::string, 5> numbers = f.Texts;
    numbers[0] = "0";  // the text string is not a number
    int bad = 0;
    const bool bent = f.TopOfArc || f.BottomOfArc;
    if (!EvaluateAll(v, numbers, t, bad)) {
        // Bent text goes on a circle picked later, so a refused X or Y (fields 4 and 5) does not
        // stop it; the refused value stays 0. Height and spacing must be valid in either case.
        if (!bent || bad < 4) return StayFor(bad);
    }
    // Without a chosen font the dialog closes and request is left as the caller passed it.
    if (f.FontIndex < 0 || f.FontIndex >= static_cast<int>(f.Fonts.size())) return {};
    request = MachiningTextRequest{};
    request.X = t[3];
    request.Y = v.DiameterInput() ? t[4] / 2 : t[4];
    request.Height = t[1];
    // Spacing is typed as a percentage of the height: height 10 and 20 percent give 2.
    request.Spacing = t[1] * t[2] / 100;
    request.FontRequest = "FONT:" + f.Fonts[static_cast<size_t>(f.FontIndex)] + "\\" + f.Texts[0];
    // The bottom of the arc wins if both options are set.
    request.ArcTextMode = f.BottomOfArc ? -1 : (f.TopOfArc ? 1 : 0);
    d.Transform.ShiftX = d.Transform.ShiftY = d.Transform.ShiftZ = 0;
    d.Transform.ScaleFactor = 1;
    if (request.ArcTextMode != 0) {
        // The request waits in the session until the circle is picked; FollowArcWithText then adds
        // the radius and loads it.
        v.PendingText = request;
        ArmTextOnArc(s);
    } else {
        // Letters that would end beyond the limit are refused before any is set: each one
        // set would take its slots, and none could be drawn.
        if (!v.Services->MachiningTextFits(request)) {
            RefuseEntry(v, GeometryErrorOutsideRange);
            // Selects the coordinate further from zero as the likelier cause. X 10 and Y -500
            // select field 5, and equal sizes select X.
            return StayFor(std::fabs(request.Y) > std::fabs(request.X) ? TextPositionField + 1 : TextPositionField);
        }
        request.AsGroup = true;
        d.CurrentElement.V[1] = request.X;
        d.CurrentElement.V[2] = request.Y;
        v.Services->LoadMachiningText(request);
        s.TextOnArcPick = 0;
        if (d.Host->AutoFitTicked()) d.Host->ZoomFit();
    }
    d.Host->UpdateGeometryMenus();
    return {};
}

void FontsLoad(ValueSession& v, FontsForm& f, const std::string& screenFontName) {
    f.FontName = screenFontName;
    f.Texts[0] = FormatEntry(v.D.TextHeight);
    f.Texts[1] = FormatDecimal("#0", v.D.DimPlaces);
}

PromptOutcome FontsOk(ValueSession& v, const FontsForm& f) {
    Drawing& d = v.D;
    std::array<double, 2> t{};
    int bad = 0;
    // Only the height goes through here. The decimal places are evaluated apart as a plain number,
    // which changes the wording of a refusal. Both are checked before any setting changes.
    if (!EvaluateAll(v, f.Texts, t, bad, 1)) return StayFor(bad);
    const EntryResult places = EvaluateEntry(v, f.Texts[1], EntryKind::Number);
    if (!places.Ok) return StayFor(2);
    t[1] = places.Value;
    v.Services->SetScreenFontName(f.FontName);
    d.TextHeight = t[0];
    // Sign and fraction are dropped: -2.6 is stored as 3.
    d.DimPlaces = static_cast<int16_t>(std::lround(std::fabs(t[1])));
    // The font is rebuilt and the view redrawn only when there are annotations to show the change.
    if (d.Counters.Annotations > 0) {
        v.Services->MakeScreenFont(d.TextHeight);
        v.Services->RedrawWithGrid(false);
    }
    // The face name goes to the suite settings file, height and places to the per-application
    // store.
    v.Services->WriteSuiteSetting("Options", "FontName", f.FontName);
    v.Services->StoreSetting("Options", "DimHeight", platform::NumberForm(d.TextHeight));
    v.Services->StoreSetting("Options", "DimPlaces", std::to_string(d.DimPlaces));
    return {};
}

// The bent text's circle was picked: the text follows it round its centre.
void FollowArcWithText(ValueSession& v, double radius) {
    Drawing& d = v.D;
    // A copy takes the radius, so PendingText keeps the request as TextOk stored it.
    MachiningTextRequest request = v.PendingText;
    request.ArcRadius = radius;
    // A bent text is one window group as a straight one is.
    request.AsGroup = true;
    // The centre of the picked arc becomes the near point before the text is loaded.
    SetNear(d, d.CurrentElement.V[1], d.CurrentElement.V[2]);
    v.Services->LoadMachiningText(request);
    if (d.Host->AutoFitTicked()) d.Host->ZoomFit();
    d.Host->UpdateGeometryMenus();
}

}  // namespace draw
