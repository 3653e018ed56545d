#pragma once
// Chain blocks of the chain export file (".chn"): each block read back becomes a chain file
// in the work folder again, and its elements join the drawing with the chain's number as
// their group.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"
#include "draw/geometry/files/geometry_records.h"

#include <cstdint>
#include <string>
#include <vector>

namespace draw {

// The chain table as the chain assembly keeps it: free numbers and start points.
class ChainNumbers {
public:
    virtual ~ChainNumbers() = default;
    // The lowest free number, now in use; 0 when every number is in use.
    virtual int16_t NewChain() = 0;
    virtual void SetChainStart(int16_t number, double x, double y, double z) = 0;
};

// Numbers 1..maximum in a plain table, for tests and for a program without the chain library.
class SimpleChainNumbers : public ChainNumbers {
public:
    explicit SimpleChainNumbers(int16_t maximum);
    int16_t NewChain() override;
    void SetChainStart(int16_t number, double x, double y, double z) override;
    bool InUse(int16_t number) const;
    void Release(int16_t number);

private:
    std::vector<std::array<double, 3>> starts_;
    std::vector<bool> used_;
};

// The chain file name of a chain: five digits and ".CB$" in the work folder.
std::string ChainFilePath(const std::string& workFolder, int16_t number);

struct ChainBlockSink {
    ChainBlockSink(DrawingFiles& files, ChainNumbers& numbers) : f(files), numbers(numbers) {}
    void OpenBlock(Drawing& d);
    bool BlockOpen() const { return blockOpen_; }
    // kind: TypePoint, TypeLine or TypeArc; fields as the geometry record holds them.
    void Record(Drawing& d, int16_t kind, const GeoFields& g);
    // Ends the chain being written (end of file or the next block's first element). A chain
    // file that cannot be written keeps the old file of its name and is reported.
    void CloseBlock(Drawing& d);
    // The file ends: its last chain is written and no block stays open, so that the next file
    // read (a plain drawing) loads its elements as elements, not as one more chain.
    void EndFile(Drawing& d);
    std::vector<int16_t> Written;     // the chains made, in order
    std::vector<int16_t> NotWritten;  // the chains whose file could not be written

    DrawingFiles& f;
    ChainNumbers& numbers;

private:
    void StartChain(Drawing& d, double x, double y, double z, int16_t colour, int16_t layer);
    void Add(Drawing& d, const std::string& line);
    void JoinDrawing(Drawing& d, int16_t type, int16_t layer);
    bool blockOpen_ = false;
    bool fileOpen_ = false;
    bool failing_ = false;  // the last chain file failed, and the user was told
    int16_t chain_ = 0;
    double startX_ = 0, startY_ = 0;
    std::string text_;
};

}  // namespace draw
