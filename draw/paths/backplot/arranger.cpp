#include "draw/paths/backplot/arranger.h"

#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/toolpath/toolpath_format.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <cmath>
#include <fstream>
#include <sstream>

namespace draw {

namespace {

constexpr int SplitValues = 19;

// The form-level value buffer: values a line does not hold keep their earlier contents.
using ValueBuffer = std::array<double, SplitValues + 1>;

void ParseInto(std::string_view line, ValueBuffer& v) {
    std::string s = " ";
    for (char c : line) {
        if (c == ' ' && !s.empty() && s.back() == ' ') continue;
        s += c;
    }
    size_t at = 0;
    for (int k = 1; k <= SplitValues; ++k) {
        at = s.find(' ', at);
        if (at == std::string::npos) return;
        ++at;
        const size_t end = std::min(s.find(' ', at), s.size());
        v[static_cast<size_t>(k)] = platform::Val(s.substr(at, end - at));
    }
}

// Splits bytes into lines without their line ends (CR LF or LF); the line ends are kept
// beside each line so that copied lines stay byte for byte. The views point into bytes.
struct Line {
    std::string_view text, end;
};

std::vector<Line> Lines(const std::string& bytes) {
    std::vector<Line> out;
    out.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    const std::string_view all(bytes);
    size_t start = 0;
    while (start < all.size()) {
        const size_t nl = all.find('\n', start);
        const size_t stop = nl == std::string_view::npos ? all.size() : nl;
        size_t textEnd = stop;
        if (textEnd > start && all[textEnd - 1] == '\r') --textEnd;
        const size_t next = nl == std::string_view::npos ? all.size() : nl + 1;
        out.push_back({all.substr(start, textEnd - start), all.substr(textEnd, next - textEnd)});
        start = next;
    }
    return out;
}

std::string_view RightTrimmed(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(platform::ResolvePath(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return true;
}

bool IsTextRecord(std::string_view code) {
    const std::string c = platform::Trim(std::string(code));
    return c == "4" || c == "13" || c == "15" || c == "18" || c == "99";
}

bool HasDecimalCommas(const std::string& bytes) {
    const std::vector<Line> lines = Lines(bytes);
    for (size_t i = 0; i + 1 < lines.size(); i += 2)
        if (!IsTextRecord(lines[i].text) && lines[i + 1].text.find(',') != std::string::npos) return true;
    return false;
}

// A regenerated data line: each value in its shortest form, one blank between them.
std::string FormValues(const std::vector<std::string>& texts) {
    std::string joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i) joined += "_";
        joined += texts[i].empty() ? "0" : texts[i];
    }
    return FormRecordData(joined);
}

std::string Double(double v) { return platform::NumberForm(v); }
std::string Single(float v) { return platform::NumberForm(v, 7); }

std::vector<std::string> ValueTexts(const ValueBuffer& v, int count) {
    std::vector<std::string> t;
    for (int k = 1; k <= count; ++k) t.push_back(Double(v[static_cast<size_t>(k)]));
    return t;
}

}  // namespace

std::string OperationFilePath(const std::string& workFolder, int n) {
    return workFolder + "$PATH" + std::to_string(n) + ".pst";
}

int CountOperationEnds(const std::string& bytes) {
    const std::vector<Line> lines = Lines(bytes);
    int n = 0;
    for (size_t i = 0; i < lines.size(); i += 2)
        if (RightTrimmed(lines[i].text) == "12") ++n;
    return n;
}

std::string RepairDecimalCommas(const std::string& bytes) {
    const std::vector<Line> lines = Lines(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string text(lines[i].text);
        if (i % 2 == 1 && !IsTextRecord(lines[i - 1].text))
            for (char& c : text)
                if (c == ',') c = '.';
        out.append(text).append(lines[i].end);
    }
    return out;
}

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
        if (!platform::WriteFileAtomically(platform::ResolvePath(path), bytes, &error)) {
            r.Outcome = SplitOutcome::Failed;
            r.Error = error;
            return r;
        }
        r.Repaired = true;
    }
    KillPaths(workFolder);
    a.ProgramNumber.clear();
    const std::vector<Line> lines = Lines(bytes);
    ValueBuffer v{};
    std::string comment, file;
    int n = 1, ends = 0;
    file.clear();
    std::vector<std::string> files(1);
    auto flush = [&](int number) {
        std::string error;
        if (!platform::WriteFileAtomically(OperationFilePath(workFolder, number), files[static_cast<size_t>(number - 1)],
                                           &error, platform::FileDurability::Scratch) &&
            r.Error.empty())
            r.Error = error;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& code = lines[i];
        files.back().append(code.text).append(code.end);
        if (i + 1 >= lines.size()) break;
        const Line& data = lines[++i];
        files.back().append(data.text).append(data.end);
        const std::string_view c = RightTrimmed(code.text);
        if (c == "15") {
            if (!data.text.empty()) comment = std::string(data.text);
        } else if (c == "11" && n < MostOperationFiles) {
            ParseInto(data.text, v);
            a.CurrentToolNumber = v[6] - 4;
            a.OperationTable[static_cast<size_t>(n - 1)].OperationFile = OperationFilePath(workFolder, n);
        } else if (c == "12" && n < MostOperationFiles) {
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
            if (a.ProgramNumber.empty()) a.ProgramNumber = platform::Trim(platform::StrNumber(v[1]));
            a.Version = static_cast<float>(v[19]);
            ++ends;
            if (i + 1 < lines.size() && RightTrimmed(lines[i + 1].text) == "15") {
                flush(n);
                ++n;
                files.emplace_back();
            }
        } else if (c == "12") {
            ++ends;
        }
    }
    flush(n);
    a.FileCount = n;
    a.OperationCount = ends == 0 ? 0 : n;
    r.Outcome = SplitOutcome::Split;
    return r;
}

RewriteResult RewriteToolpath(const std::string& target, ArrangerState& a) {
    RewriteResult r;
    // Every operation file first, so that a missing one leaves the toolpath as it was.
    std::vector<std::string> contents(static_cast<size_t>(std::max(a.OperationCount, 0)));
    for (int k = 0; k < a.OperationCount; ++k) {
        const std::string& f = a.OperationTable[static_cast<size_t>(k)].OperationFile;
        if (f.empty() || !ReadWhole(f, contents[static_cast<size_t>(k)])) {
            r.Error = Msg(345) + " (" + f + ")";
            return r;
        }
    }
    if (a.OperationCount == 0) {
        const std::string resolved = platform::ResolvePath(target);
        r.Deleted = !platform::FileExists(resolved) || platform::RemoveFile(resolved);
        if (!r.Deleted) r.Error = "Cannot delete " + target;
        return r;
    }
    std::string out;
    double feed = 0;
    bool holeWritten = false;
    const double programNumber = platform::Val(a.ProgramNumber);
    for (int k = 0; k < a.OperationCount; ++k) {
        const OperationEntry& e = a.OperationTable[static_cast<size_t>(k)];
        const std::vector<Line> lines = Lines(contents[static_cast<size_t>(k)]);
        ValueBuffer v{};
        bool keepComment = false, droppedFiller = false;
        for (size_t i = 0; i < lines.size(); i += 2) {
            std::string code(RightTrimmed(lines[i].text));
            const std::string_view data = i + 1 < lines.size() ? lines[i + 1].text : std::string_view();
            const std::string_view dataEnd = i + 1 < lines.size() ? lines[i + 1].end : std::string_view(ToolpathLineEnd);
            const std::string_view codeEnd = lines[i].end.empty() ? std::string_view(ToolpathLineEnd) : lines[i].end;
            const bool filler = code == "70" || code == "71" || code == "72";
            if (filler && holeWritten && !droppedFiller) {
                droppedFiller = true;
                keepComment = true;
                continue;
            }
            droppedFiller = false;
            if (code == "14" && k == 0) code = "10";
            if (k > 0 && (code == "10" || code == "14")) {
                const bool same = e.Offset == a.OperationTable[static_cast<size_t>(k - 1)].Offset;
                code = same ? "14" : "10";
            }
            std::string written(data);
            if (code == "15") {
                if (!keepComment) written = e.Comment;
            } else if (code == "30" || code == "31" || code == "60" || code == "61" || code == "62" || filler) {
                keepComment = true;
                if (code == "31") {
                    ParseInto(data, v);
                    std::vector<std::string> t = ValueTexts(v, 5);
                    t[4] = Single(e.Feedrate);
                    written = FormValues(t);
                }
            } else if (code == "81") {
                ParseInto(data, v);
                std::vector<std::string> t = ValueTexts(v, 12);
                t[5] = Single(e.Feedrate);
                written = FormValues(t);
                holeWritten = true;
            } else if (code == "0" || code == "1" || code == "2" || code == "3") {
                ParseInto(data, v);
                const int count = (code == "0" || code == "1") ? 5 : 8;
                if (v[static_cast<size_t>(count)] != 0) v[static_cast<size_t>(count)] = feed;
                written = FormValues(ValueTexts(v, count));
            } else if (code == "5") {
                ParseInto(data, v);
                std::vector<std::string> t = ValueTexts(v, 5);
                t[2] = Double(e.HomeX);
                t[3] = Double(e.HomeY);
                t[4] = "0";
                written = FormValues(t);
            } else if (code == "10" || code == "12" || code == "14") {
                ParseInto(data, v);
                feed = e.Feedrate;
                a.CurrentToolNumber = e.Offset;
                std::vector<std::string> t = ValueTexts(v, 18);
                t[0] = Double(programNumber);
                t[3] = Single(e.Offset);
                t[7] = Single(e.RegisterNo);
                t[8] = Single(e.Feedrate);
                t[9] = std::to_string(std::abs(e.Coolant));
                t[13] = Double(e.HomeX);
                t[14] = Double(e.HomeY);
                t[15] = "0";
                t[17] = Single(e.Feedrate);
                written = FormValues(t);
                if (code == "12") written += " " + Single(a.Version) + "#";
                keepComment = false;
            }
            out.append(code).append(codeEnd).append(written).append(dataEnd);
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
