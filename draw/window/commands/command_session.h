#pragma once
// The armed drawing command and everything the commands share between presses: the code and
// pick step (kept in Drawing::Command, which the geometry routines also reset), the session
// flags, the registers the commands fill for their later picks, the pointer-tracking and
// window state, and the tool-bar toggles. One CommandSession lives beside the Drawing for the
// whole run; tests build a fresh one each.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace draw {

class CommandHost;

// The view of one canvas as the pointer tracking needs it (the window copies it from its
// renderer before each event).
struct PointerView {
    double ViewScale = 1;
    double ViewOffsetX = 0, ViewOffsetY = 0;
    int16_t YSign = 1;
    int32_t CanvasWidth = 0, CanvasHeight = 0;
};

struct PixelPoint {
    int X = 0, Y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct WorldPoint {
    double X = 0, Y = 0, Z = 0;
};

// What a window group takes. ColourTest is apart from ColourToMatch, so that palette
// colour 0 can be matched (and excluded) like any other.
struct GroupFilter {
    int16_t PointsOnly = 0, LinesOnly = 0, ArcsOnly = 0, LinesAndArcs = 0;
    bool ColourTest = false;
    int16_t ColourToMatch = 0;
    int16_t NotColour = 0;  // -1: every colour but ColourToMatch
};

// A value a command needs typed before it can build: which dialog, in which state, with
// what caption, labels and proposal.
struct ValueRequest {
    enum class Dialog { Single, Double, PointsOnLine, PitchCircle } Kind = Dialog::Single;
    int16_t State = 0;  // InputState or DoubleInputState
    std::string Caption;
    std::vector<std::string> Labels;
    std::string Proposed;
};

// The state of the two-value dialog that asks the chain offset's distance and repetitions.
inline constexpr int16_t OffsetChainValues = 5;
// The input state of the single-value prompt that asks the nesting allowance.
inline constexpr int16_t NestAllowanceInput = 10;

// ZoomWindowState values.
inline constexpr int16_t ZoomWindowNone = 0;
inline constexpr int16_t ZoomWindowFirstCorner = 1;
inline constexpr int16_t ZoomWindowOpen = 2;
inline constexpr int16_t ZoomWindowOpenButtonDown = -2;
inline constexpr int16_t ZoomWindowMoved = 3;
inline constexpr int16_t ZoomWindowScreenCentre = 10;

struct CommandSession {
    // chains: the program's chain state, which owns the button signal, the wait flag and the
    // branch toggle that the waiting loops read; a session without one keeps its own.
    explicit CommandSession(Drawing& drawing, CommandHost* host = nullptr, ChainState* chains = nullptr);

    Drawing& D;
    CommandHost* Host;  // never null (a silent default is installed)
private:
    std::unique_ptr<ChainState> ownChains_;
public:
    // ButtonSignal, Cursor.ChainWaiting and Cursor.BranchMode live here, and nowhere else.
    ChainState& Chains;

    // The command state beside Drawing::Command (CommandCode, PickStep, PromptText,
    // FirstPrompt, AbortFlag).
    int16_t StayOpen = 1;
    int16_t BusyFlag = 0;
    int16_t RedrawRunning = 0;
    int16_t YesNoAnswer = 0;
    int16_t PointSelectMode = 0;
    std::string ReturnForm;
    int16_t GrooveMode = 0;
    int16_t TextOnArcPick = 0;
    int16_t TextAsGroup = 0;
    int16_t DimensionAccepted = 0;
    int16_t FeedPacing = 0;
    int16_t NoEscMenu = 0;
    int16_t StopPending = 0;
    int16_t DragActive = 0;
    int16_t AnalysePointerActive = 0;
    int16_t BackplotRunning = 0;
    bool LanguageLoaded = false;
    std::string ShortcutLetters = "VACDFHMRSTUWZPLBE";  // message 1098
    std::string YesLetter = "Y";                        // message 1055

    // Tool-bar toggles (0 off, -1 on); ArcToggle, MidSnap, DoubleTrim and CopyMode live in
    // the Drawing, where the geometry routines read them.
    int16_t AutoTrim = 0;
    std::array<bool, 7> ToggleShowsSecondImage{};  // by tag 1..6
    std::string BackplotStepText;  // "Auto", "Single" or the Delete caption
    int16_t BackplotKey = 0;
    int16_t MoveKey = 0;

    // Registers the commands fill for their later picks and for the value dialogs.
    WorldPoint LineStart, LineEnd;
    double OffsetSideX = 0, OffsetSideY = 0;
    double LineAngle = 0, LineAngle1 = 0, LineAngle2 = 0;
    std::array<double, 3> CircleLine1{}, CircleLine2{};  // P, Q, R
    double Circle1X = 0, Circle1Y = 0, Circle1R = 0;
    double ChamferFoot1X = 0, ChamferFoot1Y = 0, ChamferFoot2X = 0, ChamferFoot2Y = 0;
    double LastOffset = 0, LastRadius = 0;
    // The dimension picks' A, B, C, D (what each holds depends on the command).
    std::array<double, 4> DimensionBuild{};
    double TangentZ1 = 0, TangentZ2 = 0;
    int32_t TangentPass = 0;
    int16_t InputState = 0, DoubleInputState = 0;
    double DatumX = 0, DatumY = 0;
    int16_t CurrentGroup = 0;  // the window group Modify Group edits
    int16_t PickedChain = 0;   // the chain Offset or Fillet Chain asks its values for
    bool PreviewLineShown = false;
    int32_t SavedLastIndex = 0;  // the table's last index while candidates are built

    // Pointer tracking (world positions: Hit before, Mouse after the inverse projection; the
    // Mouse pair is Drawing::MouseX, MouseY).
    double HitX = 0, HitY = 0;
    PixelPoint MousePixel, AnchorPixel, LastPixel;
    int16_t ViewIndex = 0;
    int16_t ZoomWindowState = ZoomWindowNone;
    int16_t WindowStartState = ZoomWindowOpen;  // -2 with the WaitMouseUp setting
    int16_t PendingCanvas = 0;
    double WindowCorner1X = 0, WindowCorner1Y = 0, WindowCorner2X = 0, WindowCorner2Y = 0;
    double GridSpacing = 0;
    int16_t DiameterMode = 0;
    std::string AxisLabelX = "X", AxisLabelY = "Y";
    std::string Readout;
    std::string KeptWindowPrompt;  // what the prompt panel shows again after a zoom window
    GroupFilter Filter;
    int16_t GroupWindowArmed = 0;

    // Move by mouse (the command itself builds the buffer and the layer list).
    int16_t DragState = 0;  // 0, 1 button down, 2 preview pending
    int16_t DragMoved = 0;
    int16_t DragEvents = 0;
    int16_t RotationRequest = 0;  // +1, -1, 13 commit
    double DragClickX = 0, DragClickY = 0;
    double NestKerf = 0;
    std::string AnnotationText;  // what the next pick of Annotate places
    int16_t SavedEndpointMarks = 0;

    // Save: whether the drawing's file is a whole drawing in the native format that the
    // user opened or saved; only then may Ctrl+S replace it without asking for a name.
    bool NativeDocument = false;

    void ShowStatus();       // PromptText on the prompt line
    void ShowStatusQuiet();
    void ErrorBeep();
};

// The window's side of the commands: drawing aids, focus, pointers, dialogs and the routines
// of other modules the commands reach. Every default does nothing (or refuses), which is
// what the tests and a drawing without a window want.
class CommandHost {
public:
    virtual ~CommandHost() = default;

    virtual PointerView ViewOf(int16_t canvas);
    virtual void FocusDrawWindow() {}
    virtual void RestoreCanvasPointer(bool /*analyseIcon*/) {}
    virtual void ShowPopUpMenu() {}
    virtual void SetPromptPanel(const std::string& /*text*/) {}
    virtual void SetReadout(int16_t /*canvas*/, const std::string& /*text*/) {}
    virtual void SetProgress(bool /*visible*/, int /*value*/, int /*maximum*/) {}
    virtual void LetEventsRun() {}
    // Not-XOR drawings: the same call again takes them away.
    virtual void DrawCrosshair(int16_t /*canvas*/, PixelPoint /*at*/) {}
    virtual void DrawRubberWindow(int16_t /*canvas*/, PixelPoint /*from*/, PixelPoint /*to*/) {}
    virtual void DrawPreviewLine(const WorldPoint& /*from*/, const WorldPoint& /*to*/) {}
    virtual void RefreshCanvas(int16_t /*canvas*/) {}
    virtual void SetCopyPen(bool /*copy*/) {}

    // Views: SaveView, SetView of the ordered window and RefreshView (then the toolpath
    // replay when one is shown); the screen centre at a pixel; the zoom-window menu.
    virtual void ZoomToWindow(double /*xMax*/, double /*xMin*/, double /*yMax*/, double /*yMin*/) {}
    virtual void SaveView() {}
    virtual void ScreenCentre(int16_t /*canvas*/, PixelPoint /*at*/) {}
    virtual void RunMenu(const std::string& /*objectName*/) {}

    // A value dialog, shown modally; false while it does not exist, and the command then
    // ends without building anything.
    virtual bool OpenValueDialog(const ValueRequest&) { return false; }
    // A dialog that hid itself for a point pick gets it back (Timer3 shows it again).
    virtual void ReturnPickedPoint(const std::string& /*form*/, double /*x*/, double /*y*/) {}
    // Move by mouse: the moving elements drawn at (x, y); true when anything moved.
    virtual bool DragPreview(double /*x*/, double /*y*/) { return false; }
    // The records of the moving elements and the layer of each (index 1..), for the
    // write-back when the move ends; null when no move runs.
    virtual const ChainBuffer* MoveBuffer() { return nullptr; }
    virtual const std::vector<int16_t>* MoveLayers() { return nullptr; }
    // The records as the move gathered them, to tell whether the drag changed anything; null
    // when not known, and the write-back then runs.
    virtual const ChainBuffer* MoveGathered() { return nullptr; }
    // frmMove closes; with a nesting kerf the nest move is applied instead of the write-back.
    virtual void CloseMoveFrame() {}
    virtual void ApplyNestMove() {}
    // Text on an arc: the prepared text file follows the arc of this radius.
    virtual void FollowArcWithText(double /*radius*/) {}

    // Chains and groups (the chain assembly and chain files).
    virtual void EndChain() {}
    virtual bool ChainInProgress() { return false; }
    virtual void ContinueChain() {}
    // A pick under the chain command: the first opens a chain at the element, a further one
    // walks the open chain on until it reaches that element.
    virtual void ChainPickAt(int32_t /*pickedIndex*/) {}
    virtual bool ChainsExist() { return false; }
    // 0 when no number is free.
    virtual int16_t NewChain() { return 0; }
    virtual void FreeChain(int16_t /*number*/) {}
    virtual void SetGroupStart(int16_t /*number*/, double /*x*/, double /*y*/) {}
    virtual void GroupAdded() {}  // GroupCount + 1 and "Group to Ch&ain" enabled
    virtual int16_t GroupCount() { return 0; }
    // Undo, Delete, Offset, Reverse and Fillet Chain on the chain or group of that number.
    virtual void ChainCommand(int32_t /*code*/, int16_t /*group*/) {}
    virtual void SetStartElement(int32_t /*index*/) {}
    // After every chain and group was released at once: the chain files go.
    virtual void KillChains() {}
    // Before T, U and Ctrl+S: chain candidates stop waiting, the analysis pointer and
    // window go (which also stops a running backplot).
    virtual void StopWaits() {}
    // Oops of a released chain: puts the chain file back from its copy, or allocates a new
    // group number when the copy is gone; returns the number the members take.
    virtual int16_t RestoreReleasedChain(int16_t number) { return number; }

    // Dimensions and analysis.
    // The dimension in CurrentElement (v its values, code the colour code as the dimension
    // drawing takes it) drawn on the current canvas; true when its text could be placed.
    // v changes as the drawing moves the position; leaderThird is what a new leader keeps
    // as its third value. Without a canvas nothing can be judged: refused, and said so.
    virtual bool DrawDimension(std::array<double, 7>& v, int16_t code, double& leaderThird);
    // The values lines of the analysis and the named values of the value dialogs from
    // CurrentElement.
    virtual void FillAnalysis(std::array<std::string, 3>& /*text*/) {}
    // frmAnalyse shows the text; layerLine, when not empty, follows as its own line.
    // Without the window the values go to the prompt line.
    virtual void ShowAnalysis(const std::array<std::string, 3>& text, const std::string& layerLine);
    // CloseAnalyse, and the caption frmAnalyse takes for the command armed next.
    virtual void CloseAnalyse() {}
    virtual void SetAnalyseCaption(const std::string& /*caption*/) {}
};

CommandHost& SilentCommandHost();

}  // namespace draw
