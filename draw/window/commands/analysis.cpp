/*
 * Turns picks into a three-part reading, lays such a reading out for a window, adds it to a log
 * and disarms the command when the window closes. AnalysisCommandPick chooses Analyse or Distance
 * by the armed command code; both hand their text to the host's ShowAnalysis. Distance needs two
 * picks and keeps the first in the session's LineStart between them. LayOutAnalysis and
 * AppendAnalyseLog work on the text alone, without the session, and count on the third part being
 * empty when there is nothing extra to say.
 */
#include "draw/window/commands/analysis.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/window/commands/command_bodies.h"
#include "draw/window/commands/command_codes.h"
#include "draw/window/commands/command_table.h"
#include "draw/window/commands/pick_dispatcher.h"
#include "draw/window/status_line.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/pi.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace draw {

namespace {

// The window's sizes around its text, in twips.
constexpr int WrappedFormMargin = 150;
// In wrapping mode this takes away just what WrappedFormMargin added, so the panel is twice the
// widest line plus two pixels, in twips.
constexpr int PanelInset = 150;
constexpr int PanelWidthMargin = 120;
constexpr int PanelHeightMargin = 120;
constexpr int FormHeightMargin = 360;
// The width of a "<...>" text that has no such part, in pixels.
constexpr double DefaultMeasuredWidth = 250;

constexpr const char* CrLf = "\r\n";

// Breaks at LF and drops CR, so "a\r\nb\r\n" gives "a" and "b". An empty text still gives one
// empty line, so the result is never empty.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    // A text that ended with a line break has no further, empty line.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// Trailing blanks go, every run of blanks becomes one, and each blank after the first
// character a line break.
std::string WrapAtBlanks(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        // A blank is skipped when the output already ends in a blank or in the break made from
        // one: "X:1  Y:2" becomes "X:1", a break, "Y:2". Leading blanks shrink to a single one,
        // which stays a blank because only positions after the first turn into breaks.
        if (t[i] == ' ' && !out.empty() && (out.back() == ' ' || out.back() == '\n')) continue;
        out += t[i] == ' ' && i > 0 ? '\n' : t[i];
    }
    return out;
}

// Rounds to the nearest whole twip, halves away from zero.
int Twips(double v) { return static_cast<int>(std::lround(v)); }

}  // namespace

std::string AnalyseHeader(int16_t type) {
    switch (type) {
    case TypePoint: return Msg(ToldrawText::AnalysePointElement) + " ";
    case TypeArc: return Msg(ToldrawText::AnalyseArcElement) + " ";
    case TypeLine:
    case TypeThickLine:
    case TypeHatchLine: return Msg(ToldrawText::AnalyseLineElement) + " ";
    default: return Msg(ToldrawText::Analyse) + ": ";
    }
}

AnalysisText DistanceText(const CommandSession& s, const WorldPoint& a, const WorldPoint& b) {
    auto f = [&](double v) { return FormatEntry(v, s.AxisLabelX); };
    const std::string& x = s.AxisLabelX;
    const std::string& y = s.AxisLabelY;
    AnalysisText t;
    t[0] = Msg(ToldrawText::Distance) + ": ";
    t[1] = x + ":" + f(a.X) + "  " + y + ":" + f(a.Y) + "  " + x + ":" + f(b.X) + "  " + y + ":" + f(b.Y);
    // Only the X and Y differences enter the length; the Z of the two picks is left out.
    t[2] = Msg(ToldrawText::L) + f(fnlib::KFRAD(b.X - a.X, b.Y - a.Y));
    return t;
}

AnalysisLayout LayOutAnalysis(const AnalysisText& text, const std::string& layerLine, const TextExtent& extent,
                              double twipsPerPixelX, double twipsPerPixelY) {
    AnalysisLayout l;
    std::string t = text[0] + text[1];
    if (text[0].find('<') == std::string::npos) t += "  ";
    t += text[2];
    // Decided before any wrapping and on all three parts together, so a "<" in the values or the
    // extra part also turns wrapping off.
    l.WordWrap = t.find('<') == std::string::npos;
    double w = 0, h = 0;
    if (l.WordWrap) t = WrapAtBlanks(t);
    std::vector<std::string> lines = SplitLines(t);
    if (l.WordWrap) {
        for (const std::string& line : lines) {
            extent(line, w, h);
            l.WidestLine = std::max(l.WidestLine, w);
        }
    }
    // Added after wrapping and measuring: the layer line keeps its blanks and raises the line
    // count, but does not widen the window.
    if (!layerLine.empty()) lines.push_back(layerLine);
    for (size_t i = 0; i < lines.size(); ++i) l.Text += (i > 0 ? CrLf : "") + lines[i];
    l.LineCount = static_cast<int>(lines.size());

    double formWidth;
    if (l.WordWrap) {
        // With a widest line of 100 pixels and 15 twips per pixel this is 2 * 15 * 102 + 150 =
        // 3210, which leads to a panel of 3060 and a form of 3180.
        formWidth = 2 * twipsPerPixelX * (l.WidestLine + 2) + WrappedFormMargin;
    } else {
        const size_t open = t.find('<'), close = t.find('>', open == std::string::npos ? 0 : open);
        // In this mode t was not wrapped and does contain "<", so the default stands only when no
        // ">" follows it. The search for ">" starts at the "<", so an earlier one is not taken for
        // its end.
        double part = DefaultMeasuredWidth;
        if (open != std::string::npos && close != std::string::npos) {
            extent(t.substr(open, close - open + 1), w, h);
            part = w;
        }
        formWidth = twipsPerPixelX * part;
    }
    l.PanelWidth = Twips(formWidth) - PanelInset;
    extent(l.Text, w, h);
    l.PanelHeight = Twips(h * twipsPerPixelY * l.LineCount) + PanelHeightMargin;
    l.FormWidth = l.PanelWidth + PanelWidthMargin;
    l.FormHeight = l.PanelHeight + FormHeightMargin;
    return l;
}

bool AppendAnalyseLog(const std::string& path, const AnalysisText& text, std::string* error) {
    std::string bytes;
    // A log that does not exist yet starts empty. One that exists but cannot be read must stop
    // here, since the write below replaces the whole file and would lose the old entries.
    if (platform::FileExists(path) && !platform::ReadFileBytes(path, bytes)) {
        if (error) *error = "cannot be read";
        return false;
    }
    for (const std::string& line : text) bytes += line + CrLf;
    // An empty third part has already written a blank line of its own in the loop. The extra break
    // is for the other case, so each entry ends with one blank line.
    if (!text[2].empty()) bytes += CrLf;
    return platform::WriteFileAtomically(path, bytes, error);
}

// The prompt is emptied before ShowStatus is called. AbortFlag is touched only while a backplot
// runs, so closing the panel at other times leaves it as it was.
void CloseAnalysisPanel(CommandSession& s) {
    Drawing& d = s.D;
    d.Command.PromptText.clear();
    s.ShowStatus();
    d.Command.PickStep = 0;
    d.Command.CommandCode = 0;
    if (s.BackplotRunning != 0) d.Command.AbortFlag = -1;
    s.Host->FocusDrawWindow();
}

// Puts the reading on one prompt line; the layer name is not used here.
void CommandHost::ShowAnalysis(const std::array<std::string, 3>& text, const std::string& /*layerLine*/) {
    SetPromptPanel(text[0] + text[1] + "  " + text[2]);
}

AnalysisText StraightElementText(const CommandSession& s, const ElementBuffer& e) {
    auto f = [&](double v) { return FormatEntry(v, s.AxisLabelX); };
    // In diameter mode the Y readings are doubled, so a stored 12.5 shows as 25. The length and
    // the angle below use the stored values.
    const double ySign = s.DiameterMode != 0 ? 2 : 1;
    const std::string& x = s.AxisLabelX;
    const std::string& y = s.AxisLabelY;
    const auto& v = e.V;
    AnalysisText t;
    t[0] = AnalyseHeader(e.Type);
    if (e.Type == TypePoint) {
        t[1] = x + ":" + f(v[1]) + "  " + y + ":" + f(v[2] * ySign) + "  Z:" + f(v[3]);
        return t;
    }
    // A thick line's sixth value is its half width, not a z.
    const double z2 = e.Type == TypeThickLine ? v[3] : v[6];
    t[1] = x + Msg(ToldrawText::SLabel) + f(v[1]) + "  " + y + "s:" + f(v[2] * ySign) + "  Zs:" + f(v[3]) + "  " + x +
           "e:" + f(v[4]) + "  " + y + "e:" + f(v[5] * ySign) + "  Ze:" + f(z2);
    const double degrees = fnlib::KFMOD(fnlib::KFANG(v[4] - v[1], v[5] - v[2]) * 180 / platform::Pi, 360);
    t[2] = Msg(ToldrawText::L) + f(fnlib::KFRAD(v[4] - v[1], v[5] - v[2])) + "  " + Msg(ToldrawText::Angle) + ":" +
           f(degrees);
    return t;
}

namespace {

bool Straight(int16_t type) {
    return type == TypePoint || type == TypeLine || type == TypeThickLine || type == TypeHatchLine;
}

// Nothing here ends the command; CloseAnalysisPanel clears its code and step. LoadElem has to come
// first, as the type, the values and the layer are all read from CurrentElement. The header is set
// before FillAnalysis so that the host receives it with the text.
void Analyse(CommandSession& s) {
    Drawing& d = s.D;
    const int32_t index = PickRealElement(s);
    if (index == 0) return;
    LoadElem(d, index);
    AnalysisText text;
    text[0] = AnalyseHeader(d.CurrentElement.Type);
    // The arc's reading (radius, angles, arc length) describes nothing on a line or a point.
    if (Straight(d.CurrentElement.Type)) {
        text = StraightElementText(s, d.CurrentElement);
    } else {
        s.Host->FillAnalysis(text);
    }
    const int16_t layer = d.CurrentElement.Layer;
    // A layer number outside the table gives an empty name, for which LayOutAnalysis adds no line.
    const std::string layerName = layer >= 0 && layer < LayerCount ? d.Layers[layer].Name : std::string();
    s.Host->ShowAnalysis(text, layerName);
}

void Distance(CommandSession& s, int16_t step) {
    Drawing& d = s.D;
    PointPick(s);
    const WorldPoint at{d.Pick.NearX, d.Pick.NearY, d.Pick.NearZ};
    if (step == 1) {
        s.LineStart = at;
        AskNext(s, 735, 2);
        return;
    }
    s.Host->ShowAnalysis(DistanceText(s, s.LineStart, at), "");
    EndCommand(s, 716);
}

}  // namespace

// True means the code belongs here, even when the pick found no element; false leaves the pick to
// the caller.
bool AnalysisCommandPick(CommandSession& s, int16_t step) {
    switch (s.D.Command.CommandCode) {
    case CmdAnalyse: Analyse(s); return true;
    case CmdDistance: Distance(s, step); return true;
    default: return false;
    }
}

}  // namespace draw
