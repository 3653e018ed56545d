#pragma once
// The shape itself: the path commands walk from point to point and along circles and write
// one geometry record per line, arc or point into the shape exchange file; the command
// transcript keeps the commands that built it. At the end the files are written and the
// drawing program of the technology is told to load the shape.
#include "platform/ui_host.h"
#include "shape/shape_state.h"

#include <string>
#include <vector>

namespace shape {

// The one spelling of the two files; every open goes through the case-insensitive lookup, so
// a "Shape.tlm" an older run left is the file replaced.
inline constexpr const char* ShapeExchangeFileName = "SHAPE.TLM";
inline constexpr const char* TranscriptFileName = "SHAPE.GEO";
// The whole text of the hand-over: the drawing program reads the shape from its own folder,
// never from a path in the message.
inline constexpr const char* ShapeReadyMessage = "LoadShape|";

// The items of a MOVE or START (PathMode and BaseMode already set).
void WalkPath(ShapeState& s, const std::vector<Item>& items);
// A point of a point load: a POINT record at its own x, y and z.
void WritePointRecord(ShapeState& s, double x, double y, double z);
void WritePassLine(ShapeState& s, const std::string& text);
void WriteTranscript(ShapeState& s, const std::string& plainLine);

// The end of a run keeps both files current for a look at them, without waiting for the
// disk; the hand-over syncs the one file the drawing program reads at once, and only that.
enum class OutputWrite { RunEnd, HandOver };

// Writes both files complete into the shape folder, each replacing the old one only when
// the new one is whole. False with the system's text in error otherwise.
bool WriteOutputFiles(const ShapeState& s, std::string& error, OutputWrite kind = OutputWrite::RunEnd);

// The program that receives the shape of a technology word ("burn" gives "Toldraw").
std::string HandOverProgram(const std::string& technologyMode);

class HandOverChannel {
public:
    virtual ~HandOverChannel() = default;
    // About a second with the window events running, so that the files settle first.
    virtual void Settle() {}
    // Delivers text to the running program; false when none answers.
    virtual bool Send(const std::string& program, const std::string& text) = 0;
};

enum class HandOverResult {
    Delivered,    // the drawing program has the message
    NotWritten,   // the files could not be written and the user gave up retrying
    NoReceiver,   // the files are on the disk, but no drawing program answered
    BeyondLimit,  // a record holds a value the drawing cannot keep: nothing was written
};

// The first record of the shape with a value the drawing program cannot keep (it would drop
// that element), or empty when every record fits.
std::string FirstRecordBeyondLimit(const std::string& exchangeText);

// The record of the beyond-limit box in lines of at most `length` characters, broken after a
// comma where one falls in the line: a value of hundreds of digits would otherwise run past
// the box's edge, where no one can read it.
inline constexpr size_t BoxLineLength = 40;
std::string InLinesOf(const std::string& text, size_t length);

// Writes the files and tells the drawing program; a failure of either is shown. A failed
// write is offered again (the user may free space meanwhile). A shape beyond the drawing's
// limit is shown and neither written nor announced. After NotWritten and BeyondLimit the
// program goes on; after the other two it ends.
HandOverResult HandOverShape(const ShapeState& s, HandOverChannel& channel, platform::UiHost& ui);

// After a hand-over that could not be written: the state is put back as it was when that
// run began, so that running the macro again builds the same shape once, with the values
// typed meanwhile kept in the prompt rows.
void ReturnToRunStart(ShapeState& s, ShapeState start);

}  // namespace shape
