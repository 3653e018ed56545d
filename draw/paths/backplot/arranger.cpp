/*
 * Splits a toolpath into one file per operation and puts it together again from the operation
 * table. A toolpath is read as pairs of lines, a record code and its data. SplitToolpath copies
 * runs of whole lines into numbered files and fills the table in ArrangerState with each
 * operation's file, offset, feed, home position and comment. RewriteToolpath follows the table in
 * its order, reads the files named there and writes the table's values over those in the records.
 * What is changed in the table between the two calls therefore decides the new toolpath, and the
 * operation files must still exist by then.
 */
#include "draw/paths/backplot/arranger.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace draw {

namespace {

// Values are counted from 1, so the buffer has one slot more and slot 0 stays unused. Value 19 is
// the highest one used: the version in record 12.
constexpr int SplitValues = 19;

// The form-level value buffer: values a line does not hold keep their earlier contents.
using ValueBuffer = std::array<double, SplitValues + 1>;

// A plain decimal token ("-12.5", ".25", "7") read without building a string; anything else
// goes the long way through Val.
double TokenValue(std::string_view t) {
    const char* b = t.data();
    const char* e = b + t.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (b != e && *b == '+') ++b;
    bool simple = b != e;
    for (const char* p = (b != e && *b == '-') ? b + 1 : b; p != e && simple; ++p)
        simple = (*p >= '0' && *p <= '9') || *p == '.';
    if (simple) {
        double v = 0;
        const auto r = std::from_chars(b, e, v);
        // A token such as "1.2.3" passes the character test, but from_chars stops at the second
        // point; the check on r.ptr sends it to Val.
        if (r.ec == std::errc() && r.ptr == e) return v;
    }
    return platform::Val(std::string(t));
}

// Runs of blanks count as one, a blank goes in front, and value k is the text after the
// k-th blank: so leading blanks are dropped and a trailing blank reads one more value, 0.
// Returns how many values the line held.
int ParseInto(std::string_view line, ValueBuffer& v) {
    size_t at = 0;
    while (at < line.size() && line[at] == ' ') ++at;
    int k = 1;
    for (; k <= SplitValues; ++k) {
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        v[static_cast<size_t>(k)] = TokenValue(line.substr(at, end - at));
        if (end == line.size()) return k;
        at = end;
        while (at < line.size() && line[at] == ' ') ++at;
    }
    // Anything after the nineteenth value is ignored.
    return SplitValues;
}

// Whether a token is already the shortest decimal form of its value, so that writing the
// value again would give the same bytes: an optional "-", no leading zero (".5", never "0.5"
// or "-0"), no trailing zero after a point, at most 15 digits and not so small that the
// exponent form is used.
bool IsShortestForm(std::string_view t) {
    const bool negative = !t.empty() && t[0] == '-';
    if (negative) t.remove_prefix(1);
    if (t.empty() || t.size() > 15) return false;
    const size_t point = t.find('.');
    const std::string_view whole = t.substr(0, point);
    for (char c : whole)
        if (c < '0' || c > '9') return false;
    // "0" and "120" pass; "-0" and "007" do not, because they would be written differently.
    if (point == std::string_view::npos)
        return !whole.empty() && (whole[0] != '0' || (whole.size() == 1 && !negative));
    const std::string_view fraction = t.substr(point + 1);
    if (fraction.empty() || fraction.back() == '0') return false;
    for (char c : fraction)
        if (c < '0' || c > '9') return false;
    // In ".001" the first other digit is at position 2 and it passes; in ".0001" it is at position
    // 3 and the token is formatted anew.
    if (whole.empty()) return fraction.find_first_not_of('0') < 3;  // from .001 up
    return whole[0] != '0';
}

// A line end and the text before it, as views into the bytes.
struct Line {
    std::string_view text, end;
};

// Walks the lines of bytes (CR LF or LF) without copying them.
class LineCursor {
public:
    // Keeps a view, not a copy: the string must outlive the cursor and its lines and must not
    // change meanwhile.
    explicit LineCursor(std::string_view bytes) : all_(bytes) {}
    bool Next(Line& line) {
        if (at_ >= all_.size()) return false;
        const size_t nl = all_.find('\n', at_);
        const size_t stop = nl == std::string_view::npos ? all_.size() : nl;
        size_t textEnd = stop;
        if (textEnd > at_ && all_[textEnd - 1] == '\r') --textEnd;
        const size_t next = nl == std::string_view::npos ? all_.size() : nl + 1;
        // Text and end together cover every byte up to the next line, so appending both gives the
        // line back exactly. A last line without LF or CR has an empty end.
        line = {all_.substr(at_, textEnd - at_), all_.substr(textEnd, next - textEnd)};
        at_ = next;
        return true;
    }
    size_t Offset() const { return at_; }

private:
    std::string_view all_;
    size_t at_ = 0;
};

std::string_view RightTrimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string_view Trimmed(std::string_view s) {
    s = RightTrimmed(s);
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// The whole file in one read.
bool ReadWhole(const std::string& path, std::string& bytes) {
    std::FILE* f = std::fopen(platform::ResolvePath(path).c_str(), "rb");
    if (!f) return false;
    bytes.clear();
    char chunk[1 << 16];
    // The size serves only to reserve memory. The loop below reads until nothing more comes, so a
    // file whose size cannot be found is still read.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size > 0) bytes.reserve(static_cast<size_t>(size));
        std::fseek(f, 0, SEEK_SET);
    }
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Records whose data is free text. A comma there is punctuation and must not count as a decimal
// comma, nor be replaced.
bool IsTextRecord(std::string_view code) {
    const std::string_view c = Trimmed(code);
    return c == "4" || c == "13" || c == "15" || c == "18" || c == "99";
}

bool HasDecimalCommas(std::string_view bytes) {
    LineCursor lines(bytes);
    Line code, data;
    while (lines.Next(code) && lines.Next(data))
        if (data.text.find(',') != std::string_view::npos && !IsTextRecord(code.text)) return true;
    return false;
}

std::string Double(double v) { return platform::NumberForm(v); }
std::string Single(float v) { return platform::NumberForm(v, 7); }

// A regenerated data line: each value in its shortest form, one blank between them.
void AppendValues(std::string& out, const std::vector<std::string>& texts) {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) joined += "_";
        // An empty text becomes 0, since a gap would move each later value one place forward.
        joined += texts[i].empty() ? "0" : texts[i];
    }
    out += FormRecordData(joined);
}

// Value k lands in element k - 1, which is why the callers below replace t[3] to change value 4.
std::vector<std::string> ValueTexts(const ValueBuffer& v, int count) {
    std::vector<std::string> t;
    t.reserve(static_cast<size_t>(count));
    for (int k = 1; k <= count; ++k) t.push_back(Double(v[static_cast<size_t>(k)]));
    return t;
}

// A move's data line as written, with `count` values of which the last is the feed that
// becomes the current feed unless it is 0. A line that already holds exactly these values in
// their shortest form is copied as it is: the common case, and the same bytes either way.
void AppendMove(std::string& out, std::string_view data, ValueBuffer& v, int count, const std::string& feedText,
                double feed) {
    const int held = ParseInto(data, v);
    // A feed of 0 in the line is kept as 0. Because v carries over from move to move, a line too
    // short to hold a feed goes by the one left there before.
    const double oldFeed = v[static_cast<size_t>(count)];
    if (oldFeed != 0) v[static_cast<size_t>(count)] = feed;
    if (held == count && data.find("  ") == std::string_view::npos && !data.empty() && data.front() != ' ') {
        bool same = true;
        size_t at = 0;
        for (int k = 1; k <= count && same; ++k) {
            const size_t end = std::min(data.find(' ', at), data.size());
            const std::string_view token = data.substr(at, end - at);
            // With 5 values and the feed text "12", the line "1 2 0 0 12" is copied as it stands,
            // while "1 2 0 0 10" is rebuilt with 12 at the end.
            same = IsShortestForm(token) && (k < count || oldFeed == 0 || token == feedText);
            // This cannot run past the text before the last token: held == count was tested above,
            // so a blank follows each earlier one.
            at = end + 1;
        }
        if (same) {
            out.append(data);
            return;
        }
    }
    AppendValues(out, ValueTexts(v, count));
}

}  // namespace

// No separator is added, so workFolder has to end with one. KillPaths looks for the same name
// pattern; change both together.
std::string OperationFilePath(const std::string& workFolder, int n) {
    return workFolder + "$PATH" + std::to_string(n) + ".pst";
}

int CountOperationEnds(const std::string& bytes) {
    LineCursor lines(bytes);
    Line code, data;
    int n = 0;
    while (lines.Next(code)) {
        // Code and data lines are taken in turn, so a data line that happens to read "12" is not
        // counted.
        if (RightTrimmed(code.text) == "12") ++n;
        if (!lines.Next(data)) break;
    }
    return n;
}

std::string RepairDecimalCommas(const std::string& bytes) {
    LineCursor lines(bytes);
    std::string out;
    out.reserve(bytes.size());
    Line code, data;
    while (lines.Next(code)) {
        out.append(code.text).append(code.end);
        if (!lines.Next(data)) break;
        // Remembers where this data begins, so that commas are replaced in it alone. One character
        // takes the place of one, and codes and line ends are copied unchanged.
        const size_t at = out.size();
        out.append(data.text);
        if (!IsTextRecord(code.text))
            for (size_t i = at; i < out.size(); ++i)
                if (out[i] == ',') out[i] = '.';
        out.append(data.end);
    }
    return out;
}

// Whatever can refuse the split comes before KillPaths, so the operation files of an earlier split
// survive a missing file, too many operations or a failed repair.
SplitResult SplitToolpath(const std::string& path, const std::string& workFolder, ArrangerState& a) {
    SplitResult r;
    std::string bytes;
    if (!ReadWhole(path, bytes)) {
        r.Outcome = SplitOutcome::Missing;
        return r;
    }
    if (bytes.empty()) return r;
    if (CountOperationEnds(bytes) > MostOperationsSplit) {
        r.Outcome = SplitOutcome::TooManyOperations;
        return r;
    }
    if (HasDecimalCommas(bytes)) {
        bytes = RepairDecimalCommas(bytes);
        std::string error;
        // The repaired text is written back to the toolpath itself before the split, so the
        // toolpath and its operation files agree.
        if (!platform::WriteFileAtomically(platform::ResolvePath(path), bytes, &error)) {
            r.Outcome = SplitOutcome::Failed;
            r.Error = error;
            return r;
        }
        r.Repaired = true;
    }
    // A toolpath with fewer operations than the last one would otherwise leave the higher numbered
    // files behind.
    KillPaths(workFolder);
    a.ProgramNumber.clear();
    ValueBuffer v{};
    std::string comment;
    int n = 1, ends = 0;
    // Each operation file is a run of whole lines of the toolpath, written as it stands.
    size_t fileStart = 0;
    // Writes the bytes from fileStart up to stop. The first error is kept and the work goes on;
    // fileStart moves on even then, so the later files still begin in the right place. Outcome
    // becomes Split all the same, so the caller has to look at Error too.
    auto flush = [&](int number, size_t stop) {
        platform::AtomicFileWriter w;
        if ((!w.Open(OperationFilePath(workFolder, number)) || !w.Write(bytes.data() + fileStart, stop - fileStart) ||
             !w.Commit(platform::FileDurability::Scratch)) &&
            r.Error.empty())
            r.Error = w.Error();
        fileStart = stop;
    };
    LineCursor lines(bytes);
    Line code, data, next;
    bool pending = lines.Next(code);
    while (pending) {
        if (!lines.Next(data)) break;
        // Reads one code line ahead, because a record 12 must know what follows it before the file
        // can be cut.
        pending = lines.Next(next);
        const std::string_view c = RightTrimmed(code.text);
        if (c == "15") {
            // An empty comment leaves the previous one in force, also for the operations after it.
            if (!data.text.empty()) comment = std::string(data.text);
        } else if (c == "11" && n < MostOperationFiles) {
            ParseInto(data.text, v);
            a.CurrentToolNumber = v[6] - 4;
            a.OperationTable[static_cast<size_t>(n - 1)].OperationFile = OperationFilePath(workFolder, n);
        } else if (c == "12") {
            ++ends;
            if (n < MostOperationFiles) {
                ParseInto(data.text, v);
                OperationEntry& e = a.OperationTable[static_cast<size_t>(n - 1)];
                // An operation without a record 11 still has its own file.
                e.OperationFile = OperationFilePath(workFolder, n);
                e.Coolant = v[10] != 0 ? -1 : 0;
                e.Offset = static_cast<float>(v[4]);
                e.Feedrate = static_cast<float>(v[9]);
                e.RegisterNo = static_cast<float>(v[8]);
                e.Comment = comment;
                e.HomeX = v[14];
                e.HomeY = v[15];
                e.HomeZ = 0;
                // The program number comes from the first record 12 that gives one; the version
                // below is taken from each in turn, so the last stays.
                if (a.ProgramNumber.empty()) a.ProgramNumber = platform::Trim(platform::StrNumber(v[1]));
                a.Version = static_cast<float>(v[19]);
                // A record 12 closes the file only when a comment record follows, and the cut
                // falls just before that comment, which so opens the next file. Without one, the
                // following records stay in the same file and a later record 12 fills the same
                // table entry again.
                if (pending && RightTrimmed(next.text) == "15") {
                    flush(n, static_cast<size_t>(next.text.data() - bytes.data()));
                    ++n;
                }
            }
        }
        code = next;
    }
    // The last file takes all that remains, even a code line without data, so the files joined in
    // order give the toolpath byte for byte.
    flush(n, bytes.size());
    a.FileCount = n;
    // Without any record 12 there are no operations to arrange, although file 1 has been written.
    a.OperationCount = ends == 0 ? 0 : n;
    r.Outcome = SplitOutcome::Split;
    return r;
}

RewriteResult RewriteToolpath(const std::string& target, ArrangerState& a) {
    RewriteResult r;
    // Every operation file first, so that a missing one leaves the toolpath as it was.
    std::vector<std::string> contents(static_cast<size_t>(std::max(a.OperationCount, 0)));
    size_t total = 0;
    for (int k = 0; k < a.OperationCount; ++k) {
        const std::string& f = a.OperationTable[static_cast<size_t>(k)].OperationFile;
        if (f.empty() || !ReadWhole(f, contents[static_cast<size_t>(k)])) {
            r.Error = Msg(ToldrawText::CouldNotFindExpectedPath) + " (" + f + ")";
            return r;
        }
        total += contents[static_cast<size_t>(k)].size();
    }
    if (a.OperationCount == 0) {
        const std::string resolved = platform::ResolvePath(target);
        // An empty table means no toolpath: the target is removed, and one that is already gone
        // counts as deleted.
        r.Deleted = !platform::FileExists(resolved) || platform::RemoveFile(resolved);
        if (!r.Deleted) r.Error = "Cannot delete " + target;
        return r;
    }
    std::string out;
    out.reserve(total + total / 8);
    // The feed for moves is taken over at each record 10, 12 or 14 and stays in force across
    // operations until the next one.
    double feed = 0;
    std::string feedText = Double(feed);
    bool holeWritten = false;
    const double programNumber = platform::Val(a.ProgramNumber);
    for (int k = 0; k < a.OperationCount; ++k) {
        const OperationEntry& e = a.OperationTable[static_cast<size_t>(k)];
        LineCursor lines(contents[static_cast<size_t>(k)]);
        ValueBuffer v{};
        bool keepComment = false, droppedFiller = false;
        Line codeLine, dataLine;
        while (lines.Next(codeLine)) {
            const bool hasData = lines.Next(dataLine);
            std::string_view code = RightTrimmed(codeLine.text);
            const std::string_view data = hasData ? dataLine.text : std::string_view();
            const std::string_view dataEnd = hasData ? dataLine.end : std::string_view(ToolpathLineEnd);
            const std::string_view codeEnd = codeLine.end.empty() ? std::string_view(ToolpathLineEnd) : codeLine.end;
            const bool filler = code == "70" || code == "71" || code == "72";
            // Once a hole record has been written, the first filler of a run is dropped and the
            // one right after it stays. A run of 70, 71, 72 thus leaves 71. The flag holeWritten
            // is not cleared between operations, whereas droppedFiller is.
            if (filler && holeWritten && !droppedFiller) {
                droppedFiller = true;
                keepComment = true;
                continue;
            }
            droppedFiller = false;
            if (code == "14" && k == 0) code = "10";
            if (k > 0 && (code == "10" || code == "14")) {
                // The code depends on the order in the table: 14 when the offset equals that of
                // the operation before, 10 when it differs. Offsets 3, 3, 5 give 10, 14, 10, the
                // first operation being settled above.
                const bool same = e.Offset == a.OperationTable[static_cast<size_t>(k - 1)].Offset;
                code = same ? "14" : "10";
            }
            out.append(code).append(codeEnd);
            if (code == "0" || code == "1" || code == "2" || code == "3") {
                AppendMove(out, data, v, (code == "0" || code == "1") ? 5 : 8, feedText, feed);
            } else if (code == "15") {
                // The table's comment replaces the one in the file, except after one of the
                // records below that set keepComment; from there to the next record 10, 12 or 14
                // comments stay as written.
                out.append(keepComment ? data : std::string_view(e.Comment));
            } else if (code == "30" || code == "31" || code == "60" || code == "61" || code == "62" || filler) {
                keepComment = true;
                if (code == "31") {
                    ParseInto(data, v);
                    std::vector<std::string> t = ValueTexts(v, 5);
                    t[4] = Single(e.Feedrate);
                    AppendValues(out, t);
                } else {
                    out.append(data);
                }
            } else if (code == "81") {
                ParseInto(data, v);
                std::vector<std::string> t = ValueTexts(v, 12);
                t[5] = Single(e.Feedrate);
                AppendValues(out, t);
                holeWritten = true;
            } else if (code == "5") {
                ParseInto(data, v);
                std::vector<std::string> t = ValueTexts(v, 5);
                t[2] = Double(e.HomeX);
                t[3] = Double(e.HomeY);
                t[4] = "0";
                AppendValues(out, t);
            } else if (code == "10" || code == "12" || code == "14") {
                ParseInto(data, v);
                feed = e.Feedrate;
                feedText = Double(feed);
                a.CurrentToolNumber = e.Offset;
                std::vector<std::string> t = ValueTexts(v, 18);
                t[0] = Double(programNumber);
                t[3] = Single(e.Offset);
                t[7] = Single(e.RegisterNo);
                t[8] = Single(e.Feedrate);
                // The table holds coolant as -1 or 0, the record as 1 or 0.
                t[9] = std::to_string(std::abs(e.Coolant));
                t[13] = Double(e.HomeX);
                t[14] = Double(e.HomeY);
                t[15] = "0";
                t[17] = Single(e.Feedrate);
                AppendValues(out, t);
                // The version follows the 18 values as value 19, the place where SplitToolpath
                // reads it.
                if (code == "12") out += " " + Single(a.Version) + "#";
                keepComment = false;
            } else {
                out.append(data);
            }
            out.append(dataEnd);
        }
    }
    platform::AtomicFileWriter w;
    if (!w.Open(platform::ResolvePath(target)) || !w.Write(out) || !w.Commit()) {
        r.Error = w.Error();
        return r;
    }
    r.Written = true;
    return r;
}

void KillPaths(const std::string& workFolder) {
    for (const std::string& name : platform::ListFiles(workFolder, "$PATH*.pst")) platform::RemoveFile(workFolder + name);
}

}  // namespace draw
