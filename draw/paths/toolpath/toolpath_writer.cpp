/*
 * Turns composed moves into record text, gathers that text in memory and draws each accepted move
 * on the canvas. WriteToolpathRecord hands a record to the writer of the active scope if it
 * belongs to the same Machining, otherwise to a temporary writer. Write drops repeated moves,
 * appends the text, and then moves the last position in ComposeState, from which the next move is
 * drawn. OpenLineFile must succeed before the first record, and CloseLineFile puts the gathered
 * text on disk.
 */
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/toolpath/compose_support.h"
#include "draw/paths/toolpath/composition.h"
#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/ui_host.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace draw {

namespace {

// The writer of the chain being composed; WriteToolpathRecord goes through it.
thread_local ToolpathRecordWriter* activeWriter = nullptr;
// Set and restored together with activeWriter, so a record for another Machining does not end up
// in this chain's writer.
thread_local Machining* activeMachining = nullptr;

// Every single space ends a field: two spaces in a row give an empty field between them, and a
// trailing space adds none.
std::vector<std::string> Fields(const std::string& data) {
    std::vector<std::string> out;
    std::istringstream in(data);
    std::string field;
    while (std::getline(in, field, ' ')) out.push_back(field);
    return out;
}

double Field(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() ? platform::Val(fields[index]) : 0.0;
}

bool IsMove(const std::string& code) { return code == "0" || code == "1"; }

}  // namespace

namespace compose {

// The previous pair is remembered so that scopes can nest; the inner one must end before the outer
// one.
ActiveWriterScope::ActiveWriterScope(Machining& m, ToolpathRecordWriter& writer)
    : previousMachining_(activeMachining), previousWriter_(activeWriter) {
    activeMachining = &m;
    activeWriter = &writer;
}

ActiveWriterScope::~ActiveWriterScope() {
    activeMachining = previousMachining_;
    activeWriter = previousWriter_;
}

}  // namespace compose

void StartComposeSession(Machining& m) { m.Compose = ComposeState{}; }

bool OpenLineFile(Machining& m) {
    LineFileState& f = m.LineFile;
    f.Path = m.Settings.WorkFolder + LineFileName;
    f.Text.clear();
    f.Error.clear();
    f.Open = false;
    EnsureWritable(m, f.Path);
    // EnsureWritable's outcome is read from the abort flag. Leaving here keeps Open false, which
    // makes a later Append fail.
    if (m.D.Command.AbortFlag == -1) return false;
    // Writing an empty file now reveals an unusable path before any composing is done.
    if (!platform::WriteFileAtomically(f.Path, "", &f.Error)) return false;
    f.Open = true;
    return true;
}

bool CloseLineFile(Machining& m) {
    LineFileState& f = m.LineFile;
    if (!f.Open) return true;
    f.Open = false;
    return platform::WriteFileAtomically(f.Path, f.Text, &f.Error);
}

ToolpathRecordWriter::ToolpathRecordWriter(Machining& m) : m_(m) {}

void ToolpathRecordWriter::Fail(int number, const std::string& text) {
    compose::MachineErrorBox(m_, text);
    // The first failure is kept for the closing message of Stop; later ones just show their own
    // box.
    if (failureNumber_ == 0) {
        failureNumber_ = number;
        failureText_ = text;
    }
}

void ToolpathRecordWriter::Stop() {
    stopped_ = true;
    if (m_.D.Ui) {
        m_.D.Ui->MessageBox(failureText_, Msg(ToldrawText::Error437) + platform::StrNumber(failureNumber_),
                            platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    }
    CloseLineFile(m_);
}

bool ToolpathRecordWriter::Append(const std::string& text) {
    if (stopped_) return false;
    if (failureNumber_ == 0 && !m_.LineFile.Open) Fail(compose::FileNotOpenFailure, "Bad file name or number");
    // A failure noted earlier through Fail takes effect here, at the next record.
    if (failureNumber_ != 0) {
        Stop();
        return false;
    }
    m_.LineFile.Text += text;
    return true;
}

void ToolpathRecordWriter::WriteDirect(const std::string& code, const std::string& data) {
    Append(ToolpathRecordText(code, data));
}

bool ToolpathRecordWriter::Write(const std::string& code, const std::string& data, std::optional<PathPoint> end) {
    const std::string formed = FormRecordData(data);
    const std::vector<std::string> fields = Fields(formed);
    if (IsMove(code)) {
        // For moves the end comes from fields 1 to 3 and replaces whatever the caller passed.
        end = PathPoint{Field(fields, 1), Field(fields, 2), Field(fields, 3)};
        ElementBuffer& e = m_.D.CurrentElement;
        e.V[4] = end->X;
        e.V[5] = end->Y;
        e.V[6] = end->Z;
        // Moves only: an arc ending where the cutter stands is a whole circle, never a repeat.
        if (end->X == lastWritten_.X && end->Y == lastWritten_.Y && end->Z == lastWritten_.Z &&
            (code == lastCode_ || code == "1")) {
            // A feed to the point last written is dropped after any record, a rapid only straight
            // after another rapid.
            return false;
        }
    }
    if (!Append(ToolpathRecordText(code, formed))) return false;
    lastCode_ = code;
    if (IsMove(code)) {
        lastXText_ = fields.size() > 1 ? fields[1] : "0";
        lastYText_ = fields.size() > 2 ? fields[2] : "0";
    } else if (code == "2" || code == "3") {
        lastXText_ = fields.size() > 2 ? fields[2] : "0";
        lastYText_ = fields.size() > 3 ? fields[3] : "0";
    }
    if (end) {
        // Draw starts from the old LastX and LastY, so it must run before they are replaced.
        Draw(std::atoi(code.c_str()), *end);
        lastWritten_ = *end;
        m_.Compose.LastX = end->X;
        m_.Compose.LastY = end->Y;
        m_.Compose.LastZ = end->Z;
    }
    if (code == "10") {
        ComposeState& c = m_.Compose;
        const int nozzle = static_cast<int>(std::lround(Field(fields, 3)));
        const PathPoint home{Field(fields, 13), Field(fields, 14), 0};
        // The cutter travels home for the tool change; the first tool of a toolpath starts there.
        if (c.LastToolWritten != 0) m_.Host->DrawMove(c.LastX, c.LastY, home.X, home.Y, ColourRapid, true);
        c.PreviousTool = c.LastToolWritten;
        c.LastToolWritten = nozzle;
        c.LastX = home.X;
        c.LastY = home.Y;
        c.LastZ = home.Z;
    }
    return true;
}

// Codes other than 0 and 1 draw nothing here, though Write still advances the position for them.
void ToolpathRecordWriter::Draw(int code, const PathPoint& end) {
    const ComposeState& c = m_.Compose;
    const bool profile = m_.Parameter(15) != OperationHole;
    if (code == 1) {
        const int16_t colour = profile && end.Z != 0 ? ColourTaper : ColourFeed;
        m_.Host->DrawMove(c.LastX, c.LastY, end.X, end.Y, colour, false);
    } else if (code == 0) {
        m_.Host->DrawMove(c.LastX, c.LastY, end.X, end.Y, ColourRapid, true);
    }
}

void WriteToolpathRecord(Machining& m, const std::string& code, const std::string& data) {
    if (activeWriter && activeMachining == &m) {
        activeWriter->Write(code, data);
        return;
    }
    ToolpathRecordWriter alone(m);
    alone.Write(code, data);
}

}  // namespace draw
