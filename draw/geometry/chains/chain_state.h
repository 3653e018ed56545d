#pragma once
// The state of chain building: the numbers of chains and groups, the cursor of the walk, the
// chain file being written and the in-memory chain buffer. One ChainState lives beside the
// Drawing for the life of the program; tests make a fresh one each. The program gives it the
// settings and the work folder at start (then ResetTable), its event pump and clock, and
// routes the Drawing's host calls EndChain and DropChainFiles to the routines of that name.
#include "draw/geometry/element_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class EventPump;
class Clock;
}  // namespace platform

namespace draw {

class ChainIndex;

// Row 1 of a ChainTable column holds this while the number is free.
inline constexpr double FreeChainMarker = 98765.56789;
// The colour of a start record taken from a picked point element.
inline constexpr int16_t ChainStartFromPoint = 9928;
inline constexpr int MaximumChainCandidates = 9;
inline constexpr double DefaultChainingTolerance = 0.001;
inline constexpr int16_t DefaultMaximumChains = 99;
inline constexpr int16_t MaximumChainsLimit = 8192;
// Ends whose difference rounds to zero at this many places meet (closing and direction tests).
inline constexpr int ChainClosePlaces = 3;
// Events are let through at most this often while a walk scans.
inline constexpr double ChainYieldSeconds = 1.2;

// Command codes the chain routines look at.
inline constexpr int32_t ChainCommand = 6201;
inline constexpr int32_t UndoChainCommand = 5410;
inline constexpr int32_t DeleteChainCommand = 5411;
inline constexpr int32_t OffsetChainCommandCode = 5412;
inline constexpr int32_t ReverseChainCommand = 5413;
inline constexpr int32_t FilletChainCommand = 15412;
inline constexpr int32_t DeleteChainQuietCommand = 15411;
inline constexpr int32_t PitchCirclePointsCommand = 5109;
inline constexpr int32_t CircleOnCornerCommand = 5216;

struct ChainCandidate {
    int32_t Index = 0;
    int16_t Direction = 0;  // 1 enter at its start, 2 enter at its end
};

struct ChainCursor {
    bool ChainInProgress = false;
    bool ContinueChain = false;
    int32_t StartElement = 0;
    std::array<double, 3> ChainEnd{};
    int16_t CurrentChain = 0;
    int16_t ChainSign = 1;
    bool PointChainMode = false;
    bool GroupToChainMode = false;
    int16_t ConvertGroup = 0;
    bool BranchMode = false;
    std::array<ChainCandidate, MaximumChainCandidates + 1> ChainCandidates{};  // [1..9]
    int32_t ChainCandidateCount = 0;
    bool ChainChoiceCancel = false;
    bool ChainWaiting = false;
};

// One start point per number; X holds FreeChainMarker while the number is free.
struct ChainTableEntry {
    double X = FreeChainMarker, Y = 0, Z = 0;
};

// The start points by chain number. Numbers are freed by writing the marker into an entry
// from many places, so the table notes the lowest entry handed out for change since the last
// search for a free number: every number below both that and where the last search ended is
// still in use, and the next search starts there. Numbering thousands of chains one after
// another is then linear, not a scan from 1 each time.
class ChainNumberTable {
public:
    size_t size() const { return entries_.size(); }
    void assign(size_t count, const ChainTableEntry& entry) {
        entries_.assign(count, entry);
        searchFrom_ = 1;
    }
    const ChainTableEntry& operator[](size_t n) const { return entries_[n]; }
    ChainTableEntry& operator[](size_t n) {
        searchFrom_ = std::min(searchFrom_, n);
        return entries_[n];
    }
    // The lowest number 1..last whose entry holds the marker; 0 when there is none.
    int LowestFree(int last);

private:
    std::vector<ChainTableEntry> entries_;
    size_t searchFrom_ = 1;  // every number from 1 up to here (excluded) is in use
};

// A record of the chain buffer: kind 9 start, 0 point, 1 line, 2 arc. Value[0] is not used.
// start: 1-3 x, y, z and 4-6 the same; point, line: 1-3 the previous end, 4-6 the end;
// arc: 1-8 end x, end y, centre x, centre y, z, signed radius, start angle, end angle.
struct ChainRecord {
    int16_t Kind = 0;
    int16_t Colour = 0;
    std::array<double, 9> Value{};
};

struct ChainBuffer {
    std::vector<ChainRecord> Records = std::vector<ChainRecord>(1);  // [1..Count()]
    int16_t ChainLayer = 0;
    int32_t Count() const { return static_cast<int32_t>(Records.size()) - 1; }
    void Clear() { Records.resize(1); }
};

// The chain file being written. Records collect in memory and the file is replaced in one
// step when the chain ends, so a reader never sees half a chain and a failed write leaves the
// previous file, not a torn one.
struct OpenChainFile {
    bool Open = false;
    std::string Path;
    std::string Content;
    size_t RecordPosition = 0;  // where the last record began
};

struct ChainState {
    // Settings.
    double ChainingTolerance = DefaultChainingTolerance;
    int16_t MaximumChains = DefaultMaximumChains;
    std::string WorkFolder;  // with a trailing separator

    ChainCursor Cursor;
    ChainNumberTable ChainTable;  // [0..MaximumChains]; 0 not used
    int16_t ChainCount = 0;
    int16_t GroupCount = 0;
    int16_t ReleaseNumber = 0;
    bool FilletMode = false;

    // The mouse button last seen by a waiting loop: 1 left, 2 right or cancel, 0 consumed.
    // The pick dispatcher writes it while Cursor.ChainWaiting is on.
    int16_t ButtonSignal = 0;

    // Record registers.
    double RecordEndX = 0, RecordEndY = 0, RecordEndZ = 0;
    double SnapStartX = 0, SnapStartY = 0;
    OpenChainFile File;
    // While HoldClosedChain is set, the chain file that closes is kept here instead of being
    // written, for a caller that still turns the chain round and then writes it once
    // (WriteHeldChain). It is always the current chain's.
    bool HoldClosedChain = false;
    OpenChainFile HeldChain;

    // Events: a null pump or clock lets nothing run and never waits.
    platform::EventPump* Pump = nullptr;
    platform::Clock* Clock = nullptr;
    double LastYield = 0;
    // When set, the walk asks it instead of scanning the whole table (same result, faster).
    ChainIndex* Index = nullptr;
    // Set while a command that writes many chain files runs, once it has seen no chain file
    // in another spelling of the extension in the work folder: the names it writes are then
    // taken as spelled, without looking for the others each time.
    bool OwnSpellingsOnly = false;

    ChainState();
    // Sizes the table after MaximumChains and marks every number free.
    void ResetTable();
    bool NumberInUse(int n) const;
    bool AnyNumberInUse() const;
};

// The colour an element with this group is drawn in: Group for window groups, else Chain.
int16_t ChainDrawColour(const ChainState& s, int16_t group);

}  // namespace draw
