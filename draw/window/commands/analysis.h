#pragma once
// Analyse and Distance: the text their picks build, how frmAnalyse lays that text out, the
// analysis log, and what closing the analysis window does to the armed command.
#include "draw/window/commands/command_session.h"

#include <array>
#include <functional>
#include <string>

namespace draw {

using AnalysisText = std::array<std::string, 3>;  // header, values, extra

// The header of Analyse for an element of that type.
std::string AnalyseHeader(int16_t type);
// Analyse of a point, line, thick line or hatch line: its position, or its two ends, length
// and direction in degrees.
AnalysisText StraightElementText(const CommandSession& s, const ElementBuffer& e);
// Distance: the two positions and the distance between them.
AnalysisText DistanceText(const CommandSession& s, const WorldPoint& first, const WorldPoint& second);

// The pixel extent of a text in the panel's font.
using TextExtent = std::function<void(const std::string& text, double& width, double& height)>;

// frmAnalyse's text and size (in twips). A text without "<" is broken at its blanks into
// short lines and the window is as wide as the widest; a text with a "<...>" part is as wide
// as that part.
struct AnalysisLayout {
    std::string Text;  // lines joined with CR LF
    int LineCount = 0;
    bool WordWrap = false;
    double WidestLine = 0;  // pixels, word-wrapping mode
    int FormWidth = 0, FormHeight = 0;
    int PanelWidth = 0, PanelHeight = 0;
};
AnalysisLayout LayOutAnalysis(const AnalysisText& text, const std::string& layerLine, const TextExtent& extent,
                              double twipsPerPixelX, double twipsPerPixelY);

// The three lines appended to the log, each on its own CR LF line, and an empty line after
// them when the extra line is not empty. The log is replaced only when the new one is whole;
// false (log unchanged) when it could not be written.
bool AppendAnalyseLog(const std::string& path, const AnalysisText& text, std::string* error = nullptr);

// frmAnalyse closed: no command stays armed, the prompt is empty, and a running backplot
// is told to stop.
void CloseAnalysisPanel(CommandSession& s);

}  // namespace draw
