#pragma once
// Chain numbers, the chain file and its two writers, release and deletion of chains, the
// reader and reverse writer the orientation of Group to Chain needs, and the export of every
// chain into one ".chn" file.
#include "draw/geometry/chains/chain_state.h"

#include <string>
#include <vector>

namespace draw {

inline constexpr const char* ChainFileExtension = ".CB$";
inline constexpr const char* OopsChainStem = "LastCh";
inline constexpr const char* OopsChainExtension = ".M$$";
inline constexpr const char* ChainNumberPicture = "#######0.0###########";
inline constexpr const char* ChainExportPicture = "#####0.0###########";
inline constexpr const char* ChainLineEnd = "\r\n";

// Texts of the failures that are reported rather than passed over in silence.
inline constexpr const char* ChainLimitReachedText = "Maximum number of chains reached";
inline constexpr const char* ChainFileNotWrittenText = "Chain file not written [";
inline constexpr const char* ChainFileNotDeletedText = "Chain file not deleted [";
inline constexpr const char* ChainFileUnreadableText = "Chain file not readable [";

// "00007.CB$" for chain 7.
std::string ChainFileName(int number);
std::string ChainFilePath(const ChainState& s, int number);
std::string OopsChainPath(const ChainState& s);
// The file a chain-file path names on disk, whatever the case of its extension.
std::string ChainPathOnDisk(const std::string& path);
// True when every chain file in the work folder has the extension spelled as this program
// writes it (or there is none).
bool ChainFilesSpelledAsWritten(const ChainState& s);
// A number of a chain file, written with ChainNumberPicture ("3.0", "-0.25").
std::string ChainNumber(double value);
// The same text appended to out.
void AppendChainNumber(std::string& out, double value);

// Gives the lowest free number in Cursor.CurrentChain, 0 when every number is in use.
void NewChain(Drawing& d, ChainState& s);
// Append one record for CurrentElement to the open chain file from the record registers.
void WriteChainLine(Drawing& d, ChainState& s);
void WriteChainArc(Drawing& d, ChainState& s);
// Starts the chain file at path (its old content is replaced when the chain ends).
void OpenChainFileFor(Drawing& d, ChainState& s, const std::string& path);
// Writes the open chain file out and closes it; false (reported) when it could not be written.
// While s.HoldClosedChain is set and nothing is held yet, it is moved to s.HeldChain instead.
bool CloseChainFile(Drawing& d, ChainState& s);

// Forgets every chain and deletes every chain file.
void KillChains(Drawing& d, ChainState& s);
// The chains of a drawing that a file read may still have to give back (the read can be
// ended with Esc). Chain files cannot be copied cheaply, so the ones a replace would drop are
// moved into Folder and moved back or deleted when the read is over.
struct KeptChains {
    bool Kept = false;
    bool Replaced = false;
    ChainState State;
    std::vector<std::string> Files;  // names of the chain files there were
    std::string Folder;              // where the replaced drawing's chain files wait
};
// Replacing: what KillChains does, with the chain files set aside instead of deleted.
// Merging: notes the chains there are; nothing changes.
void KeepChains(Drawing& d, ChainState& s, KeptChains& kept, bool replacing);
// The chains as they were at KeepChains: the chain files the read wrote are deleted.
void RestoreKeptChains(Drawing& d, ChainState& s, KeptChains& kept);
// The read is kept: the chain files set aside are deleted.
void ForgetKeptChains(KeptChains& kept);
// After a transform or mirror of chained elements: deletes every chain file; the group
// number the transform recorded (0 when none) becomes the group count of Modify Group.
void DropChainFiles(Drawing& d, ChainState& s, int16_t movedGroup);
// Undoes (any command code) or deletes (DeleteChainCommand) chain or group s.ReleaseNumber.
void ReleaseChain(Drawing& d, ChainState& s);
// Deletes every chain file of the work folder; reports any that stays.
void DeleteChainFiles(Drawing& d, ChainState& s);
// Writes every chain of the work folder into the chain export file path.
bool ExportChains(Drawing& d, ChainState& s, const std::string& path);

// Reads a chain file into the buffer (emptied first). False with a reason when the file is
// missing, empty or does not begin with a start record.
bool ReadChainFile(const std::string& path, ChainBuffer& buffer, std::string& error);
// The same from the bytes of a chain file.
bool ReadChainBytes(const std::string& bytes, ChainBuffer& buffer, std::string& error);
// Reverses the buffer in place: the start moves to the old end, arcs run the other way.
void ReverseChainBuffer(ChainBuffer& buffer);
// Rewrites the chain file at path from the buffer, reversed (the buffer is left reversed).
bool SaveChainReversed(Drawing& d, ChainState& s, ChainBuffer& buffer, const std::string& path);
// The bytes SaveChainReversed writes (the buffer is left reversed).
std::string ReversedChainText(const Drawing& d, ChainBuffer& buffer);
// x max, y max, x min, y min of the records (arcs with their quadrant points).
Extents ChainBufferExtents(const ChainBuffer& buffer);
// Whether the chain ends where it starts (to ChainClosePlaces decimals).
bool ChainIsClosed(const ChainBuffer& buffer);
// Twice the enclosed area, positive for a counter-clockwise chain.
double ChainTwiceArea(const ChainBuffer& buffer);

// Shows text with the chain error title.
void ReportChainError(Drawing& d, const std::string& text);

// Ends the chain being made: its file is written, or the chain given up when it cannot be.
void EndChain(Drawing& d, ChainState& s);
// Writes the chain file s.HeldChain keeps (see ChainState::HoldClosedChain); one that cannot
// be written is reported and its chain given up, as EndChain does. True when nothing was held.
bool WriteHeldChain(Drawing& d, ChainState& s);
// The chain menus: on while a chain is in use; once none is left, off and every group cleared.
void EnableChainMenus(Drawing& d, ChainState& s, bool chainFileWritten = false);
void CheckChainsLeft(Drawing& d, ChainState& s);
// Lets events run at most every ChainYieldSeconds; Now() always.
void YieldChainEvents(ChainState& s);
void YieldChainEventsNow(ChainState& s);

}  // namespace draw
