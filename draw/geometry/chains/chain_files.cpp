/*
 * Keeps chains as numbered text files, one record to a line, and keeps the group marks of the
 * elements, the number table and the menus in step with them. NewChain reserves a number,
 * OpenChainFileFor starts a buffer in memory, the two record writers append to it, and EndChain
 * brings it to the disk or, if that fails, releases the chain again. A record holds the end of its
 * step; its start is the end of the record before. Readers therefore carry a running point along,
 * and records cannot be dropped or reordered singly. Most file access here yields to events, so
 * state may change during a write.
 */
#include "draw/geometry/chains/chain_files.h"
#include "platform/text_lines.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/event_pump.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/whole_number.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace draw {

ChainState::ChainState() { ResetTable(); }

void ChainState::ResetTable() {
    // One entry more than there are chains, so that a chain number is its own index and entry 0
    // stays unused.
    ChainTable.assign(static_cast<size_t>(MaximumChains) + 1, ChainTableEntry{});
}

// Starts where the last search ended, so that thousands of new chains do not each search from 1.
// The result is the lowest free number as long as none below searchFrom_ is free. Returns 0 when
// all numbers up to last are in use; a negative last is treated as 0.
int ChainNumberTable::LowestFree(int last) {
    const size_t end = std::min(entries_.size(), static_cast<size_t>(std::max(last, 0)) + 1);
    size_t n = std::max<size_t>(searchFrom_, 1);
    while (n < end && entries_[n].X != FreeChainMarker) ++n;
    searchFrom_ = n;
    return n < end ? static_cast<int>(n) : 0;
}

bool ChainState::NumberInUse(int n) const {
    // Numbers outside the table, 0 included, count as not in use, so callers need no range check
    // of their own.
    return n >= 1 && n < static_cast<int>(ChainTable.size()) && ChainTable[n].X != FreeChainMarker;
}

bool ChainState::AnyNumberInUse() const {
    for (size_t n = 1; n < ChainTable.size(); ++n) {
        if (ChainTable[n].X != FreeChainMarker) return true;
    }
    return false;
}

// Groups from -1 down to -MaximumChains get GroupColour. Positive groups, 0 and values below that
// range are drawn as chains.
int16_t ChainDrawColour(const ChainState& s, int16_t group) {
    return (group >= 0 || group < -s.MaximumChains) ? ColourChain : GroupColour;
}

// Pads to five digits: chain 12 gives 00012 and the extension.
std::string ChainFileName(int number) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", number);
    return std::string(digits) + ChainFileExtension;
}

// The parts are joined as they are, so WorkFolder has to end with a separator.
std::string ChainFilePath(const ChainState& s, int number) { return s.WorkFolder + ChainFileName(number); }

std::string OopsChainPath(const ChainState& s) {
    return s.WorkFolder + OopsChainStem + OopsChainExtension;
}

// The digits ChainNumberPicture keeps after the point, at most.
constexpr int ChainNumberPlaces = 12;

// What FormatPicture gives for ChainNumberPicture, without its general parsing of the picture
// and its temporary strings: every number of thousands of chain files passes through here.
// The same steps: the exact decimal expansion to 24 places, rounded half up at 12 on its
// digits, trailing zeros dropped down to one, a leading zero kept, no sign on a zero.
void AppendChainNumber(std::string& out, double value) {
    // Infinity and NaN have no digits to work on and are left to the general formatter.
    if (!std::isfinite(value)) {
        out += platform::FormatPicture(ChainNumberPicture, value);
        return;
    }
    constexpr int Expansion = 24;
    // Large enough for any finite double: at most 309 digits before the point, the point and 24
    // places make 334 characters.
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed, Expansion);
    if (written.ec != std::errc()) {
        out += platform::FormatPicture(ChainNumberPicture, value);
        return;
    }
    // The text for 12.5 has 2 digits, the point and 24 places, 27 characters in all, which gives
    // 27 - 24 - 1 = 2.
    const size_t whole = static_cast<size_t>(written.ptr - text) - Expansion - 1;  // digits before the point
    // digits[0] takes a carry out of the first digit.
    char digits[400];
    digits[0] = '0';
    std::memcpy(digits + 1, text, whole);
    std::memcpy(digits + 1 + whole, text + whole + 1, ChainNumberPlaces);
    const size_t count = 1 + whole + ChainNumberPlaces;
    // The 13th decimal decides about the rounding. A 9 with thirteen nines after the point carries
    // through all its digits into the spare one and becomes 10.0; the spare zero in front also
    // guarantees that the loop stops.
    if (text[whole + 1 + ChainNumberPlaces] >= '5') {
        size_t i = count;
        while (digits[--i] == '9') digits[i] = '0';
        ++digits[i];
    }
    const size_t point = 1 + whole;
    // Skips leading zeros, the unused carry digit among them, but keeps one digit before the
    // point, so a half is written as 0.5.
    size_t first = 0;
    while (first + 1 < point && digits[first] == '0') ++first;
    size_t last = count;  // one past the last decimal kept
    while (last > point + 1 && digits[last - 1] == '0') --last;
    // The sign is judged on the rounded digits: -0.0000000000001 is written as 0.0 and not as
    // -0.0.
    bool zero = true;
    for (size_t i = first; i < last && zero; ++i) zero = digits[i] == '0';
    if (value < 0 && !zero) out += '-';
    out.append(digits + first, point - first);
    out += '.';
    out.append(digits + point, last - point);
}

std::string ChainNumber(double value) {
    std::string out;
    AppendChainNumber(out, value);
    return out;
}

void ReportChainError(Drawing& d, const std::string& text) {
    ShowBox(d, text, Msg(ToldrawText::ChainError), platform::MsgIcon::Information);
}

namespace {

bool OnDisk(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Finds the spelling under which a file already exists, so that a write replaces it instead of
// adding a second file that differs in case alone. Returns the normalized path itself when no
// other spelling of the extension is found.
std::string ChainPathOnDisk(const std::string& rawPath) {
    const std::string path = platform::NormalizeSeparators(rawPath);
    if (OnDisk(path)) return path;
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    // A dot inside a folder name is not an extension. Without one there are no letters to vary,
    // and the general lookup takes over.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return platform::ResolvePath(path);
    std::string folder = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
    std::string name = path.substr(folder.size());
    std::error_code ec;
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) return platform::ResolvePath(path);
    // Only the letters of the extension can differ from an older spelling of a chain file
    // ("00001.cb$"): try those few names rather than reading the whole folder each time.
    std::vector<size_t> letters;
    for (size_t i = dot - folder.size() + 1; i < name.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(name[i]))) letters.push_back(i);
    }
    // Three letters make at most 8 spellings; with more the general lookup is used.
    if (letters.size() > 3) return platform::ResolvePath(path);
    // Each bit stands for one letter, set for lower case and clear for upper. With the letters c
    // and b the masks 0 to 3 try CB, cB, Cb and cb.
    for (unsigned mask = 0; mask < (1u << letters.size()); ++mask) {
        std::string candidate = name;
        for (size_t k = 0; k < letters.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(candidate[letters[k]]);
            candidate[letters[k]] = static_cast<char>((mask >> k) & 1 ? std::tolower(c) : std::toupper(c));
        }
        if (candidate != name && OnDisk(folder + candidate)) return folder + candidate;
    }
    // No such file in any spelling: the caller creates it under the name it gave.
    return path;
}

// Tells whether the search for other spellings can be left out for this folder. A folder without
// chain files gives true, a missing work folder false. The answer describes the folder at the
// moment of the call.
bool ChainFilesSpelledAsWritten(const ChainState& s) {
    if (s.WorkFolder.empty()) return false;
    const std::string extension = ChainFileExtension;
    for (const std::string& name : platform::ListFiles(s.WorkFolder, "*" + extension)) {
        if (name.compare(name.size() - extension.size(), extension.size(), extension) != 0) return false;
    }
    return true;
}

namespace {

// Offers to clear a read-only mark before a file is replaced; No sets AbortFlag.
void EnsureWritableFile(Drawing& d, ChainState& s, bool exists, const std::string& path) {
    if (exists) AllowWriteAccess(d, path);
    // Events are processed for a new file too, so each write gives the program a chance to react.
    YieldChainEventsNow(s);
}

void EnsureWritableFile(Drawing& d, ChainState& s, const std::string& real, const std::string& path) {
    EnsureWritableFile(d, s, OnDisk(real), path);
}

// Chain files are scratch files of one session, remade from the drawing whenever needed, so
// the rename is not preceded by a sync to the disk: thousands are written in one command.
// real is the spelling on disk already (ChainPathOnDisk), so the folder is not read again.
bool ReplaceWhole(const std::string& real, const std::string& bytes) {
    return platform::WriteFileAtomically(real, bytes, nullptr, platform::FileDurability::Scratch,
                                         platform::PathSpelling::AsGiven);
}

// Returns false without a message when the file cannot be replaced; reporting is left to the
// caller.
bool WriteWhole(Drawing& d, ChainState& s, const std::string& path, const std::string& bytes) {
    const std::string real = s.OwnSpellingsOnly ? platform::NormalizeSeparators(path) : ChainPathOnDisk(path);
    // A new chain file (the most common case, thousands in one Group to Chain) needs no
    // questions about a read-only mark.
    const bool exists = OnDisk(real);
    EnsureWritableFile(d, s, exists, path);
    // Still read-only after the question above means that the mark was not cleared, so the file is
    // left as it is.
    if (exists && platform::IsReadOnly(real)) return false;
    return ReplaceWhole(real, bytes);
}

void AppendRecord(ChainState& s, const std::string& line) {
    if (!s.File.Open) return;
    // The offset of the newest record, taken before its text is added. Without an open file a
    // record is dropped silently.
    s.File.RecordPosition = s.File.Content.size();
    s.File.Content += line;
    s.File.Content += ChainLineEnd;
}

// Makes a chain that returns to its start end on exactly the same numbers. With an epsilon of
// 0.001 and a start at (0,0), an end at (0.0004,-0.0002) is written as (0,0). Both axes must be
// within the limit; z is not touched.
void SnapToStart(const Drawing& d, ChainState& s) {
    if (std::fabs(s.RecordEndX - s.SnapStartX) < d.GeometricEpsilon &&
        std::fabs(s.RecordEndY - s.SnapStartY) < d.GeometricEpsilon) {
        s.RecordEndX = s.SnapStartX;
        s.RecordEndY = s.SnapStartY;
    }
}

// Colours below 0 are written as 0.
std::string ColourField(int colour) { return std::to_string(colour > 0 ? colour : 0); }

// One line of a chain file without its line end: the code, the numbers, colour and layer.
std::string RecordText(int code, std::initializer_list<double> numbers, int colour, int layer) {
    std::string line = std::to_string(code);
    for (const double v : numbers) {
        line += ',';
        AppendChainNumber(line, v);
    }
    line += ',';
    line += ColourField(colour);
    line += ',';
    line += std::to_string(layer);
    return line;
}

}  // namespace

// CurrentChain is 0 on return when no number was free, and callers must test for that before they
// open a file.
void NewChain(Drawing& d, ChainState& s) {
    s.Cursor.CurrentChain = 0;
    const int found = s.ChainTable.LowestFree(s.MaximumChains);
    if (found == 0) return;
    // Any value other than the free marker takes the number out of the search, before a file
    // exists. StartChain then stores the real start point.
    s.ChainTable[found].X = 0;
    s.Cursor.CurrentChain = static_cast<int16_t>(found);
    ++s.ChainCount;
    for (const char* menu : {"mnuMNest", "mnuMMouse", "mnuMXformChain", "mnuMMirrorChain", "mnuMMove",
                             "mnuMUndoChain", "mnuMDeleteChain"}) {
        d.Host->EnableMenu(menu, true);
    }
}

// Touches nothing on the disk: path is remembered for the later write. Whatever s.File held is
// discarded, so an open chain must be closed before.
void OpenChainFileFor(Drawing& d, ChainState& s, const std::string& path) {
    (void)d;
    s.File = OpenChainFile{};
    s.File.Open = true;
    s.File.Path = path;
}

// True means that the records are not lost: written, held back, or none were open. With
// HoldClosedChain set, a closed chain is parked in HeldChain until WriteHeldChain; if one is
// parked there already, the next goes straight to the disk.
bool CloseChainFile(Drawing& d, ChainState& s) {
    if (!s.File.Open) return true;
    // The buffer leaves the state before the write, because writing yields to events and code
    // running then must not find this chain still open.
    OpenChainFile file = std::move(s.File);
    s.File = OpenChainFile{};
    if (s.HoldClosedChain && !s.HeldChain.Open) {
        s.HeldChain = std::move(file);
        return true;
    }
    if (WriteWhole(d, s, file.Path, file.Content)) return true;
    ReportChainError(d, ChainFileNotWrittenText + platform::PathInText(file.Path) + "]");
    return false;
}

void WriteChainLine(Drawing& d, ChainState& s) {
    ElementBuffer& e = d.CurrentElement;
    int code = e.Type;
    // Types 2 to 8 that come here are written as code 1, because the readers take code 2 for an
    // arc with its longer record. Codes 0 and 9 stay as they are.
    if (code >= 2 && code <= 8) code = 1;
    double z = s.RecordEndZ;
    // An element in the taper colour supplies its height from NumericAttribute. For a point the
    // colour in CurrentElement is also set to 0, so the buffer is changed by this call.
    if (e.Colour == ColourTaper) {
        if (e.Type == TypePoint) e.Colour = 0;
        z = e.NumericAttribute;
    }
    SnapToStart(d, s);
    AppendRecord(s, RecordText(code, {s.RecordEndX, s.RecordEndY, z}, e.Colour, e.Layer));
}

// The fields are the end x and y, centre x and y, z, radius, start and end angle, colour and
// layer. Radius and angles come from the pick registers and not from the element, because the
// chain may run through the arc backwards.
void WriteChainArc(Drawing& d, ChainState& s) {
    ElementBuffer& e = d.CurrentElement;
    SnapToStart(d, s);
    const double z = e.Colour == ColourTaper ? e.NumericAttribute : e.V[3];
    const PickRegisters& p = d.Pick;
    AppendRecord(s, RecordText(e.Type, {s.RecordEndX, s.RecordEndY, e.V[1], e.V[2], z, p.ArcRadius, p.ArcStart, p.ArcEnd},
                               e.Colour, e.Layer));
}

void DeleteChainFiles(Drawing& d, ChainState& s) {
    // With an empty work folder the bare names would point into the current folder.
    if (s.WorkFolder.empty()) return;
    for (const std::string& name : platform::ListFiles(s.WorkFolder, std::string("*") + ChainFileExtension)) {
        const std::string path = s.WorkFolder + name;
        // A chain file left behind would be cut later as if it were still drawn.
        if (!platform::RemoveFile(path))
            ReportChainError(d, ChainFileNotDeletedText + platform::PathInText(path) + "]");
    }
}

// An open chain is closed first: its buffer would otherwise be written after the deletion and
// leave a file for a chain no longer in the table.
void KillChains(Drawing& d, ChainState& s) {
    EndChain(d, s);
    s.ResetTable();
    DeleteChainFiles(d, s);
}

namespace {
constexpr const char* KeptChainsFolder = "KeptChains";
std::vector<std::string> ChainFileNames(const ChainState& s) {
    if (s.WorkFolder.empty()) return {};
    return platform::ListFiles(s.WorkFolder, std::string("*") + ChainFileExtension);
}
// Resets the record as well, so Kept is false afterwards and a second call has nothing to remove.
void RemoveKeptFolder(KeptChains& kept) {
    std::error_code error;
    if (!kept.Folder.empty()) std::filesystem::remove_all(kept.Folder, error);
    kept = KeptChains{};
}
}  // namespace

// Without replacing it records the state and the file names, and the files stay in place. With
// replacing it also moves the files aside and leaves an empty table and folder for the new chains.
void KeepChains(Drawing& d, ChainState& s, KeptChains& kept, bool replacing) {
    RemoveKeptFolder(kept);
    // Closing comes before the copy and the listing, so the kept state has no open chain and the
    // file just written is in the list.
    if (replacing) EndChain(d, s);
    kept.Kept = true;
    kept.Replaced = replacing;
    kept.State = s;
    kept.Files = ChainFileNames(s);
    if (!replacing) return;
    if (!kept.Files.empty()) {
        // A folder inside the work folder, so that setting files aside is a rename and not a copy.
        kept.Folder = s.WorkFolder + KeptChainsFolder + "/";
        std::error_code error;
        // Files left there by an earlier run must not mix with the ones moved now.
        std::filesystem::remove_all(kept.Folder, error);
        std::filesystem::create_directories(kept.Folder, error);
        std::vector<std::string> moved;
        for (const std::string& name : kept.Files) {
            std::filesystem::rename(s.WorkFolder + name, kept.Folder + name, error);
            if (!error) moved.push_back(name);
        }
        // A file that could not be set aside is deleted below, as a replace always did.
        kept.Files = moved;
    }
    s.ResetTable();
    DeleteChainFiles(d, s);
}

// Undoes what was drawn since KeepChains. Does nothing if nothing was kept, so callers need not
// test for it.
void RestoreKeptChains(Drawing& d, ChainState& s, KeptChains& kept) {
    if (!kept.Kept) return;
    EndChain(d, s);
    for (const std::string& name : ChainFileNames(s)) {
        // After a replace every file now present is new and goes. Otherwise just the names missing
        // from the list go: with 00001 and 00002 kept and 00003 added, the third is removed.
        const bool had = !kept.Replaced && std::find(kept.Files.begin(), kept.Files.end(), name) != kept.Files.end();
        if (!had && !platform::RemoveFile(s.WorkFolder + name))
            ReportChainError(d, ChainFileNotDeletedText + platform::PathInText(s.WorkFolder + name) + "]");
    }
    // The kept files return after the new ones have been removed, so that their names are free.
    if (kept.Replaced) {
        std::error_code error;
        for (const std::string& name : kept.Files) std::filesystem::rename(kept.Folder + name, s.WorkFolder + name, error);
    }
    // The events and the index belong to whatever runs now.
    platform::EventPump* pump = s.Pump;
    platform::Clock* clock = s.Clock;
    ChainIndex* index = s.Index;
    s = kept.State;
    s.Pump = pump;
    s.Clock = clock;
    s.Index = index;
    RemoveKeptFolder(kept);
}

void ForgetKeptChains(KeptChains& kept) { RemoveKeptFolder(kept); }

// Leaves ChainTable alone, unlike KillChains, so the numbers stay in use although the files are
// gone.
void DropChainFiles(Drawing& d, ChainState& s, int16_t movedGroup) {
    s.GroupCount = movedGroup;
    d.Host->EnableMenu("mnuMWindowToFileChain", true);
    DeleteChainFiles(d, s);
}

// Releases the chain whose group mark is ReleaseNumber, sign included: 5 and -5 are different
// marks with the same file number. DeleteChainCommand also erases the elements; other commands
// leave them in the drawing.
void ReleaseChain(Drawing& d, ChainState& s) {
    const int16_t n = s.ReleaseNumber;
    if (n == 0) return;
    const bool deleting = d.Command.CommandCode == DeleteChainCommand;
    int16_t found = 0;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        ElementRecord& r = d.Elements[i];
        int16_t group = r.Group;
        // Hatch lines with a positive group are passed over; those with a negative group are
        // released with the rest.
        if (r.Type() == TypeHatchLine && group > 0) group = 0;
        if (group != n) continue;
        // Elements already deleted lose the mark and are not drawn again.
        if (r.Type() < 0) {
            r.Group = 0;
            continue;
        }
        LoadElem(d, i);
        ElementBuffer& e = d.CurrentElement;
        // Stays 0 when no live element carried the mark. The file, the table and the counts are
        // then left as they are.
        found = n;
        if (deleting) {
            d.Host->EraseCurrentElement(e);
            if (s.FilletMode) {
                // Fillet mode moves the mark out of the way instead of clearing it: 5 becomes
                // -1995. The slot is noted so that these elements can be found again.
                e.Group = static_cast<int16_t>(e.Group - 2000);
                d.GroupMarkedSlots.insert(i);
            }
            // A negative type marks the element as deleted while its slot keeps the data.
            e.Type = static_cast<int16_t>(-std::abs(e.Type + DeletedTypeOffset));
            SaveElem(d, i);
        } else {
            if (e.Type != TypeHatchLine) e.Group = 0;
            SaveElem(d, i);
            // The drawing call gets a copy, so that the special group for thick lines does not
            // reach the table or CurrentElement.
            ElementBuffer shown = e;
            if (shown.Type == TypeThickLine) shown.Group = 32765;
            d.Host->DrawCurrentElement(shown);
        }
    }
    // In fillet mode the number becomes free while the chain file stays on the disk; it also
    // returns before any Oops copy is made.
    if (s.FilletMode) {
        if (found != 0 && std::abs(found) < static_cast<int>(s.ChainTable.size())) {
            s.ChainTable[std::abs(found)].X = FreeChainMarker;
            --s.ChainCount;
        }
        CheckChainsLeft(d, s);
        return;
    }
    if (found != 0) {
        const int number = std::abs(found);
        // Chains with a negative mark are counted in GroupCount as well, and their menu goes off
        // with the last one.
        if (found < 0) {
            --s.GroupCount;
            if (s.GroupCount <= 0) {
                d.Host->EnableMenu("mnuMWindowToFileChain", false);
                s.GroupCount = 0;
            }
        }
        const std::string path = ChainFilePath(s, number);
        const std::string real = ChainPathOnDisk(path);
        const bool exists = OnDisk(real);
        // Both delete commands keep a copy for Oops, made before the file is removed below.
        // Undoing a chain makes none. OopsChain keeps the sign of the mark.
        if (d.Command.CommandCode == DeleteChainCommand || d.Command.CommandCode == DeleteChainQuietCommand) {
            d.Oops.OopsChain = found;
            std::string bytes;
            if (exists && !(platform::ReadFileBytes(real, bytes) && WriteWhole(d, s, OopsChainPath(s), bytes))) {
                // Oops would otherwise bring back an older chain in place of this one.
                d.Oops.OopsChain = 0;
                ReportChainError(d, ChainFileNotWrittenText + platform::PathInText(OopsChainPath(s)) + "]");
            }
        }
        if (exists && !platform::RemoveFile(real))
            ReportChainError(d, ChainFileNotDeletedText + platform::PathInText(path) + "]");
        // From here on the number can be given to a new chain, so its old file has to be dealt
        // with before.
        if (number < static_cast<int>(s.ChainTable.size())) s.ChainTable[number].X = FreeChainMarker;
        --s.ChainCount;
        CheckChainsLeft(d, s);
    }
    d.Host->SetNotXorPen();
}

namespace {

// Trailing zeros go but the point stays, so a text of 3.000 becomes 3. with nothing after the
// point. Blanks from the picture are removed too.
std::string ExportNumber(double value) {
    std::string text = platform::FormatPicture(ChainExportPicture, value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    std::string out;
    for (char c : text) {
        if (c != ' ') out += c;
    }
    return out;
}

// A field as Val reads it. The plain decimals this program writes ("-12.5") are converted
// directly: both conversions round correctly, so they give the same value, without Val's
// temporary strings for each of the thousands of numbers Group to Chain reads back.
double FieldValue(const char* begin, const char* end) {
    const char* p = begin + (begin < end && *begin == '-');
    const char* digits = p;
    while (p < end && *p >= '0' && *p <= '9') ++p;
    // At least one digit before the point is required. Forms such as .5 or 1e5 are not plain and
    // go to Val.
    bool plain = p > digits;
    if (plain && p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
    }
    double value = 0;
    // The conversion must use up the whole field and give a finite value, otherwise Val reads it.
    if (plain && p == end && std::from_chars(begin, end, value).ptr == end && std::isfinite(value)) return value;
    return platform::Val(std::string(begin, end));
}

// The fields of a chain-file line: the code is the first character, each value the number
// after a separator (a comma, or a run of blanks).
std::vector<double> RecordValues(const std::string& line, size_t limit) {
    std::vector<double> values;
    size_t i = 1;
    while (i < line.size() && values.size() < limit) {
        if (line[i] != ',' && line[i] != ' ') {
            ++i;
            continue;
        }
        while (i < line.size() && line[i] == ' ') ++i;
        // Blanks around a comma belong to the same separator, so they add no field. An empty field
        // between two commas still takes its place, which keeps the later fields at their
        // positions.
        if (i < line.size() && line[i] == ',') ++i;
        while (i < line.size() && line[i] == ' ') ++i;
        size_t end = i;
        while (end < line.size() && line[end] != ',' && line[end] != ' ') ++end;
        values.push_back(FieldValue(line.data() + i, line.data() + end));
        i = end;
    }
    return values;
}

using platform::SplitLines;

// A field missing at the end of a line reads as 0.
double At(const std::vector<double>& v, size_t i) { return i < v.size() ? v[i] : 0.0; }

}  // namespace

// Writes all chain files of the work folder into one text, as POINT, LINE and ARC entries under a
// CHAIN heading each. An open chain is closed first so that it is included. An unreadable file is
// reported and passed over.
bool ExportChains(Drawing& d, ChainState& s, const std::string& path) {
    EndChain(d, s);
    const int colour = d.CurrentColour;
    const int layer = d.CurrentElement.Layer;
    const std::string trailerPL = platform::NumberForm(colour) + "," + platform::StrNumber(layer) + ", 1";
    const std::string trailerA = "1," + platform::StrNumber(colour) + "," + platform::StrNumber(layer) + ", 1";
    // Asked before the reading starts: a No sets AbortFlag, which ends the loop below at its first
    // line.
    EnsureWritableFile(d, s, ChainPathOnDisk(path), path);
    std::string out;
    bool stopped = false;
    const std::vector<std::string> names =
        s.WorkFolder.empty() ? std::vector<std::string>{}
                             : platform::ListFiles(s.WorkFolder, std::string("*") + ChainFileExtension);
    for (const std::string& name : names) {
        if (stopped) break;
        std::string bytes;
        if (!platform::ReadFileBytes(s.WorkFolder + name, bytes)) {
            ReportChainError(d, ChainFileUnreadableText + platform::PathInText(s.WorkFolder + name) + "]");
            continue;
        }
        const std::string stem = name.substr(0, name.find('.'));
        const std::string progress = Msg(ToldrawText::ReadingChain) + stem + Msg(ToldrawText::LineSpaced);
        d.Command.PromptText = progress;
        d.Host->ShowStatusQuiet(progress);
        out += "CHAIN " + stem + ChainLineEnd;
        double px = 0, py = 0, pz = 0;
        int lineNumber = 0;
        int shown = 0;
        // Whether a start record is itself a point shows only afterwards. These flags carry the
        // question on to the next line or to the end of the file.
        bool firstAfterStart = false, startAtPoint = false;
        auto point = [&] {
            out += "POINT   " + ExportNumber(px) + "," + ExportNumber(py) + "," + ExportNumber(pz) + "," + trailerPL +
                   ChainLineEnd;
        };
        for (const std::string& line : SplitLines(bytes)) {
            if (d.Command.AbortFlag != 0) {
                stopped = true;
                break;
            }
            ++lineNumber;
            if (lineNumber >= 8 && (lineNumber - 8) % 17 == 0) {
                shown += 17;
                d.Command.PromptText = progress + platform::StrNumber(shown);
                d.Host->ShowStatusQuiet(d.Command.PromptText);
                YieldChainEventsNow(s);
            }
            if (line.empty()) continue;
            const std::vector<double> v = RecordValues(line, 19);
            const char code = line[0];
            const bool first = firstAfterStart;
            firstAfterStart = false;
            if (code == '9') {
                px = At(v, 0), py = At(v, 1), pz = At(v, 2);
                firstAfterStart = true;
                startAtPoint = At(v, 3) == ChainStartFromPoint;
            } else if (code == '0') {
                // A point right after the start record means that the start is a point as well: a
                // start at A followed by points B and C gives three POINT entries.
                if (first) point();
                px = At(v, 0), py = At(v, 1), pz = At(v, 2);
                point();
            } else if (code == '1') {
                out += "LINE    " + ExportNumber(px) + "," + ExportNumber(py) + "," + ExportNumber(pz) + "," +
                       ExportNumber(At(v, 0)) + "," + ExportNumber(At(v, 1)) + "," + ExportNumber(At(v, 2)) + "," +
                       trailerPL + ChainLineEnd;
                px = At(v, 0), py = At(v, 1), pz = At(v, 2);
            } else if (code == '2') {
                out += "ARC     ";
                // Fields 2 to 7 are the centre, z, radius and the two angles. The end in fields 0
                // and 1 is not exported but moves the running point for the next line.
                for (size_t k = 2; k <= 7; ++k) out += ExportNumber(At(v, k)) + ",";
                out += trailerA + ChainLineEnd;
                px = At(v, 0), py = At(v, 1), pz = At(v, 4);
            }
        }
        if (stopped) break;
        // A chain of one point is its start record alone; without this its point is lost.
        if (firstAfterStart && startAtPoint) point();
        d.Command.PromptText = Msg(ToldrawText::CompletedOutputOf) + platform::PathInText(path) + "]";
        d.Host->ShowStatus(d.Command.PromptText);
    }
    // After an abort the entries collected so far are still written, and the result is false.
    if (!WriteWhole(d, s, path, out)) {
        ShowBox(d, ChainFileNotWrittenText + platform::PathInText(path) + "]", Msg(ToldrawText::ChainError),
                platform::MsgIcon::Information);
        return false;
    }
    return !stopped;
}

bool ReadChainFile(const std::string& path, ChainBuffer& buffer, std::string& error) {
    buffer.Clear();
    std::string bytes;
    if (!platform::ReadFileBytes(ChainPathOnDisk(path), bytes)) {
        // The error texts here and in ReadChainBytes lack a subject, so that the caller can put
        // the name of the chain in front.
        error = "cannot be read";
        return false;
    }
    return ReadChainBytes(bytes, buffer, error);
}

// Gives each record except an arc both its ends: a start at (0,0,0) followed by a line to (10,0,0)
// stores 0,0,0 in Value 1 to 3 and 10,0,0 in 4 to 6. On a false result the buffer may hold the
// records read before the error.
bool ReadChainBytes(const std::string& bytes, ChainBuffer& buffer, std::string& error) {
    buffer.Clear();
    double px = 0, py = 0, pz = 0;
    for (const std::string& line : SplitLines(bytes)) {
        if (line.empty()) continue;
        const std::vector<double> v = RecordValues(line, 10);
        ChainRecord r;
        const char code = line[0];
        // Without a start record the first element would have no starting point.
        if (buffer.Count() == 0 && code != '9') {
            error = "does not begin with a start record";
            return false;
        }
        // Colours and layers are shorts: a value that does not fit is a damaged file.
        const auto shortAt = [&](size_t i, int16_t& out) {
            const std::optional<int16_t> n = platform::WholePart<int16_t>(At(v, i));
            if (n) out = *n;
            else error = "holds a colour or layer out of range";
            return n.has_value();
        };
        if (code == '9') {
            r.Kind = 9;
            if (!shortAt(3, r.Colour) || !shortAt(4, buffer.ChainLayer)) return false;
            // The start record has no length: both its ends are the same point.
            for (int k = 0; k < 3; ++k) r.Value[1 + k] = r.Value[4 + k] = At(v, k);
        } else if (code == '0' || code == '1') {
            r.Kind = static_cast<int16_t>(code - '0');
            if (!shortAt(3, r.Colour)) return false;
            r.Value[1] = px, r.Value[2] = py, r.Value[3] = pz;
            for (int k = 0; k < 3; ++k) r.Value[4 + k] = At(v, k);
        } else if (code == '2') {
            // The first eight fields carry the geometry and cannot be assumed. A missing colour is
            // read as 0.
            if (v.size() < 8) {
                error = "holds a truncated arc record";
                return false;
            }
            r.Kind = 2;
            if (!shortAt(8, r.Colour)) return false;
            // An arc keeps the order of the file: end in 1 and 2, centre in 3 and 4, z in 5,
            // radius in 6, angles in 7 and 8. It has no field for its start, which is the end of
            // the record before.
            for (int k = 0; k < 8; ++k) r.Value[1 + k] = At(v, k);
        } else {
            // A line with another code is ignored and does not move the running point.
            continue;
        }
        if (r.Kind == 2) {
            px = r.Value[1], py = r.Value[2], pz = r.Value[5];
        } else {
            px = r.Value[4], py = r.Value[5], pz = r.Value[6];
        }
        buffer.Records.push_back(r);
    }
    if (buffer.Count() == 0) {
        error = "is empty";
        return false;
    }
    return true;
}

namespace {

struct Point3 {
    double x = 0, y = 0, z = 0;
};

Point3 RecordEnd(const ChainRecord& r) {
    if (r.Kind == 2) return {r.Value[1], r.Value[2], r.Value[5]};
    return {r.Value[4], r.Value[5], r.Value[6]};
}

Point3 ArcPointAt(const ChainRecord& r, double degrees) {
    const double a = fnlib::KFDEGTORAD(degrees);
    // The sign of the radius gives the direction of travel and has no part in the position.
    const double radius = std::fabs(r.Value[6]);
    return {r.Value[3] + radius * std::cos(a), r.Value[4] + radius * std::sin(a), r.Value[5]};
}

// The signed sweep of an arc record in degrees (positive counter-clockwise), a full turn
// for equal angles.
double ArcSweep(const ChainRecord& r) {
    // Radius 5 from 350 to 10 degrees gives -340 and then 20; radius -5 from 10 to 350 gives 340
    // and then -20.
    double span = r.Value[8] - r.Value[7];
    if (r.Value[6] >= 0) {
        while (span <= 0) span += 360;
        while (span > 360) span -= 360;
        return span;
    }
    while (span >= 0) span -= 360;
    while (span < -360) span += 360;
    return span;
}

}  // namespace

// Lets the chain run from its last end back to its first. A chain from A over B to C becomes a
// start at C, then a step to B and a step to A. An empty buffer stays as it is.
void ReverseChainBuffer(ChainBuffer& buffer) {
    const int32_t count = buffer.Count();
    if (count < 1) return;
    std::vector<ChainRecord> old(buffer.Records.begin() + 1, buffer.Records.end());
    // The start of each old record, which becomes the end of the same step when it is walked
    // backwards. Arcs do not store it, so it is collected first.
    std::vector<Point3> starts(old.size());
    Point3 previous{old[0].Value[1], old[0].Value[2], old[0].Value[3]};
    for (size_t i = 0; i < old.size(); ++i) {
        starts[i] = previous;
        previous = RecordEnd(old[i]);
    }
    ChainRecord start;
    start.Kind = 9;
    start.Colour = old.back().Colour;
    const Point3 end = RecordEnd(old.back());
    start.Value[1] = start.Value[4] = end.x;
    start.Value[2] = start.Value[5] = end.y;
    start.Value[3] = start.Value[6] = end.z;
    // Records are counted from 1, so one unused record comes first.
    std::vector<ChainRecord> records(1);
    records.push_back(start);
    Point3 at = end;
    // Stops before the old start record, whose place the new one has taken.
    for (size_t i = old.size(); i-- > 1;) {
        ChainRecord r = old[i];
        const Point3 to = starts[i];
        if (r.Kind == 2) {
            r.Value[6] = -r.Value[6];
            std::swap(r.Value[7], r.Value[8]);
            // After the swap Value 8 is the old start angle. The end is computed from the centre
            // and this angle, so it lies exactly on the arc.
            const Point3 e = ArcPointAt(r, r.Value[8]);
            r.Value[1] = e.x;
            r.Value[2] = e.y;
        } else {
            r.Value[1] = at.x, r.Value[2] = at.y, r.Value[3] = at.z;
            r.Value[4] = to.x, r.Value[5] = to.y, r.Value[6] = to.z;
        }
        at = RecordEnd(r);
        records.push_back(r);
    }
    buffer.Records = std::move(records);
}

// The buffer stays reversed after the call, whether or not the file could be written.
bool SaveChainReversed(Drawing& d, ChainState& s, ChainBuffer& buffer, const std::string& path) {
    if (WriteWhole(d, s, path, ReversedChainText(d, buffer))) return true;
    ReportChainError(d, ChainFileNotWrittenText + platform::PathInText(path) + "]");
    return false;
}

std::string ReversedChainText(const Drawing& d, ChainBuffer& buffer) {
    ReverseChainBuffer(buffer);
    std::string out;
    // Applies the same snapping as SnapToStart, so a reversed closed chain also ends on exactly
    // its start values.
    double snapX = 0, snapY = 0;
    for (int32_t i = 1; i <= buffer.Count(); ++i) {
        const ChainRecord& r = buffer.Records[i];
        double x = r.Kind == 2 ? r.Value[1] : r.Value[4];
        double y = r.Kind == 2 ? r.Value[2] : r.Value[5];
        if (r.Kind == 9) {
            snapX = x, snapY = y;
        } else if (std::fabs(x - snapX) < d.GeometricEpsilon && std::fabs(y - snapY) < d.GeometricEpsilon) {
            x = snapX, y = snapY;
        }
        const std::array<double, 9>& v = r.Value;
        if (r.Kind == 2) {
            // Records have no layer of their own, so every line gets the layer of the start
            // record.
            out += RecordText(r.Kind, {x, y, v[3], v[4], v[5], v[6], v[7], v[8]}, r.Colour, buffer.ChainLayer);
        } else {
            out += RecordText(r.Kind, {x, y, v[6]}, r.Colour, buffer.ChainLayer);
        }
        out += ChainLineEnd;
    }
    return out;
}

Extents ChainBufferExtents(const ChainBuffer& buffer) {
    // The maxima begin below the minima, so that the first point sets all four. An empty buffer
    // returns them in this state.
    Extents e{-9999999, -9999999, 9999999, 9999999};
    auto widen = [&e](double x, double y) {
        e.XMax = std::max(e.XMax, x);
        e.YMax = std::max(e.YMax, y);
        e.XMin = std::min(e.XMin, x);
        e.YMin = std::min(e.YMin, y);
    };
    for (int32_t i = 1; i <= buffer.Count(); ++i) {
        const ChainRecord& r = buffer.Records[i];
        if (r.Kind != 2) {
            widen(r.Value[4], r.Value[5]);
            continue;
        }
        widen(r.Value[1], r.Value[2]);
        const double sweep = ArcSweep(r);
        const Point3 first = ArcPointAt(r, r.Value[7]);
        widen(first.x, first.y);
        // Quadrant points the arc passes on its way.
        const double from = sweep >= 0 ? r.Value[7] : r.Value[7] + sweep;
        const double span = std::fabs(sweep);
        for (int q = -4; q <= 8; ++q) {
            const double a = q * 90.0;
            if (a > from && a < from + span) {
                const Point3 p = ArcPointAt(r, a);
                widen(p.x, p.y);
            }
        }
    }
    return e;
}

bool ChainIsClosed(const ChainBuffer& buffer) {
    // A start record alone is not a closed chain, although its end equals its start.
    if (buffer.Count() < 2) return false;
    const ChainRecord& first = buffer.Records[1];
    const Point3 end = RecordEnd(buffer.Records[buffer.Count()]);
    return RoundsToZero(first.Value[1] - end.x, ChainClosePlaces) &&
           RoundsToZero(first.Value[2] - end.y, ChainClosePlaces);
}

// Adds up the shoelace terms: the square (0,0), (1,0), (1,1), (0,1) and back gives 0 + 1 + 1 + 0 =
// 2, twice its area. Counter-clockwise chains come out positive and clockwise ones negative. No
// closing step is added, so the result is an area for closed chains alone.
double ChainTwiceArea(const ChainBuffer& buffer) {
    double twice = 0;
    Point3 at{};
    for (int32_t i = 1; i <= buffer.Count(); ++i) {
        const ChainRecord& r = buffer.Records[i];
        const Point3 end = RecordEnd(r);
        if (r.Kind == 2) {
            // The straight chord plus the segment between chord and arc, exactly.
            const double cx = r.Value[3], cy = r.Value[4], radius = r.Value[6];
            const double sweep = fnlib::KFDEGTORAD(ArcSweep(r));
            // Squaring removes the sign of the radius, so the direction enters through the sweep.
            // A full unit circle about the origin has a chord of 0 and gives 2 pi.
            twice += cx * (end.y - at.y) - cy * (end.x - at.x) + radius * radius * sweep;
        } else if (r.Kind != 9) {
            twice += at.x * end.y - end.x * at.y;
        }
        at = end;
    }
    return twice;
}

namespace {

double Now(const ChainState& s) { return s.Clock ? s.Clock->Seconds() : 0.0; }

}  // namespace

void YieldChainEventsNow(ChainState& s) {
    if (s.Pump) s.Pump->ProcessEvents();
    // Taken after the events, so the time they needed does not shorten the next interval.
    s.LastYield = Now(s);
}

// Meant for tight loops: it compares the time since the last yield and otherwise returns at once.
void YieldChainEvents(ChainState& s) {
    if (Now(s) - s.LastYield >= ChainYieldSeconds) YieldChainEventsNow(s);
}

namespace {

void ReleaseUnwrittenChain(Drawing& d, ChainState& s, int16_t number) {
    if (number <= 0) return;
    // Its elements would otherwise look chained while no file can be cut.
    const int32_t code = d.Command.CommandCode;
    // Under the undo command ReleaseChain keeps the elements in the drawing and makes no Oops
    // copy. The user's command would perhaps delete them, so it is put back afterwards.
    d.Command.CommandCode = UndoChainCommand;
    // Rebuilds the signed mark that the chain's elements carry, because ReleaseChain compares the
    // sign too.
    s.ReleaseNumber = static_cast<int16_t>(number * (s.Cursor.ChainSign < 0 ? -1 : 1));
    ReleaseChain(d, s);
    d.Command.CommandCode = code;
}

}  // namespace

// May be called at any time: without an open file it just resets PickStep and the prompt. Callers
// that want to show a message must therefore set it afterwards.
void EndChain(Drawing& d, ChainState& s) {
    d.Command.PickStep = 0;
    d.Command.PromptText.clear();
    d.Host->ShowStatus(d.Command.PromptText);
    if (s.File.Open) {
        // Read before the file is closed, since closing can yield to events.
        const int16_t number = s.Cursor.CurrentChain;
        const bool written = CloseChainFile(d, s);
        s.Cursor.ChainInProgress = false;
        if (!written) ReleaseUnwrittenChain(d, s, number);
        // A chain made by picking can be offset, reversed or filleted like one of Group to
        // Chain: the start-up left those menus off.
        else EnableChainMenus(d, s, true);
    }
}

// Writes the chain that CloseChainFile parked. It takes over s.File, so no other chain may be
// open, and CurrentChain must still be the number of the held chain in case it has to be released.
bool WriteHeldChain(Drawing& d, ChainState& s) {
    if (!s.HeldChain.Open) return true;
    s.File = std::move(s.HeldChain);
    s.HeldChain = OpenChainFile{};
    // Holding has to be off during the close, or the chain would be parked again instead of
    // written. The old setting returns afterwards.
    const bool hold = std::exchange(s.HoldClosedChain, false);
    const bool written = CloseChainFile(d, s);
    s.HoldClosedChain = hold;
    if (!written) ReleaseUnwrittenChain(d, s, s.Cursor.CurrentChain);
    return written;
}

// Switches menus on and none off; that is the task of CheckChainsLeft. The first set needs a chain
// number in use, the second a chain file as well.
void EnableChainMenus(Drawing& d, ChainState& s, bool chainFileWritten) {
    if (!s.AnyNumberInUse()) return;
    for (const char* menu : {"mnuMXformChain", "mnuMMirrorChain", "mnuMMove", "mnuMUndoChain", "mnuMDeleteChain"}) {
        d.Host->EnableMenu(menu, true);
    }
    // The folder is read only when nothing else tells: after each chain of a Group to Chain
    // it would be read thousands of times.
    const bool files = chainFileWritten || s.Cursor.ChainInProgress ||
                       (!s.WorkFolder.empty() &&
                        !platform::ListFiles(s.WorkFolder, std::string("*") + ChainFileExtension).empty());
    if (files) {
        for (const char* menu : {"mnuMNest", "mnuMMouse", "mnuDCalculateArea", "mnuMOffsetChain", "mnuMFilletChain",
                                 "mnuMReverseChain", "mnuLSpline", "mnuDHatch"}) {
            d.Host->EnableMenu(menu, true);
        }
    }
}

// Acts once the last chain number is free. It switches the chain menus off and, if the counts say
// that marks may remain, clears these from all elements.
void CheckChainsLeft(Drawing& d, ChainState& s) {
    if (s.AnyNumberInUse()) return;
    for (const char* menu : {"mnuDCalculateArea", "mnuMNest", "mnuMMouse", "mnuLSpline", "mnuMXformChain",
                             "mnuMMirrorChain", "mnuMMove", "mnuMUndoChain", "mnuMDeleteChain", "mnuMOffsetChain",
                             "mnuMFilletChain", "mnuMReverseChain", "mnuDHatch", "mnuMWindowToFileChain"}) {
        d.Host->EnableMenu(menu, false);
    }
    // With both counts at 0 the pass over the whole drawing is saved.
    if (s.ChainCount == 0 && s.GroupCount == 0) return;
    s.ChainCount = 0;
    s.GroupCount = 0;
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        ElementRecord& r = d.Elements[i];
        if (r.Group == 0) continue;
        r.Group = 0;
        // Deleted elements lose their mark as well but must not appear on the screen again.
        if (r.Type() >= 0) {
            LoadElem(d, i);
            d.Host->DrawCurrentElement(d.CurrentElement);
        }
    }
}

}  // namespace draw
