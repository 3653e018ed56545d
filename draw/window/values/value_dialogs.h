#pragma once
// The value dialogs of the menus and of the point commands: points, polylines, circles and
// rectangles by typed values, points on a pitch circle and on a line, machining-font text and
// the dimension font. Each takes the texts of its fields in a plain form.
#include "draw/window/values/prompts.h"

#include <array>
#include <string>
#include <vector>

namespace draw {

// frmPointValues: X, Y.
struct PointValuesForm {
    std::array<std::string, 2> Texts{"0", "0"};
};
PromptOutcome PointValuesOk(ValueSession& v, const PointValuesForm& f);

// frmLVal: the end point's X and Y, absolute or incremental.
struct LineValuesForm {
    std::array<std::string, 2> Texts;
};
// The fields show the current point.
void LineValuesActivate(ValueSession& v, LineValuesForm& f);
PromptOutcome LineValuesOk(ValueSession& v, const LineValuesForm& f);

// frmCircleValues: centre X, centre Y, radius, start and end angle.
struct CircleValuesForm {
    std::array<std::string, 5> Texts{"0", "0", "0", "0", "0"};
};
PromptOutcome CircleValuesOk(ValueSession& v, const CircleValuesForm& f);

// frmRect: datum X, datum Y, length in X, length in Y, corner radius. The datum point is
// ValueSession::RectangleDatum.
struct RectangleForm {
    std::array<std::string, 5> Texts{"0", "0", "150", "100", "0"};
};
// Close false keeps the dialog for the correction; otherwise the menu shows it again for the
// next rectangle unless Cancel ended it.
PromptOutcome RectangleOk(ValueSession& v, const RectangleForm& f);
// Cancel ends the menu's run of rectangles.
void RectangleCancel(ValueSession& v);

// frmPCD: radius, number of points, start angle, increment; frmPOL: number of points.
struct PitchCircleForm {
    std::array<std::string, 4> Texts{"0", "0", "0", "0"};
};
PromptOutcome PitchCircleOk(ValueSession& v, const PitchCircleForm& f);
struct PointsOnLineForm {
    std::string Count = "0";
};
// The opener (Points > On Line after the line pick) puts the count used last in the field.
void OpenPointsOnLine(ValueSession& v, PointsOnLineForm& f);
PromptOutcome PointsOnLineOk(ValueSession& v, const PointsOnLineForm& f);
void PointsOnLineCancel(ValueSession& v);
// The "Chain" (true) and "Points" options of both prompts.
void ChooseChainOption(ValueSession& v, bool chain);

// frmText.
struct TextForm {
    std::vector<std::string> Fonts;  // the font list, upper case
    int FontIndex = 0;
    std::array<std::string, 5> Texts{"", "10", "20", "0", "0"};  // text, height, spacing %, X, Y
    bool TopOfArc = false, BottomOfArc = false;
};
// The fonts the setting names that exist as folders (or files) of the program folder, upper
// case, in the setting's order.
std::vector<std::string> MachiningFontList(const std::string& setting, const std::string& programFolder);
// What OK hands the text loader; Close false when a field is not valid.
PromptOutcome TextOk(ValueSession& v, const TextForm& f, MachiningTextRequest& request);

// frmFonts.
struct FontsForm {
    std::string FontName;
    std::array<std::string, 2> Texts{"10", "3"};  // height, decimal places
};
void FontsLoad(ValueSession& v, FontsForm& f, const std::string& screenFontName);
PromptOutcome FontsOk(ValueSession& v, const FontsForm& f);

}  // namespace draw

namespace draw {
// The circle of a bent machining-font text was picked (its arc in the CurrentElement).
void FollowArcWithText(ValueSession& v, double radius);
}  // namespace draw
