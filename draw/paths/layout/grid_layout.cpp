/*
 * Reads a toolpath, measures the part it describes and writes a new toolpath in which every
 * operation is repeated over a grid of copies, drawing the same grid in a preview. Prepare splits
 * the input into sections, one per tool set-up, and derives the pitch and the proposed counts.
 * Generate needs those sections; it opens the writer and sends each section through WriteSection.
 * The output stays pending in writer_ until Accept commits it or Decline abandons it. Extents
 * accumulate from section to section, so the last section carries those of the whole part, and
 * both the pitch and the reference corner are taken from there.
 */
#include "draw/paths/layout/grid_layout.h"

#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text_lines.h"
#include "platform/text8.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace draw {
namespace {

// Hole positions keep the coordinate picture of the hole cycle record.
constexpr const char* HolePicture = "########0.0########";
// Arc angles that agree to this many decimals of a degree make a full circle.
constexpr int FullCirclePlaces = 3;

std::string CoordinateFormOf(double value) {
    std::string text = platform::FormatPicture(HolePicture, value);
    // The formatted text may carry a decimal comma; the record needs a point.
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// The comparison is on exact text, so a code line padded with blanks does not count as a tool
// code.
bool IsToolCode(const std::string& line) { return line == "10" || line == "14"; }

// Both blanks of a pair are removed, working from the left, so a run of three blanks leaves one
// and the result never holds two in a row.
std::string RemoveDoubleBlanks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

// Values 1..18 of a data line: double blanks dropped, then each value read behind its blank.
void ReadValues(const std::string& data, double (&values)[19]) {
    // The blank put in front lets the first value be found by the same rule as the others, behind
    // its blank.
    const std::string text = " " + RemoveDoubleBlanks(data);
    int index = 0;
    for (size_t i = 0; i < text.size() && index < 18; ++i) {
        if (text[i] != ' ') continue;
        // Numbering starts at 1 and values[0] is never set. For the last value find returns npos,
        // and the huge count that results is cut to the end of the text by substr.
        values[++index] = platform::Val(text.substr(i + 1, text.find(' ', i + 1) - i - 1));
    }
    // Places the line does not fill are set to 0, so callers may read any of 1 to 18 whatever the
    // length of the line.
    for (int i = index + 1; i <= 18; ++i) values[i] = 0;
}

// Empty fields are kept, so n blanks give n + 1 parts and field positions stay fixed; a line
// without blanks gives one part.
std::vector<std::string> SplitBlanks(const std::string& line) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t blank = line.find(' ', start);
        parts.push_back(line.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
        if (blank == std::string::npos) break;
        start = blank + 1;
    }
    return parts;
}

// The fields that tell one tool set-up from another; equal sums merge two operations.
double ToolSum(const std::string& line) {
    const std::vector<std::string> fields = SplitBlanks(line);
    double sum = 0;
    // Field numbers count from 1. Field 1, where the program number is put, is not among them, so
    // renumbering a tool record does not change its sum.
    for (int f : {7, 8, 9, 10, 14, 15, 16, 18}) {
        if (f <= static_cast<int>(fields.size())) sum += platform::Val(fields[f - 1]);
    }
    return sum;
}

// Replaces everything before the first blank: program 123 turns "0 5 6" into "123 5 6". With no
// program number, or no blank to mark the end of the first field, the line is returned as it is.
std::string WithProgramNumber(const std::string& line, const std::string& program) {
    const size_t blank = line.find(' ');
    if (program.empty() || blank == std::string::npos) return line;
    return program + line.substr(blank);
}

// Joins the values with underscores in the order given, which is the field order of the record,
// and leaves the final form to FormRecordData.
std::string Formed(std::initializer_list<double> values) {
    std::string data;
    for (double v : values) {
        if (!data.empty()) data += '_';
        data += NumberForm(v);
    }
    return FormRecordData(data);
}

void Widen(LayoutSection& s, double x, double y) {
    s.MinX = std::min(s.MinX, x);
    s.MaxX = std::max(s.MaxX, x);
    s.MinY = std::min(s.MinY, y);
    s.MaxY = std::max(s.MaxY, y);
}

std::string Canonical(const std::string& path) {
    const QFileInfo info(QString::fromStdString(path));
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, which is usual for a new output
    // file; the absolute path then stands in.
    return (canonical.isEmpty() ? info.absoluteFilePath() : canonical).toStdString();
}

// What the steps of reading a toolpath for a layout share: its lines and the read position,
// the program number for the tool and end records, the tool's position, the extents read so
// far, the header of the next section and how many entries are stored.
struct LayoutReading {
    // Both this and the path are references, so the caller's lines and path must outlive the
    // reading.
    const std::vector<std::string>& lines;
    const std::string& inputPath;
    std::string program{};
    size_t capacity = 0;
    size_t pos = 0;
    double curX = 0, curY = 0, curZ = 0;
    // The extents start inside out, so the first point widened into them replaces all four values.
    double minX = 999999, minY = 999999, maxX = -999999, maxY = -999999;
    std::vector<std::string> pending{};
    size_t stored = 0;
    std::string error{};

    bool Next(std::string& line) {
        if (pos >= lines.size()) return false;
        line = lines[pos++];
        return true;
    }
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
};

// Zero is allowed for all four: a plate size of 0 means no size was given, which later skips the
// size check and lets the preview fit the part instead. The offsets are not checked here.
bool PlateIsSound(const LayoutPlate& plate, std::string& error) {
    if (plate.ScrapX < 0 || plate.ScrapY < 0) {
        error = "Scrap allowances must not be negative";
        return false;
    }
    if (plate.PlateX < 0 || plate.PlateY < 0) {
        error = "Plate sizes must not be negative";
        return false;
    }
    return true;
}

bool ReadLayoutInput(const std::string& inputPath, std::vector<std::string>& lines, std::string& error) {
    QFile file(QString::fromStdString(inputPath));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "File [" + platform::PathInText(inputPath) + "] cannot be read: " + file.errorString().toStdString();
        return false;
    }
    lines = platform::SplitLines(file.readAll().toStdString());
    if (lines.size() > static_cast<size_t>(MaxLayoutInputLines)) {
        error = "Maximum number of elements exceeded";
        return false;
    }
    return true;
}

// The section's header up to its tool record, which takes the program number; returns the
// tool record's data line, empty when the header has none.
std::string ReadToolHeader(LayoutReading& r, LayoutSection& s) {
    // A header kept from the previous section may already hold the tool record; only when it does
    // not are further lines read.
    for (size_t i = 1; i < s.Header.size(); ++i) {
        if (IsToolCode(s.Header[i - 1])) {
            s.Header[i] = WithProgramNumber(s.Header[i], r.program);
            return s.Header[i];
        }
    }
    std::string line;
    // A header has at most eight lines. Reading stops sooner, right behind the line that follows a
    // tool code, so that the next line read is a record code.
    while (s.Header.size() < 8 && r.Next(line)) {
        s.Header.push_back(line);
        const size_t n = s.Header.size();
        if (n >= 2 && IsToolCode(s.Header[n - 2])) {
            s.Header[n - 1] = WithProgramNumber(line, r.program);
            return s.Header[n - 1];
        }
    }
    return std::string();
}

// With Failed, the message is already in the reading's error field.
enum class OperationStart { InSection, NewSection, Failed };

// An operation record: one without an operation header stays in the section as an entry (the
// line after it read as the next code); one with the section's tool merges into it; any other
// starts the next section, its header kept for it.
OperationStart ReadOperationStart(LayoutReading& r, LayoutSection& s, const std::string& toolData,
                                  std::string& codeLine, bool& pendingCode) {
    std::string comment, following;
    if (!r.Next(comment) || !r.Next(following) || following != "5") {
        LayoutEntry entry;
        entry.Code = 15;
        s.Entries.push_back(entry);
        ++r.stored;
        // The line behind the comment was taken only to look for a header. It is handed back as
        // the next code, since the read position does not step back; an empty one means there is
        // nothing to hand back.
        if (!following.empty()) {
            codeLine = following;
            pendingCode = true;
        }
        return OperationStart::InSection;
    }
    std::string kerf, c3, d3, c4, d4;
    const std::string truncated = "File [" + platform::PathInText(r.inputPath) + "] ends inside an operation's header";
    if (!r.Next(kerf) || !r.Next(c3) || !r.Next(d3) || !r.Next(c4)) {
        r.Fail(truncated);
        return OperationStart::Failed;
    }
    if (c4 == "14") {
        if (!r.Next(d4)) {
            r.Fail(truncated);
            return OperationStart::Failed;
        }
        // On a merge the header lines are already consumed and none is stored, so the records that
        // follow simply continue the current section.
        if (ToolSum(d4) == ToolSum(toolData)) return OperationStart::InSection;
    }
    // These lines are already behind the read position, so they are kept here for the next
    // ReadSection, which starts its header with them.
    r.pending = {"15", comment, "5", kerf, c3, d3, c4};
    if (c4 == "14") r.pending.push_back(d4);
    return OperationStart::NewSection;
}

// An arc from the tool's position, as centre, signed radius and the angles it runs between;
// the extents take in its quarter points.
void ReadArc(LayoutReading& r, LayoutSection& s, LayoutEntry& entry, const double (&v)[19]) {
    const int code = entry.Code;
    const double ex = v[3], ey = v[4], cx = v[5], cy = v[6];
    double rad = fnlib::KFRAD(ex - cx, ey - cy);
    // The sign carries the turning sense from here on: positive for code 3, negative for code 2.
    // Whoever needs the plain length must take the absolute value.
    if (code == 2) rad = -rad;
    double a1 = fnlib::KFRADTODEG(fnlib::KFANG(r.curX - cx, r.curY - cy));
    double a2 = fnlib::KFRADTODEG(fnlib::KFANG(ex - cx, ey - cy));
    // The angles are made to run the right way through 0. For code 3, 350 to 10 becomes 350 to
    // 370; for code 2, 10 to 350 becomes 370 to 350. Equal angles are a full circle, so 90 to 90
    // becomes 90 to 450 for code 3 and 90 to -270 for code 2.
    if (fnlib::KFROUND(a1, FullCirclePlaces) != fnlib::KFROUND(a2, FullCirclePlaces)) {
        if (code == 3 && a2 < a1) a2 += 360;
        if (code == 2 && a1 < a2) a1 += 360;
    } else {
        a2 += code == 3 ? 360 : -360;
    }
    Widen(s, r.curX, r.curY);
    Widen(s, ex, ey);
    // A clockwise full circle runs into negative angles, so the quarter points
    // are looked for on both sides of zero.
    const double lo = std::min(a1, a2), hi = std::max(a1, a2), R = std::abs(rad);
    // An arc can reach further than its end points only at multiples of 90 degrees. One from 350
    // to 370 contains 360, so its rightmost point is cx + R, beyond both ends.
    for (int k = -8; k <= 8; ++k) {
        const double a = k * 90.0;
        if (a >= lo && a <= hi)
            Widen(s, cx + R * std::cos(fnlib::KFDEGTORAD(a)), cy + R * std::sin(fnlib::KFDEGTORAD(a)));
    }
    // Arcs use the slots of V differently from straight moves: 1 and 2 centre, 3 end height, 4
    // signed radius, 5 and 6 start and end angle. Slots 7 and 8 are written out as the first and
    // last fields in both kinds. WriteSection relies on this layout.
    entry.V[1] = cx, entry.V[2] = cy, entry.V[3] = v[7], entry.V[4] = rad;
    entry.V[5] = a1, entry.V[6] = a2, entry.V[7] = v[1], entry.V[8] = v[8];
    r.curX = ex, r.curY = ey, r.curZ = v[7];
    s.Entries.push_back(entry);
}

// A record with its data line; moves before the first rapid or hole are left out. False
// when the section holds too many holes.
bool ReadRecord(LayoutReading& r, LayoutSection& s, int code, const std::string& data, bool& started) {
    LayoutEntry entry;
    entry.Code = code;
    // Only the data is kept, not an entry, because WriteSection writes the 12 record itself after
    // the last copy. If a section holds several, the last one counts.
    if (code == 12) s.EndLine = WithProgramNumber(data, r.program);
    double v[19];
    ReadValues(data, v);
    switch (code) {
    case 0:
    case 1:
        // A line left out here does not move the tool's position either.
        if (code == 1 && !started) break;
        started = true;
        // Slots 1 to 3 take the start and 4 to 6 the end, so the start must be stored before the
        // position is moved on.
        entry.V[1] = r.curX, entry.V[2] = r.curY, entry.V[3] = r.curZ;
        entry.V[4] = v[2], entry.V[5] = v[3], entry.V[6] = v[4];
        entry.V[7] = v[1], entry.V[8] = v[5];
        r.curX = v[2], r.curY = v[3], r.curZ = v[4];
        s.Entries.push_back(entry);
        Widen(s, r.curX, r.curY);
        break;
    case 2:
    case 3:
        if (started) ReadArc(r, s, entry, v);
        break;
    case 81:
        if (s.HoleLines.size() >= static_cast<size_t>(MaxLayoutHoles))
            return r.Fail("More than " + std::to_string(MaxLayoutHoles) + " hole records in one operation");
        // The data line is kept as text and the entry only marks its place. One line is added per
        // 81 entry, in the same order, which is how WriteSection pairs them again.
        s.HoleLines.push_back(data);
        started = true;
        s.Entries.push_back(entry);
        break;
    case 4:
    case 8:
    case 13:
    case 80:
        s.Entries.push_back(entry);
        break;
    // Records with other codes are dropped and do not reach the copies.
    default:
        break;
    }
    return true;
}

// One section: its tool header, then its records up to an operation with another tool (more
// is then true) or the end of the file.
bool ReadSection(LayoutReading& r, LayoutSection& s, bool& more) {
    const size_t storedBefore = r.stored;
    // The section starts from the extents of all sections before it and hands its own on at the
    // end, so they only grow and the last section's cover the whole part.
    s.MinX = r.minX, s.MinY = r.minY, s.MaxX = r.maxX, s.MaxY = r.maxY;
    s.Header = r.pending;
    r.pending.clear();
    const std::string toolData = ReadToolHeader(r, s);
    bool started = false, pendingCode = false;
    more = false;
    std::string codeLine;
    while (true) {
        if (!pendingCode && !r.Next(codeLine)) break;
        pendingCode = false;
        // Checked before each record is read, against entries counted over all sections.
        if (r.stored >= r.capacity) return r.Fail("Maximum number of elements exceeded");
        const int code = RoundHalfEven(platform::Val(codeLine));
        if (code == 15) {
            const OperationStart next = ReadOperationStart(r, s, toolData, codeLine, pendingCode);
            if (next == OperationStart::Failed) return false;
            if (next == OperationStart::InSection) continue;
            more = true;
            break;
        }
        std::string data;
        if (!r.Next(data))
            return r.Fail("File [" + platform::PathInText(r.inputPath) + "] ends in a record without its data line");
        if (!ReadRecord(r, s, code, data, started)) return false;
        // Recounted from the entries, because some records store none.
        r.stored = storedBefore + s.Entries.size();
    }
    r.minX = s.MinX, r.minY = s.MinY, r.maxX = s.MaxX, r.maxY = s.MaxY;
    return true;
}

bool AnyMove(const std::vector<LayoutSection>& sections) {
    for (const LayoutSection& section : sections) {
        for (const LayoutEntry& e : section.Entries) {
            if (e.Code >= 0 && e.Code <= 3) return true;
        }
    }
    return false;
}

// Whole pitches that fit behind the offset: size 1000, offset 10 and pitch 120 give 990 / 120 =
// 8.25, so 8 copies. Less than one gives 0, and the upper limit keeps the conversion to int in
// range. The pitch must not be 0, which Prepare checks first.
int CopiesThatFit(double size, double offset, double pitch) {
    const double n = std::floor((size - offset) / pitch);
    return n < 1 ? 0 : static_cast<int>(std::min(n, 1e6));
}

}  // namespace

std::string LayoutPromptText(int typedX, int typedY, double leftX, double leftY) {
    return "Number in X" + platform::StrNumber(typedX) + ",  " + "Number in Y" + platform::StrNumber(typedY) +
           ",  " + "Unused Plate" + "  X" + platform::FormatPicture("#####", leftX) + ",  Y" +
           platform::FormatPicture("#####", leftY);
}

std::string LayoutThumbnailName(const std::string& outputPath) {
    const QString name = QFileInfo(QString::fromStdString(outputPath)).fileName();
    // Cuts at the first ".pst" in any letter case, even in the middle of the name: "part.PST.old"
    // gives "PART".
    const qsizetype cut = name.indexOf(".pst", 0, Qt::CaseInsensitive);
    return (cut < 0 ? name : name.left(cut)).toUpper().toStdString();
}

GridLayout::GridLayout() = default;
GridLayout::~GridLayout() = default;

bool GridLayout::Prepare(const std::string& inputPath, const LayoutPlate& plate, std::string& error) {
    sections_.clear();
    plate_ = plate;
    inputPath_ = inputPath;
    std::vector<std::string> lines;
    if (!PlateIsSound(plate, error) || !ReadLayoutInput(inputPath, lines, error)) return false;
    LayoutReading r{lines, inputPath};
    // A record takes two lines, a code and its data, so half the line count bounds the entries.
    r.capacity = static_cast<size_t>(RoundHalfEven(lines.size() / 2.0));
    // Without a positive program number the text stays empty, and the tool and end records keep
    // the number they came with.
    r.program = plate.ProgramNumber > 0 ? platform::Trim(platform::StrNumber(plate.ProgramNumber)) : std::string();
    bool more = true;
    while (more) {
        LayoutSection s;
        if (!ReadSection(r, s, more)) {
            error = r.error;
            return false;
        }
        sections_.push_back(std::move(s));
    }
    // This must come before the extents are used: without a move they would still hold their
    // starting values, and the difference would pass for a part about two million wide.
    if (!AnyMove(sections_)) {
        error = "File [" + platform::PathInText(inputPath) + "] holds no moves to lay out";
        return false;
    }
    // The part is every operation of the toolpath: the arranger may put a small one (a slot,
    // a hole) first, and a pitch from that one alone laid the copies over each other.
    const LayoutSection& whole = sections_.back();
    const double partX = std::abs(whole.MaxX - whole.MinX), partY = std::abs(whole.MaxY - whole.MinY);
    // Scrap is added on both sides, so neighbouring copies lie two allowances apart: a part 100
    // wide with 10 of scrap steps by 120.
    pitchX_ = partX + 2 * plate.ScrapX;
    pitchY_ = partY + 2 * plate.ScrapY;
    if (pitchX_ <= 0 || pitchY_ <= 0) {
        error = "The part has no size along X or Y and no scrap allowance: the pitch would be 0";
        return false;
    }
    // The part is compared without its scrap, and a plate size of 0 skips the check for that axis.
    if ((plate.PlateX > 0 && partX > plate.PlateX) || (plate.PlateY > 0 && partY > plate.PlateY)) {
        error = "The plate is smaller than the part";
        return false;
    }
    proposedX_ = CopiesThatFit(plate.PlateX, plate.OffsetX, pitchX_);
    proposedY_ = CopiesThatFit(plate.PlateY, plate.OffsetY, pitchY_);
    return true;
}

// Needs the open writer_ that Generate sets up before it calls WriteSection.
void GridLayout::Put(const std::string& code, const std::string& data) {
    writer_->Write(ToolpathRecordText(code, data));
}

// On success the output is complete but still pending, and the caller must follow with Accept or
// Decline. A false result with an empty error means that KeepGoing stopped the run, not that
// something failed.
bool GridLayout::Generate(const std::string& outputPath, bool append, int typedX, int typedY,
                          LayoutPreview& preview, int drawColour, std::string& prompt, std::string& error) {
    if (sections_.empty()) {
        error = "No toolpath has been read for the layout";
        return false;
    }
    if (outputPath.empty()) {
        error = "Toolpath Files Must be selected first";
        return false;
    }
    // Two spellings of one file would otherwise let the layout overwrite its own input.
    if (Canonical(outputPath) == Canonical(inputPath_)) {
        error = "Filenames Must be different";
        return false;
    }
    writer_ = std::make_unique<platform::AtomicFileWriter>();
    if (!writer_->Open(outputPath)) {
        error = "File [" + platform::PathInText(outputPath) + "] cannot be written: " + writer_->Error();
        writer_.reset();
        return false;
    }
    if (append) {
        QFile old(QString::fromStdString(outputPath));
        if (old.exists()) {
            if (!old.open(QIODevice::ReadOnly)) {
                error = "File [" + platform::PathInText(outputPath) +
                        "] cannot be read: " + old.errorString().toStdString();
                Decline();
                return false;
            }
            // The existing content goes into the writer first, so the layout follows it in the
            // same output.
            writer_->Write(old.readAll().toStdString());
        }
    }
    // At least one copy is written in each direction, while the prompt below still shows the
    // numbers as typed.
    const int nx = std::max(1, typedX), ny = std::max(1, typedY);
    const LayoutSection& whole = sections_.back();
    // An axis without a plate size is fitted to the part's own extents, since a range from 0 to 0
    // would show nothing.
    const double x1 = plate_.PlateX == 0 ? whole.MinX : 0, x2 = plate_.PlateX == 0 ? whole.MaxX : plate_.PlateX;
    const double y1 = plate_.PlateY == 0 ? whole.MinY : 0, y2 = plate_.PlateY == 0 ? whole.MaxY : plate_.PlateY;
    preview.Fit(x1, x2, y1, y2);
    const double px = plate_.PlateX, py = plate_.PlateY;
    preview.Line(0, 0, px, 0, PlateOutlineColour);
    preview.Line(px, 0, px, py, PlateOutlineColour);
    preview.Line(px, py, 0, py, PlateOutlineColour);
    preview.Line(0, py, 0, 0, PlateOutlineColour);
    // The used area starts at the offset and covers whole pitches, scrap included.
    const double ux = plate_.OffsetX, uy = plate_.OffsetY, uw = pitchX_ * nx, uh = pitchY_ * ny;
    preview.Line(ux, uy, ux + uw, uy, UsedAreaColour);
    preview.Line(ux + uw, uy, ux + uw, uy + uh, UsedAreaColour);
    preview.Line(ux + uw, uy + uh, ux, uy + uh, UsedAreaColour);
    preview.Line(ux, uy + uh, ux, uy, UsedAreaColour);
    prompt = LayoutPromptText(typedX, typedY, plate_.PlateX - plate_.OffsetX - typedX * pitchX_,
                              plate_.PlateY - plate_.OffsetY - typedY * pitchY_);
    // Reset here and not per section, so the numbers in the 61 records run on through all
    // sections.
    copyRecords_ = 0;
    for (const LayoutSection& section : sections_) {
        if (!WriteSection(section, nx, ny, preview, drawColour)) {
            Decline();
            error.clear();
            return false;
        }
    }
    return true;
}

// Writes the header once, then the section's entries once per copy, shifted to that copy's place,
// and the end record last. Returns false only when KeepGoing asks to stop, leaving the cleanup to
// Generate.
bool GridLayout::WriteSection(const LayoutSection& s, int nx, int ny, LayoutPreview& preview, int colour) {
    for (const std::string& line : s.Header) writer_->Write(line + ToolpathLineEnd);
    // One reference corner for every section: the operations of a copy keep their places
    // to each other as drawn (a slot stays inside its plate).
    const double refX = sections_.back().MinX, refY = sections_.back().MinY;
    float lastX = 0, lastY = 0;
    Put("62", Formed({double(nx), double(ny)}));
    // Each later copy's 61 record names the point where the copy begins: the end of its first
    // rapid or straight move.
    const LayoutEntry* firstMove = nullptr;
    for (const LayoutEntry& e : s.Entries) {
        if (e.Code == 0 || e.Code == 1) {
            firstMove = &e;
            break;
        }
    }
    bool startC = true;
    // Every section steps by the whole part's pitch, so the copies of all operations stay on
    // one grid.
    double row = plate_.OffsetY, col = plate_.OffsetX, step = pitchX_;
    // Rows are walked back and forth. With three columns, offset 0 and pitch 100, the first row
    // runs 0, 100, 200, the second 200, 100, 0, and the third starts at 0 again.
    for (int r = 0; r < ny; ++r) {
        for (int c = 0; c < nx; ++c) {
            // Asked before every copy, so a stop takes effect between copies; without a callback
            // the run always goes on.
            if (KeepGoing && !KeepGoing()) return false;
            const bool framed = r > 0 || c > 0;
            // Moves the part's lower left corner to the offset plus the scrap: with MinX 5, offset
            // 20 and scrap 10 the shift is 25, and the left edge lands at 30.
            const double dx = plate_.ScrapX + col - refX, dy = plate_.ScrapY + row - refY;
            if (framed) {
                const double X = firstMove ? firstMove->V[4] + dx : dx;
                const double Y = firstMove ? firstMove->V[5] + dy : dy;
                const double Z = firstMove ? firstMove->V[6] : 0;
                // The last two values are the step from the last position written to the start of
                // this copy, which is why every move and arc below updates lastX and lastY.
                Put("61", Formed({double(++copyRecords_), X, Y, Z, double(nx), double(ny), X - lastX, Y - lastY}));
            }
            // Starts again for every copy, as each one goes through the same hole lines.
            size_t hole = 0;
            bool afterHole = false;
            for (const LayoutEntry& e : s.Entries) {
                const double* V = e.V;
                switch (e.Code) {
                case 0:
                case 1: {
                    const double X = V[4] + dx, Y = V[5] + dy;
                    Put(std::to_string(e.Code), Formed({double(RoundHalfEven(V[7])), X, Y, V[6], V[8]}));
                    lastX = static_cast<float>(X), lastY = static_cast<float>(Y);
                    if (e.Code == 1) preview.Line(V[1] + dx, V[2] + dy, X, Y, colour);
                    // From a hole record until the next 80, rapid positions are marked like holes.
                    if (e.Code == 0 && afterHole) preview.Marker(X, Y, colour);
                    break;
                }
                case 2:
                case 3: {
                    const double cx = V[1] + dx, cy = V[2] + dy, a = fnlib::KFDEGTORAD(V[6]);
                    // The end lies on the circle at the end angle whatever the turning sense.
                    const double ex = cx + std::abs(V[4]) * std::cos(a), ey = cy + std::abs(V[4]) * std::sin(a);
                    Put(std::to_string(e.Code), Formed({double(RoundHalfEven(V[7])), 0, ex, ey, cx, cy, V[3], V[8]}));
                    lastX = static_cast<float>(ex), lastY = static_cast<float>(ey);
                    // The signed radius goes to the preview together with both angles; a radius of
                    // 0 leaves nothing to draw.
                    if (V[4] != 0) preview.Arc(cx, cy, V[5], V[6], V[4], colour);
                    break;
                }
                case 4:
                case 15:
                case 80:
                    Put(std::to_string(e.Code), "");
                    if (e.Code == 80) afterHole = false;
                    break;
                case 13:
                    // The text alternates between start and end. The switch is set outside the
                    // copy loops, so it carries on from one copy to the next within the section.
                    Put("13", startC ? "Start_C" : "End_C");
                    startC = !startC;
                    break;
                case 81: {
                    const std::string line = RemoveDoubleBlanks(s.HoleLines[hole++]);
                    const std::vector<std::string> fields = SplitBlanks(line);
                    const double hx = (fields.size() > 1 ? platform::Val(fields[1]) : 0) + dx;
                    const double hy = (fields.size() > 2 ? platform::Val(fields[2]) : 0) + dy;
                    size_t third = std::string::npos, at = 0;
                    // Looks for the third blank, where the fields behind X and Y begin; if there
                    // are fewer, nothing is carried over.
                    for (int b = 0; b < 3; ++b) {
                        at = line.find(' ', b == 0 ? 0 : at + 1);
                        if (at == std::string::npos) break;
                        third = at;
                    }
                    const std::string rest = (at == std::string::npos) ? std::string() : line.substr(third);
                    // Only X and Y are replaced. With a shift of 100 in X, "1 10 20 5 3" keeps "1
                    // ", gets 110 and 20, and ends in " 5 3". The first two characters are copied
                    // as they are, so the leading field must be a single character.
                    Put("81", line.substr(0, 2) + CoordinateFormOf(hx) + " " + CoordinateFormOf(hy) + rest);
                    preview.Marker(hx, hy, colour);
                    afterHole = true;
                    break;
                }
                default:
                    break;
                }
            }
            if (framed) Put("60", "");
            col += step;
        }
        // The column has gone one step too far by the end of a row; it is taken back before the
        // direction turns, so the next row starts in the column where this one ended.
        col -= step;
        step = -step;
        row += pitchY_;
    }
    Put("12", s.EndLine);
    return true;
}

// The writer is released whether or not the commit works, so after a failure the layout has to be
// generated again.
bool GridLayout::Accept(std::string& error) {
    if (!writer_) {
        error = "No layout to accept";
        return false;
    }
    const bool ok = writer_->Commit();
    // The message is built before the writer is released, because path and reason both come from
    // it.
    if (!ok) error = "File [" + platform::PathInText(writer_->TargetPath()) + "] was not written: " + writer_->Error();
    writer_.reset();
    return ok;
}

// Does nothing when no layout is pending, so it may be called more than once.
void GridLayout::Decline() {
    if (writer_) writer_->Abandon();
    writer_.reset();
}

}  // namespace draw
