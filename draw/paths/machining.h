#pragma once
// The machining side of Toldraw: the state a cutting run shares between the cutting dialogs,
// the job, the chain reader, the offset engine, the driver, the toolpath composition and the
// fill, gathered in one Machining value that lives beside the Drawing for the program run.
// Tests make a fresh one each, with a ScriptedUiHost and a temporary work folder.
#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/element_table.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class AppStore;
class EventPump;
class Clock;
class UiHost;
}  // namespace platform
namespace suite {
class SuiteIni;
}

namespace draw {

// ---- Codes of CuttingParameters ----
inline constexpr double OperationProfile = 99996;   // entry 15
inline constexpr double OperationHole = 99998;
inline constexpr double CompensationOff = 99990;    // entry 16
inline constexpr double CompensationLeft = 99991;
inline constexpr double CompensationRight = 99992;
inline constexpr double UserOptionOff = 99993;      // entry 17
inline constexpr double UserOptionOn = 99994;
inline constexpr double RollCorner = 100011;        // entry 18
inline constexpr double SharpCorner = 100010;

// Callers add this to every offset distance, so an offset of exactly 0 is never asked for.
inline constexpr double OffsetBias = 3.17e-12;
inline constexpr double ProgramVersion = 2.153;
inline constexpr const char* ToolpathExtension = ".pst";
inline constexpr const char* LineFileName = "Tolmara 2000.ln$";
inline constexpr double NoPickedStart = -9999999;
inline constexpr int ChainReadCancelledCode = 27;

// What the drawing side and the machining side both read and write (toolpath replay state
// that later parts use is kept here too, so the window needs only this one value).
struct MachiningState {
    std::string CurrentToolpath;   // full path of the current toolpath file
    std::string JobName;           // empty: no job
    int ContinueToolpath = 0;      // 1: the next operation appends to CurrentToolpath
    int ContinueMark = 0;
    std::array<double, 19> CuttingParameters{};  // [1..18]
    bool ToolpathShown = false;
    std::array<double, 6> ToolpathExtents{-9999999, -9999999, -9999999, 9999999, 9999999, 9999999};
    int BackplotKey = 0;
    bool BackplotRunning = false;
    bool BackplotStopped = false;
    bool BackplotToEnd = false;
    bool PacedMoves = false;
    float ToolStepPixels = 1;
    bool BackplotStepWait = false;
    bool RouteFileOpen = false;
    std::vector<int> ArrangeList;
    int CurrentOperation = 0;
    int ChainOpen = 0;
    bool NestingMode = false;
    std::string LayoutInputCaption;
    double BackPlotDelay = 0.1;
    int BurnToolInUse = 1;
    // The elements the plate database's Load put into the drawing, with what it stored there.
    std::vector<std::pair<int32_t, ElementRecord>> LoadedPlateOutline;
};

// The settings a cutting run reads (taken from the program's settings at start).
struct MachiningSettings {
    std::string WorkFolder;       // with a trailing separator
    std::string GeometryFolder;   // without one
    std::string ToolpathFolder;   // without one
    double ChainingTolerance = 0.001;
    double GeometricEpsilon = 0.0002;
    double DirectionTolerance = 0.1;   // degrees
    bool GeometryRequired = true;
    bool AutoLayerSelection = false;
    long FeedPoints = 1;
    int ForceRapids = 0;
    bool AllowPointEnd = false;
    int RapidColour = 0;           // palette colour that ForceRapids turns into rapids
    int MaximumElements = 2000;
    int ContinueQuestion = 0;
    bool DiameterInput = false;
    bool LanguageFileLoaded = false;
};

// Left by a cutting dialog's OK for the run.
struct RunSettings {
    int ProfileRun = 0;
    int KerfFromProfileDialog = 0;
    int ProfileDialogRun = 0;
    int HoleDialogRun = 0;
    int HoleRunActive = 0;
    int OutsideHoleRun = 0;
    double GapLength = 0;
    double LeadLineLength = 0;
    double LeadInAngle = 0, LeadOutAngle = 0;
    int LeadAnglesEnabled = 0;
    double ExitRadiusTyped = 0;
    std::string ProgramComment;
    std::string OperationFlagText;
    double StepoverFactor = 0.7;
    bool RepeatOperation = false;
    bool ToolpathAccepted = false;
    std::array<std::string, 3> HoleFillers;
    // The dialog's Index box and value, and its Kerf box as typed (read by the composition).
    bool IndexTicked = false;
    std::string IndexText;
    std::string KerfText;
};

// How a chain file is named to the user: "Chain 00003".
inline std::string ChainName(const std::string& chainFile) { return "Chain " + chainFile.substr(0, chainFile.find('.')); }

// The driver's values for the run.
struct DriverState {
    double KerfOffset = 0;
    double LeadInRadius = 0, LeadOutRadius = 0;
    int ChainIsOpen = 1;
    int MachiningErrorCount = 0;
    // The chains of the run that gave no path, each with why: said before the toolpath is
    // accepted, so that a contour is never missing from the part without a word.
    std::vector<std::string> LeftOutChains;
    // The chains whose cut bridged features narrower than the kerf, said the same way.
    std::vector<std::string> BridgedChains;
    // The chains Auto Direction cut on the side their nesting gives where their layer gives
    // the other (a hole drawn on the outsides layer): set before the run, said the same way.
    // Each is the chain file and what is said of it; chains with the same saying are named
    // in one line, since a drawing on one layer turns dozens.
    std::vector<std::pair<std::string, std::string>> NestedChains;
    // The chains whose lead did not fit into the hole they cut, and what was done instead.
    std::vector<std::pair<std::string, std::string>> LeadChains;
    // The run's toolpath was refused or could not be written: the status line leads with
    // that after the run, before any of the notes above.
    bool ToolpathRefused = false;
};

// What the run says of its chains, on the status line and in the acceptance question.
std::vector<std::string> ChainsToSay(const DriverState& d);

// The chain reader's state: the chain read last.
struct ChainReadState {
    std::string CurrentChainFile;  // name inside the work folder
    // The chain files of the run still to come after CurrentChainFile: the driver fills it,
    // the composition moves the next one into CurrentChainFile (empty after the last).
    std::vector<std::string> PendingChainFiles;
    int16_t ChainLayer = 0;
    double ChainStartX = 0, ChainStartY = 0;
    double ChainEndX = 0, ChainEndY = 0;
    double PickedStartX = NoPickedStart, PickedStartY = NoPickedStart;
    bool PickedStartUsed = false;
    int ChainReadMode = 0;
    bool SplitArcsOnRead = false;
    bool Quiet = false;            // no progress prompts (the composition, the revolve)
    bool Append = false;           // keep the records already in the buffer (the fill)
    int ChainReadCancelled = 0;
    bool TaperRead = false;
    bool CollectLayerText = false;
    std::string ChainLayerText;
};

struct OffsetState {
    int ChainOffsetDone = 0;
    int OffsetIntersectionFault = 0;
    double LastRolledOffset = 0;
    bool OrientationTestMode = false;
    int InputState = 0;            // 15 a window group's offset, 115 the corner-radius fillet
    // Features of the contour that the last offset bridged because the distance does not
    // fit into them (runs of two or more elements that vanished).
    int BridgedFeatures = 0;
};

// The offset chain command's inputs.
struct OffsetCommandInput {
    std::string PickedChainFile;
    double OffsetCommandDistance = 0;
    int OffsetPasses = 1;
    bool FilletChainMode = false;
    int16_t NewChainNumber = 0;
};

// The fill's inputs and results.
struct FillState {
    bool HatchMode = false;
    bool AreaMode = false;
    double HatchSpacing = 5, HatchAngle = 45;
    double FillTotal = 0;
    int16_t HatchNumber = 0;
};

// What the composition keeps between calls.
struct ComposeState {
    std::string LastToolRecord;
    double LastX = 0, LastY = 0, LastZ = 0;
    double SavedX = 0, SavedY = 0, SavedZ = 0;
    double LeadOffset = 0;
    std::string LevelText = "0", ClearanceText = "0", CompensationText = "0", FeedText = "0";
    std::string PlungeFeedText = "0", KerfText = "0";
    int LastToolWritten = 0;
    int PreviousTool = 0;
    int CurrentToolNumber = 0;
};

// The line file of a run: its records are kept here while the run composes them and written
// out when it is closed; the acceptance copies them into the toolpath.
struct LineFileState {
    bool Open = false;
    std::string Path;
    std::string Text;
    std::string Error;  // the system's text when the last write of the file failed
};

// How the machining side reaches the window beyond what DrawingHost gives (status line,
// drawing of elements, events). The defaults draw nothing and find no key pressed.
class MachiningHost {
public:
    virtual ~MachiningHost() = default;
    // A move of the toolpath in world coordinates, in a ColourCode; dotted for rapids.
    virtual void DrawMove(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, int16_t /*colour*/,
                          bool /*dotted*/) {}
    virtual void DrawArc(double /*cx*/, double /*cy*/, double /*startAngle*/, double /*endAngle*/,
                         double /*signedRadius*/, int16_t /*colour*/) {}
    virtual void DrawPointMarker(double /*x*/, double /*y*/, int16_t /*colour*/) {}
    // The main window's pending key (2 after a cancel); cleared by setting it to 0.
    virtual int PendingKey() { return 0; }
    virtual void ClearPendingKey() {}
    virtual void SetCopyPen() {}
    virtual void SetNotXorPen() {}
    virtual void FocusCanvas() {}
    // The enabling of the Analyse and Distance menus.
    virtual void EnableAnalyseMenus(bool) {}
};

// The machining side, one per program run.
struct Machining {
    Machining(Drawing& drawing, ChainState& chains);

    Drawing& D;          // the drawing, its host (status line, events), Ui and Command state
    ChainState& Chains;  // chain numbers and the in-memory ChainBuffer
    MachiningState State;
    MachiningSettings Settings;
    RunSettings Run;
    DriverState Driver;
    ChainReadState Read;
    OffsetState Offset;
    OffsetCommandInput OffsetCommand;
    FillState Fill;
    ComposeState Compose;
    ChainBuffer Buffer;  // the ChainBuffer of the cutting run
    LineFileState LineFile;

    suite::SuiteIni* Ini = nullptr;        // ToolFileUsed; nothing written while null
    platform::AppStore* Store = nullptr;   // the dialogs' remembered fields
    MachiningHost* Host;                   // never null (a silent default)

    double& Parameter(int index) { return State.CuttingParameters[static_cast<size_t>(index)]; }
};

MachiningHost& SilentMachiningHost();

// The value of a typed numeric entry of a machining dialog (pi is known); 0 when it fails, which
// is reported as a geometry error unless report is false.
double EvaluateEntry(Drawing& d, const std::string& text, bool report = true);

// Before a file is created or replaced: when it exists and is read-only, asks whether to
// allow write access. Yes makes it writable; No sets the abort flag and changes nothing.
// False when the write was refused.
bool EnsureWritable(Machining& m, const std::string& path);

}  // namespace draw
