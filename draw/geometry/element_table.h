#pragma once
// The drawing: one growable table of element records, the working buffer every operation
// loads an element into, the counters, the layers, and the registers that the geometry
// operations share. A Drawing is a plain value: tests, the window and the thumbnail builder
// each own their own.
#include "platform/ui_host.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

namespace platform {
class Voice;
}  // namespace platform

namespace draw {

// ---- Element types (the type part of Code) ----
inline constexpr int16_t TypePoint = 0;
inline constexpr int16_t TypeLine = 1;
inline constexpr int16_t TypeArc = 2;
inline constexpr int16_t TypeThickLine = 3;
inline constexpr int16_t TypeThickArc = 4;  // rendering only, never stored
inline constexpr int16_t TypeLinearDimension = 5;
inline constexpr int16_t TypeAngularDimension = 6;
inline constexpr int16_t TypeHatchLine = 7;
inline constexpr int16_t TypeText = 8;
inline constexpr int16_t TypeChainStart = 9;  // chain files only
// A deleted element keeps its slot with type -(type + 10); a thick line is deleted as a line.
inline constexpr int16_t DeletedTypeOffset = 10;
inline constexpr int16_t DeletedPoint = -10;
inline constexpr int16_t DeletedLine = -11;
inline constexpr int16_t DeletedArc = -12;
inline constexpr int16_t DeletedText = -18;
// Marks an emptied candidate slot; also what scratch slots hold before any candidate.
inline constexpr int16_t EmptiedSlotType = -1;

// ---- Colour codes ----
inline constexpr int16_t ColourHighlight = -1;  // drawing calls only
inline constexpr int16_t ColourStop = 16;
inline constexpr int16_t ColourChain = 17;
inline constexpr int16_t GroupColour = 18;
inline constexpr int16_t ColourBackground = 19;
inline constexpr int16_t ColourRapid = 20;
inline constexpr int16_t ColourFeed = 21;
inline constexpr int16_t ColourPlate = 22;
inline constexpr int16_t ColourTaper = 23;  // Extra holds a numeric attribute
inline constexpr int16_t ColourDrawnBlack = 100;
// A dimension of this colour or more is drawn in the second style; the colour is the rest.
inline constexpr int16_t SecondDimensionStyle = 1000;
// Extra values at or below this are line-style markers the rendering reads.
inline constexpr double LineStyleMarker = -9999;
// V6 of a linear dimension that measures an angle.
inline constexpr double AngularDimensionMarker = 98765.56789;

// ---- Table layout ----
inline constexpr int32_t CandidateSlotLast = 10;   // slots 1..10 are scratch
inline constexpr int32_t FirstDrawingSlot = 11;
inline constexpr int32_t InitialElementCapacity = 8202;
inline constexpr int32_t ElementCapacityStep = 100;
// The largest slot the table grows to; a store beyond it finds the drawing full.
inline constexpr int32_t MaximumElementIndex = 65426;
inline constexpr int16_t InternalLayer = 10;
inline constexpr int16_t LayerCount = 11;

// ---- Comparison places (values are rounded with KFROUND before they are compared) ----
inline constexpr int ZeroLengthPlaces = 4;   // zero-length lines and breaks at an end
inline constexpr int ComparePlaces = 5;      // picking and candidate tests
inline constexpr int AnglePlaces = 3;        // angles, distances ranked by picking
inline constexpr int StoredPlaces = 14;      // every stored value
// Beyond this magnitude a value cannot be drawn or written: the element becomes invalid.
inline constexpr double ValueLimit = 9e8;
// Said after "Number outside Range" when a value or its result would pass ValueLimit.
inline constexpr const char* BeyondLimitText = ": beyond 900000000, the largest coordinate a drawing holds";

// Code = type * 512 + s * layer, s the sign of the type (+1 for a point).
constexpr int16_t PackCode(int16_t type, int16_t layer) {
    return static_cast<int16_t>(type * 512 + (type < 0 ? -1 : 1) * (layer < 0 ? -layer : layer));
}
// The type: Code / 512 with the remainder dropped towards zero.
constexpr int16_t CodeType(int16_t code) { return static_cast<int16_t>(code / 512); }
// The layer: the magnitude of the remainder.
constexpr int16_t CodeLayer(int16_t code) {
    const int r = code % 512;
    return static_cast<int16_t>(r < 0 ? -r : r);
}

// Extra: a text for text elements, a number for every other one.
using ElementExtra = std::variant<double, std::string>;
double ExtraNumber(const ElementExtra& extra);  // 0 for a text
std::string ExtraText(const ElementExtra& extra);  // number text for a number

// One slot of the table. V[1]..V[6] are the values; V[0] is not used.
struct ElementRecord {
    int16_t Code = PackCode(EmptiedSlotType, 0);
    int16_t Group = 0;
    int16_t Colour = 0;
    std::array<double, 7> V{};
    ElementExtra Extra = 0.0;

    int16_t Type() const { return CodeType(Code); }
    int16_t Layer() const { return CodeLayer(Code); }
};

// ---- Named views over the values ----
// The values stay V[1..6], as the table and the files hold them; these name what they mean
// for an element of the table (ElementRecord) or the working buffer (ElementBuffer).
struct ElementPoint {
    double X = 0, Y = 0, Z = 0;
};
struct ElementCircle {
    double X = 0, Y = 0, Z = 0;  // the centre
    double R = 0;                // the radius as stored (its sign kept)
};
struct ElementAngles {
    double Start = 0, End = 0;  // degrees
};
// A line or a hatch line runs from V1..V3 to V4..V6; a point and a text stand at LineStart. A
// thick line keeps its half width in V6: LineEnd's Z is not a height there.
template <typename Element>
ElementPoint LineStart(const Element& e) { return {e.V[1], e.V[2], e.V[3]}; }
template <typename Element>
ElementPoint LineEnd(const Element& e) { return {e.V[4], e.V[5], e.V[6]}; }
// An arc or a circle: centre V1..V3, radius V4, start and end angle V5 and V6.
template <typename Element>
ElementCircle CircleOf(const Element& e) { return {e.V[1], e.V[2], e.V[3], e.V[4]}; }
template <typename Element>
ElementAngles ArcAngles(const Element& e) { return {e.V[5], e.V[6]}; }

// The table, indexed 0..ElementCapacity(). It grows in steps of ElementCapacityStep and never
// shrinks; the records live in fixed blocks, so that growing never moves or copies them. A
// block's memory is taken whole but its records are made only as the capacity reaches them:
// appending stays in memory the cache already holds, and a small drawing never pays for a
// block it does not use. The first touch of fresh memory costs more than writing the records
// (a fault for every page), so block memory is asked for in large pages where the system has
// them, and a dropped table's blocks are kept for the next table (the next drawing or file
// read) up to a bound.
class ElementTable {
public:
    ElementTable();
    ElementTable(ElementTable&&) noexcept = default;
    ElementTable& operator=(ElementTable&&) noexcept = default;
    int32_t ElementCapacity() const { return capacity_; }
    bool Holds(int32_t index) const { return index >= 0 && index <= capacity_; }
    void Grow();  // ElementCapacity += ElementCapacityStep
    ElementRecord& operator[](int32_t index) {
        return blocks_[static_cast<size_t>(index) >> BlockBits].Records[static_cast<size_t>(index) & BlockMask];
    }
    const ElementRecord& operator[](int32_t index) const {
        return blocks_[static_cast<size_t>(index) >> BlockBits].Records[static_cast<size_t>(index) & BlockMask];
    }

private:
    static constexpr size_t BlockBits = 14;
    static constexpr size_t BlockSize = size_t{1} << BlockBits;
    static constexpr size_t BlockMask = BlockSize - 1;
    // Memory for BlockSize records, of which the first Made are constructed.
    struct Block {
        Block();
        Block(Block&& other) noexcept;
        Block& operator=(Block&&) = delete;
        ~Block();
        ElementRecord* Records = nullptr;
        size_t Made = 0;
    };
    void Reserve(int32_t lastIndex);
    std::vector<Block> blocks_;
    int32_t capacity_ = -1;
};

// The working buffer. V[1]..V[6]; V[0] is not used.
struct ElementBuffer {
    int16_t Type = 0;
    int16_t Layer = 0;
    int16_t Colour = 0;
    int16_t Group = 0;
    std::array<double, 7> V{};
    ElementExtra Extra = 0.0;
    std::string Text;
    double NumericAttribute = 0;
};

struct ElementCounters {
    int32_t WeightedTotal = 0;  // point 1, line, thick line and arc 2
    int32_t Points = 0;
    int32_t Lines = 0;          // lines and thick lines
    int32_t Arcs = 0;
    int32_t HatchLines = 0;
    int32_t Annotations = 0;    // dimensions and texts
};

struct LayerData {
    int16_t Visible = -1;
    int16_t Used = 0;
    int16_t Colour = 0;
    std::string Name;
};
using LayerTable = std::array<LayerData, LayerCount>;

// ---- Registers shared by the solvers and the pick routines ----
struct IntersectRegisters {
    double LineP = 0, LineQ = 0, LineR = 0;        // first line: P*x - Q*y = R
    double CircleX = 0, CircleY = 0, CircleR = 0;  // circle, or the second line's P, Q, R
    int16_t Side = 1;
    double ResultX = 0, ResultY = 0;
};

struct PickRegisters {
    int32_t PickedIndex = -1;
    int32_t PickedElement = -1;
    double NearX = 0, NearY = 0, NearZ = 0;
    double FarX = 0, FarY = 0, FarZ = 0;
    double HitX = 0, HitY = 0;
    double FootX = 0, FootY = 0;
    double CrossX = 0, CrossY = 0;
    double ArcRadius = 0, ArcStart = 0, ArcEnd = 0;
};

struct PickSaveRecord {
    double NearX = 0, NearY = 0, NearZ = 0;
    double FarX = 0, FarY = 0, FarZ = 0;
    double FootX = 0, FootY = 0;
    double CrossX = 0, CrossY = 0;
};

struct PickSave {
    PickSaveRecord FirstPickSave;
    PickSaveRecord SecondPickSave;
};

// Entries above 0 are single deletions; a run of negative entries is one bulk deletion.
struct DeleteStack {
    std::vector<int32_t> Entries = std::vector<int32_t>(1001, 0);  // [1..Count]
    int32_t Count = 0;
};

struct OopsState {
    int32_t OopsFirst = 0, OopsSecond = 0;
    std::array<double, 7> OopsFirstValues{}, OopsSecondValues{};
    int32_t OopsAdded = 0;
    int32_t OopsChain = 0;
    int32_t LastDeleted = 0;
};

struct TransformParameters {
    double ShiftX = 0, ShiftY = 0, ShiftZ = 0;
    double ScaleFactor = 1;
    int16_t ScaleAxis = 0;  // 0 all, 1 x, 2 y, 3 z
    double RotationAngle = 0;
    int32_t Repetitions = 1;
    int32_t TransformFirst = 0, TransformLast = 0;
    int16_t LeaveOriginal = 0;
    double ChordalDeviation = 0.01;
};

// DrawingExtents: x max, y max, x min, y min.
struct Extents {
    double XMax = 0, YMax = 0, XMin = 0, YMin = 0;
};

// The command state the geometry routines read and reset (owned by the command table).
struct CommandState {
    int32_t CommandCode = 0;
    int16_t PickStep = 0;
    std::string PromptText;
    std::string FirstPrompt;  // the prompt showing when the command's first pick was taken
    int16_t AbortFlag = 0;
};

class DrawingHost;
class TextMetrics;

struct Drawing {
    Drawing();
    // A drawing over a table already made, e.g. one taken from another drawing.
    explicit Drawing(ElementTable&& table);

    ElementTable Elements;  // ElementTable
    ElementBuffer CurrentElement;
    LayerTable Layers;      // LayerTable
    ElementCounters Counters;  // ElementCounters
    int32_t LastElementIndex = CandidateSlotLast;
    int32_t ParkedLastIndex = 0;
    int32_t BuildParkedIndex = CandidateSlotLast;
    int32_t CandidateCount = 0;
    int16_t CandidateMode = 0;
    int16_t UndeleteMode = 0;
    int16_t DrawingModified = 0;
    int16_t ZeroLengthMode = 0;
    int32_t ZeroLengthCount = 0;
    int16_t CurrentLayer = 0;
    int16_t CurrentColour = 0;
    // The highest slot SaveElem may grow the table to (the file formats' limit); only
    // measurements of the table itself raise it.
    int32_t ElementLimit = MaximumElementIndex;

    // Adding elements.
    double CurrentZ = 0;
    double MaximumRad = 100000;
    double TextHeight = 10;
    double AnnotationHeight = 10;
    int16_t ViewFitted = 0;
    int16_t PathImport = 0;
    int16_t EndpointMarks = 0;
    int16_t ArcToggle = 0;

    // Intersections.
    IntersectRegisters Intersect;  // IntersectRegisters
    int16_t GeometryErrorCode = 0;
    double GeometricEpsilon = 2e-5;

    // Picking. The view inputs are kept current by the window.
    PickRegisters Pick;  // PickRegisters
    PickSave Saved;      // PickSave
    int32_t FirstPick = 0, SecondPick = 0;
    double MouseX = 0, MouseY = 0;
    double PickRadius = 1;
    double ViewScale = 1;
    double ViewAngle1 = 0, ViewAngle2 = 0;
    int16_t MidSnap = 0;
    Extents DrawingExtents;
    // Chain picking as the chain assembly keeps it: while ChainListMode is on, only the
    // offered ChainCandidates are searched.
    int16_t ChainPicking = 0;
    int16_t GroupToChainRunning = 0;
    int16_t ChainListMode = 0;
    std::vector<int32_t> ChainCandidates;

    // Trim.
    int16_t FirstType = 0, SecondType = 0;
    int16_t DoubleTrim = 0;
    int16_t AutoTrimRunning = 0;

    // Transform and mirror.
    TransformParameters Transform;  // TransformParameters
    int16_t CopyMode = 0;
    double RotationCentreX = 0, RotationCentreY = 0;
    int16_t TransformCancelled = 0;

    // Delete and Oops.
    DeleteStack Deleted;  // DeleteStack
    OopsState Oops;       // OopsState
    // Slots whose stored group carries the "less 2000" mark of a bulk delete. The mark stays
    // in the record for the files; undelete trusts this set, because with 1000 chains or more
    // a live group can itself lie below -1000.
    std::unordered_set<int32_t> GroupMarkedSlots;

    // Hatch and dimensions.
    int16_t DimPlaces = 3;
    double DimensionValue = 0;
    std::string DimensionText;
    int16_t ScaleDimensions = 0;
    int16_t AutoLayerSelection = 0;
    int16_t ColourLayer = 0;
    int16_t TargetGroup = 0;  // the group HatchToLines works on (of the picked element)

    // Curves: steps between two points; no value means the user is asked each time.
    std::optional<double> CurveStep;

    CommandState Command;
    int16_t VoiceOn = 0;

    // Where the routines reach the window; never null (a silent default is installed).
    DrawingHost* Host;
    TextMetrics* Metrics;
    platform::UiHost* Ui = nullptr;  // message boxes; none shown while null
    platform::Voice* Speech = nullptr;

    // File New: empties the drawing (the table keeps its capacity).
    void Reset();
    // Every field as in a new drawing, but the table keeps its records' memory and the
    // window's hosts stay: for loading file after file without making a new table each time.
    void Clear();
};

// ---- The routines of the table ----
void LoadElem(Drawing& d, int32_t index);
// Returns whether the element was stored.
bool SaveElem(Drawing& d, int32_t index);
void NextElementSlot(Drawing& d);
void RestoreElementCount(Drawing& d);
void CountElement(Drawing& d);

// The drawing's message box: shown through Ui, answered Ok while there is none.
platform::MsgAnswer ShowBox(Drawing& d, const std::string& text, const std::string& title, platform::MsgIcon icon,
                            platform::MsgButtons buttons = platform::MsgButtons::Ok);
// The report of a line that would have no length (a store SaveElem refuses).
void ZeroLengthError(Drawing& d);

template <typename A, typename B>
void AddTo(A& a, const B& b) { a = static_cast<A>(a + b); }
template <typename A, typename B>
void SubtractFrom(A& a, const B& b) { a = static_cast<A>(a - b); }
template <typename T>
void ExchangeValues(T& a, T& b) { T t = a; a = b; b = t; }

}  // namespace draw
