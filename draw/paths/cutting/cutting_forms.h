#pragma once
// The contents of the two cutting dialogs as plain values (field texts, option indexes, check
// boxes and what is enabled or shown), so that their logic runs without widgets. The windows
// copy these into their controls and back.
#include <array>
#include <string>
#include <vector>

namespace draw {

inline constexpr int BurnFieldCount = 12;
inline constexpr int HoleFieldCount = 6;

// The txtData indexes of frmBurn.
enum BurnField {
    BurnKerf = 0,
    BurnFeedrate = 1,
    BurnExitRadius = 2,
    BurnEntryAngle = 3,
    BurnComment = 4,
    BurnIndex = 5,
    BurnEdgeAllowance = 6,
    BurnLine = 7,
    BurnEntryRadius = 8,
    BurnExitAngle = 9,
    BurnNozzle = 10,
    BurnGap = 11,
};

// The txtData indexes of frmHole.
enum HoleField {
    HoleNozzle = 0,
    HoleKerf = 1,
    HoleFeedrate = 2,
    HoleDiameter = 3,
    HoleComment = 4,
    HoleIndex = 5,
};

// Option indexes.
enum CompensationOption { CompOff = 0, CompLeft = 1, CompRight = 2 };
enum EntryOption { EntryNone = 0, EntryRadius = 1, EntryLine = 2 };
enum CornerOption { CornerRoll = 0, CornerSharp = 1 };
enum DirectionOption { DirectionAntiClockwise = 0, DirectionClockwise = 1 };
enum UserOption { UserOff = 0, UserOn = 1 };

struct BurnForm {
    std::string Caption = "Burn";
    std::array<std::string, BurnFieldCount> txtData{};
    std::array<bool, BurnFieldCount> FieldVisible{};
    std::string HomeX = "0", HomeY = "0";
    int optComp = CompLeft;
    int optEntry = EntryRadius;
    int optCorner = CornerSharp;
    int optUser = UserOff;
    bool optCheck = false;          // Auto Direction
    bool optCheckEnabled = false;
    bool chkIndex = false;
    bool cmdGOEnabled = false;
    bool pnlModifyEnabled = false;
    bool fraEntryEnabled = true;
    std::array<bool, 3> optEntryEnabled{false, true, true};
    bool optCornerEnabled = true;
    bool EdgeAllowanceEnabled = true;
    // Labels of the radius fields: "Entry Radius"/"Exit Radius", or the lengths in style Line.
    std::string EntryRadiusLabel = "Entry Radius";
    std::string ExitRadiusLabel = "Exit Radius";
    bool LineLabelVisible = true;
    bool ExitLabelVisible = false;  // the "Exit" label of pnlModify

    BurnForm();
};

struct HoleForm {
    std::string Caption = "Hole Cutting on Points";
    std::array<std::string, HoleFieldCount> txtData{};
    std::string HomeX = "0", HomeY = "0";
    int optCorner = DirectionAntiClockwise;
    int optUser = UserOff;
    bool chkIndex = false;
    bool cmdGOEnabled = false;
};

// A caption or tool tip that the language file replaces on a control of a dialog.
struct ControlText {
    std::string ObjectName;
    bool ToolTip = false;
    std::string Text;
};

// What a dialog's OK did.
enum class OkOutcome {
    Refused,   // the dialog stays open
    Ran,       // the run happened; the dialog is hidden
    Repeat,    // as Ran, and the dialog is to be shown again for the next operation
};

}  // namespace draw
