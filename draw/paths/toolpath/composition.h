#pragma once
// The toolpath composition of a chain and the acceptance of an operation: records written
// into the line file of the run, drawn as they go, and, after the last chain, copied into
// the job's toolpath file once the user accepts it.
#include "draw/paths/machining.h"

#include <optional>
#include <string>

namespace draw {

// Resets the tool memory and the running counters (once per program run).
void StartComposeSession(Machining& m);
// Creates the empty line file of a run (WorkFolder + LineFileName); false when it could not.
bool OpenLineFile(Machining& m);
// Writes the records out and closes the line file; false when they could not be written.
bool CloseLineFile(Machining& m);
// The chain in m.Buffer; path is CurrentToolpath.
void ComposeToolpath(Machining& m, const std::string& path);
// Through the record writer of the chain being composed (a record written on its own is
// compared with nothing before it).
void WriteToolpathRecord(Machining& m, const std::string& code, const std::string& data);
// The question after the last chain of an operation and, on Yes, the copy of the line file
// into the toolpath at path (CurrentToolpath), then the repeat and release questions.
void AcceptToolpath(Machining& m, const std::string& path);

struct PathPoint {
    double X = 0, Y = 0, Z = 0;
};

// The record writer of one chain: forms the data line, leaves out a move to the point just
// reached, appends the record to the line file and draws the move.
class ToolpathRecordWriter {
public:
    explicit ToolpathRecordWriter(Machining& m);
    // Moves (0, 1) carry their end point in their data; an arc or a hole cycle passes the
    // point it leaves the cutter at. False when the record was left out or not written.
    bool Write(const std::string& code, const std::string& data, std::optional<PathPoint> end = std::nullopt);
    // Records 15 and 91: the data line as given.
    void WriteDirect(const std::string& code, const std::string& data);
    // A failure inside the composition: the "MachineError" box now; the operation stops at
    // the next record written.
    void Fail(int number, const std::string& text);
    bool Stopped() const { return stopped_; }
    // The texts of X and Y of the last move written, as they stand in the file.
    const std::string& LastXText() const { return lastXText_; }
    const std::string& LastYText() const { return lastYText_; }

private:
    bool Append(const std::string& text);
    void Stop();
    void Draw(int code, const PathPoint& end);

    Machining& m_;
    PathPoint lastWritten_{NoPickedStart, NoPickedStart, NoPickedStart};
    std::string lastCode_;
    std::string lastXText_, lastYText_;
    int failureNumber_ = 0;
    std::string failureText_;
    bool stopped_ = false;
};

}  // namespace draw
