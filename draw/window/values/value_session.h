#pragma once
// What the value dialogs share: the named values every typed entry may use, the field a "?"
// marked, the dialog activated last, the program-wide choices the dialogs keep between uses,
// and the services of other modules their OK buttons reach. The windows only move text
// between their controls and the plain forms below; what OK does is decided here.
#include "draw/window/commands/command_session.h"
#include "platform/fnlib.h"
#include "platform/pi.h"

#include <array>
#include <cstdint>
#include <string>

namespace draw {

// Entry 0 is pi; 1 to 11 are the values of the element FillEntryValues last took.
using EntryValues = fnlib::ValueTable;
inline constexpr double EntryPi = platform::StatedPi;

// ActiveValueDialog numbers.
enum ValueDialogNumber : int16_t {
    DialogOutOfDate = -1,
    DialogNone = 0,
    DialogSingle = 1,
    DialogDouble = 2,
    DialogCircleValues = 3,
    DialogLineValues = 4,
    DialogMirror = 5,
    DialogOffset = 6,
    DialogPitchCircle = 7,
    DialogPointValues = 8,
    DialogPointsOnLine = 9,
    DialogRectangle = 10,
    DialogText = 11,
    DialogXform = 12,
};

// A field of a value dialog: the dialog's number and the field's place in its Enter order
// (1 based). Dialog 0 is none.
struct FieldRef {
    int16_t Dialog = DialogNone;
    int16_t Field = 0;
    bool operator==(const FieldRef&) const = default;
};

// Where the OK buttons reach beyond the commands: the views, the settings stores, the
// machining side and the text loader. Every default does nothing and reports that nothing
// was done, so a drawing without a window still works.
// What the machining-font text hands the text loader.
struct MachiningTextRequest {
    std::string FontRequest;
    double X = 0, Y = 0;
    double Height = 10, Spacing = 2;
    int16_t ArcTextMode = 0;  // 0 straight, 1 top of a circle, -1 bottom
    double ArcRadius = 0;     // bent text: the picked circle's radius
    bool AsGroup = false;     // the text's elements become one window group
};

class ValueServices {
public:
    virtual ~ValueServices() = default;
    // RedrawAll and DrawAxesGrid; axesOn switches the axes on first.
    virtual void RedrawWithGrid(bool /*axesOn*/) {}
    // The grid spacing the renderer draws and snaps with.
    virtual void SetGridSpacing(double /*spacing*/) {}
    // A value of the per-application store, application "Tolmara 2000".
    virtual void StoreSetting(const std::string& /*section*/, const std::string& /*key*/, const std::string& /*value*/) {}
    // A key of the suite settings file.
    virtual void WriteSuiteSetting(const std::string& /*section*/, const std::string& /*key*/, const std::string& /*value*/) {}
    // The screen font of dimensions and analysis rebuilt for that height (angle 0).
    virtual void MakeScreenFont(double /*height*/) {}
    // The screen font's face name, as both GDI font descriptions carry it.
    virtual void SetScreenFontName(const std::string& /*name*/) {}
    // Offset Chain and Fillet Chain on a chain file of the work folder (the chain's number);
    // false when the machining side is not there.
    virtual bool OffsetChain(int16_t /*chain*/, double /*distance*/, int /*passes*/, bool /*fillet*/) { return false; }
    // Hatch lines at that spacing and angle inside the closed chains; false when the
    // machining side is not there.
    virtual bool FillChains(double /*spacing*/, double /*angle*/) { return false; }
    // The value a waiting cut-path generation asked for.
    virtual void TakeCutPathValue(double /*value*/) {}
    // Cancel of that prompt: the waiting generation stops.
    virtual void CancelCutPathValue() {}
    // frmMove's offset field shows the nesting allowance.
    virtual void ShowNestKerf(const std::string& /*text*/) {}
    // Lets the given seconds pass while window events run.
    virtual void WaitSeconds(double /*seconds*/) {}
    // The machining-font text loader; false when it is not there.
    virtual bool LoadMachiningText(const MachiningTextRequest& /*request*/) { return false; }
    // Whether every element of the straight text the request names lies within ValueLimit,
    // found without touching the drawing; true when there is no loader to ask.
    virtual bool MachiningTextFits(const MachiningTextRequest& /*request*/) { return true; }
};

ValueServices& SilentValueServices();

struct ValueSession {
    explicit ValueSession(CommandSession& session, ValueServices* services = nullptr)
        : S(session), D(session.D), Services(services != nullptr ? services : &SilentValueServices()) {
        Entries[0] = EntryPi;
    }

    CommandSession& S;
    Drawing& D;
    ValueServices* Services;  // never null

    EntryValues Entries{};
    FieldRef FieldToFill;
    int16_t ActiveValueDialog = DialogNone;
    bool TextFocus = false;
    bool ToolpathShown = false;
    std::array<std::string, 3> AnalyseText;

    // Lines > Rectangle > by Values: which point of the rectangle the datum gives (0 lower
    // left, 1 upper left, 2 upper right, 3 lower right, 4 centre).
    int16_t RectangleDatum = 4;
    int32_t PointsOnLineCount = 0;
    double HatchSpacing = 5, HatchAngle = 45;
    bool AnnotateHeights = false;
    std::string AnnotationText;
    MachiningTextRequest PendingText;  // bent text waits for its circle  // the text the next annotation pick places
    int16_t DialogAnswer = 0;
    bool LineValuesAbsolute = true;  // frmLVal's mode, kept while the dialog lives
    // The state the two prompts were last activated with.
    int16_t LastSingleState = 0, LastDoubleState = 0;
    bool DiameterInput() const { return S.DiameterMode != 0; }
};

}  // namespace draw
