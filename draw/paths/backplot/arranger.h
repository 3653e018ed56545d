#pragma once
// The operation arranger's files: a toolpath split into one operation file per operation
// ("$PATH" + n + ".pst" in the work folder) with the editable data of each in the
// OperationTable, and the toolpath written anew from the operations in a new order.
#include <cstdint>
#include <string>
#include <vector>

namespace draw {

struct OperationEntry {
    int16_t Excluded = 0;  // -1: the backplot leaves the operation out
    int16_t Coolant = 0;   // 0 or -1
    float Offset = 0;
    float Feedrate = 0;
    float RegisterNo = 0;
    std::string Comment;
    std::string OperationFile;
    double HomeX = 0, HomeY = 0, HomeZ = 0;
};

// Entry SwapEntry is the scratch place when two entries change places.
inline constexpr int SwapEntry = 1000;
// A toolpath with more end-of-operation records than this goes to the outside editor.
inline constexpr int MostOperationsSplit = 169;
inline constexpr int MostOperationFiles = 999;

struct ArrangerState {
    std::vector<OperationEntry> OperationTable = std::vector<OperationEntry>(SwapEntry + 1);
    int OperationCount = 0;  // operations shown
    int FileCount = 0;       // operation files of the last split
    float Version = 0;
    std::string ProgramNumber;  // txtProgNo
    double CurrentToolNumber = 0;
};

enum class SplitOutcome { Split, Empty, TooManyOperations, Missing, Failed };

struct SplitResult {
    SplitOutcome Outcome = SplitOutcome::Empty;
    bool Repaired = false;  // decimal commas were turned into points first
    std::string Error;
};

// The path of operation file n (1 upward).
std::string OperationFilePath(const std::string& workFolder, int n);

// Splits the toolpath into operation files and fills the table's first entries. A toolpath
// written with decimal commas in its numbers is first repaired in place (comments untouched).
SplitResult SplitToolpath(const std::string& path, const std::string& workFolder, ArrangerState& a);

// Counts the code lines "12".
int CountOperationEnds(const std::string& bytes);

// The toolpath with every "," of a numeric record's data line turned into "."; the text
// records (4, 13, 15, 18, 99) are kept as they are.
std::string RepairDecimalCommas(const std::string& bytes);

struct RewriteResult {
    bool Written = false;
    bool Deleted = false;  // no operation left: the target was removed
    std::string Error;     // nothing was changed when set
};

// Writes entries 0 to OperationCount - 1 of the table, in that order, into target. Every
// operation file is looked for first: a missing one is reported and the target stays as it
// was; the target is replaced only by a complete new file.
RewriteResult RewriteToolpath(const std::string& target, ArrangerState& a);

// Deletes every "$PATH*.pst" of the work folder.
void KillPaths(const std::string& workFolder);

}  // namespace draw
