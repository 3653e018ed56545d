#pragma once
// Repeating one toolpath in a rectangular grid of copies on a plate. Headless: the caller
// gives the input file, the plate and the allowances, decides the counts (the window's number
// panel), receives the preview as draw calls and accepts or declines the result. The output
// is built in a temporary file beside it and replaces (or extends) the old one only when the
// layout is accepted and complete.
#include "platform/atomic_file.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace draw {

struct LayoutPlate {
    double PlateX = 2000;  // width of plate, along X
    double PlateY = 4000;  // length of plate, along Y
    double ScrapX = 10;    // margin added on both sides of a copy
    double ScrapY = 10;
    double OffsetX = 0;    // corner where the grid starts
    double OffsetY = 0;
    double ProgramNumber = 0;  // written into the tool and end records when above 0
};

// Where the preview of a layout goes; the window's canvas, a recorder in tests.
class LayoutPreview {
public:
    virtual ~LayoutPreview() = default;
    virtual void Fit(double x1, double x2, double y1, double y2) = 0;
    virtual void Line(double x1, double y1, double x2, double y2, int colour) = 0;
    // Signed radius: counter-clockwise when positive. Angles in degrees.
    virtual void Arc(double cx, double cy, double a1, double a2, double r, int colour) = 0;
    virtual void Marker(double x, double y, int colour) = 0;
};

// Palette colours of the plate outline and of the area the copies use.
inline constexpr int PlateOutlineColour = 10;
inline constexpr int UsedAreaColour = 13;
// A toolpath longer than this is refused rather than laid out piecemeal.
inline constexpr int MaxLayoutInputLines = 16000;
// Hole records one section may hold.
inline constexpr int MaxLayoutHoles = 200;

struct LayoutEntry {
    int Code = 0;
    double V[9] = {};  // V[1]..V[8]
};

struct LayoutSection {
    std::vector<std::string> Header;
    std::vector<LayoutEntry> Entries;
    std::vector<std::string> HoleLines;
    std::string EndLine;
    // Extents read up to the end of this section: the last section's are the whole input's,
    // which give the pitch and the reference corner of every section.
    double MinX = 999999, MinY = 999999, MaxX = -999999, MaxY = -999999;
};

class GridLayout {
public:
    GridLayout();
    ~GridLayout();

    // Reads the input and works out the pitch and the counts that fit. False with a message
    // for the user when the input or the plate cannot be laid out; nothing is written.
    bool Prepare(const std::string& inputPath, const LayoutPlate& plate, std::string& error);
    int ProposedX() const { return proposedX_; }
    int ProposedY() const { return proposedY_; }
    double PitchX() const { return pitchX_; }
    double PitchY() const { return pitchY_; }
    const std::vector<LayoutSection>& Sections() const { return sections_; }

    // Writes the layout of typedX by typedY copies (each at least 1) into a new content for
    // outputPath, after the old content when appending, and draws it. False with a message
    // when the output is the input or cannot be made. `prompt` receives the status text.
    bool Generate(const std::string& outputPath, bool append, int typedX, int typedY, LayoutPreview& preview,
                  int drawColour, std::string& prompt, std::string& error);
    // Replaces the output with the generated layout. False with the system's error text, the
    // output unchanged.
    bool Accept(std::string& error);
    // Drops the generated layout; the output stays as it was.
    void Decline();
    // Asked before each copy is written (the window lets its events run there); false ends
    // the run: Generate returns false with an empty error and nothing is written.
    std::function<bool()> KeepGoing;

private:
    bool WriteSection(const LayoutSection& section, int nx, int ny, LayoutPreview& preview, int colour);
    void Put(const std::string& code, const std::string& data);

    LayoutPlate plate_;
    std::vector<LayoutSection> sections_;
    std::string inputPath_;
    double pitchX_ = 0, pitchY_ = 0;
    int proposedX_ = 0, proposedY_ = 0;
    int copyRecords_ = 0;
    std::unique_ptr<platform::AtomicFileWriter> writer_;
};

// The thumbnail's name for an output: its file name without the folder, cut before the first
// ".pst" in any case, in capitals ("Job.PST" gives "JOB").
std::string LayoutThumbnailName(const std::string& outputPath);

// "Number in X 6,  Number in Y 18,  Unused Plate  X80,  Y40".
std::string LayoutPromptText(int typedX, int typedY, double leftX, double leftY);

}  // namespace draw
