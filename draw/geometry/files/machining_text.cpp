/*
 * Sets text as drawing elements by reading one glyph file per character at a moving pen. A request
 * is split into font and text, the font becomes a folder, and the characters are placed from the
 * current element's position, or from the origin when the text is to be bent. The slot range,
 * position and width noted for a character let a second pass turn it and move it onto the circle,
 * so bending needs the finished line and its total length. Documents use the same placing step
 * line by line, without bending. Height, spacing, chain and arc settings come from the shared
 * DrawingFiles.
 */
#include "draw/geometry/files/machining_text.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/arc_angles.h"
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/geometry_reader.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/text8.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace draw {

namespace {

// The slots First..Last one character filled, with the pen position and width it was set at. Last
// is First - 1 when the character added no elements, and the bending pass skips such a record.
struct CharacterRecord {
    int32_t First = 0, Last = 0;
    double Width = 0, Left = 0, Base = 0;
};
constexpr size_t CharacterRecordRoom = 1000;

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void Rotate(double& x, double& y, double cx, double cy, double degrees) {
    const double a = degrees * Pi / 180, c = std::cos(a), s = std::sin(a);
    // Both offsets are taken before x is overwritten, because the new y needs the old x as well.
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * c - dy * s;
    y = cy + dx * s + dy * c;
}

// Turns the slots first..last about (cx, cy), then moves them by (sx, sy).
void TurnAndShift(Drawing& d, int32_t first, int32_t last, double cx, double cy, double degrees, double sx, double sy) {
    for (int32_t j = first; j <= last; ++j) {
        ElementRecord& r = d.Elements[j];
        auto& v = r.V;
        switch (r.Type()) {
        case TypePoint:
            Rotate(v[1], v[2], cx, cy, degrees);
            v[1] += sx; v[2] += sy;
            break;
        case TypeLine: case TypeThickLine: case TypeHatchLine:
            Rotate(v[1], v[2], cx, cy, degrees);
            Rotate(v[4], v[5], cx, cy, degrees);
            v[1] += sx; v[2] += sy; v[4] += sx; v[5] += sy;
            break;
        case TypeArc:
            Rotate(v[1], v[2], cx, cy, degrees);
            v[1] += sx; v[2] += sy;
            // Turning the centre alone would leave the arc's opening facing the old way, so its
            // start and end angles, in degrees, turn by the same amount.
            v[5] += degrees;
            v[6] += degrees;
            NormaliseAngles(v[5], v[6]);
            break;
        default: break;
        }
    }
}

void ReportMissing(Drawing& d, const std::string& name) {
    const std::string text = Msg(ToldrawText::FileBracket) + platform::PathInText(name) + Msg(ToldrawText::NotFound);
    d.Host->ShowStatus(text);
    ShowBox(d, text, Msg(ToldrawText::Error437), platform::MsgIcon::Information);
}

// The glyph files of one font, found and read once for the text being set: a text names
// the same few glyphs again and again, and finding a file by a case-blind name reads the
// folder each time. A text set later sees the files as they are by then.
class GlyphFiles {
public:
    explicit GlyphFiles(std::string folder) : folder_(std::move(folder)) {}

    // The bytes of the glyph's file (its name without ".tlm"), or null when there is none or
    // it cannot be read.
    const std::string* Find(const std::string& glyph) {
        if (!listed_) {
            // Set before the listing, so a folder without glyph files is not listed again for the
            // next character.
            listed_ = true;
            for (const std::string& name : platform::ListFiles(folder_, "*.tlm")) names_[Upper(name)].push_back(name);
        }
        // A fresh entry starts as not found and stays so when the file is missing or unreadable,
        // so a repeated miss costs no second read. The pointer returned below stays valid during
        // later calls, since a std::map does not move its entries.
        auto [it, fresh] = read_.try_emplace(glyph);
        Glyph& g = it->second;
        if (fresh) {
            const auto named = names_.find(Upper(glyph) + ".TLM");
            if (named != names_.end()) {
                // The name as written wins over other spellings of it.
                const std::vector<std::string>& spellings = named->second;
                const auto exact = std::find(spellings.begin(), spellings.end(), glyph + ".tlm");
                g.found = platform::ReadFileBytes(folder_ + (exact != spellings.end() ? *exact : spellings.front()), g.bytes);
            }
        }
        return g.found ? &g.bytes : nullptr;
    }

private:
    struct Glyph {
        bool found = false;
        std::string bytes;
    };
    std::string folder_;
    bool listed_ = false;
    std::map<std::string, std::vector<std::string>> names_;  // upper-case name to the names
    std::map<std::string, Glyph> read_;
};

// Places one line of text from the pen; returns the characters placed.
void SetText(Drawing& d, DrawingFiles& f, GlyphFiles& font, const std::string& text, double& x, double y,
             int16_t group, std::vector<CharacterRecord>& records) {
    double lastWidth = 0;
    for (char c : text) {
        if (d.Command.AbortFlag) return;
        CharacterRecord rec;
        rec.First = d.LastElementIndex + 1;
        rec.Left = x;
        rec.Base = y;
        const std::string glyph = GlyphName(c);
        if (!glyph.empty()) {
            // A lower-case letter first tries its own file and falls back to the capital: 'a'
            // looks for "LA", then "A". Only when both fail is "A" reported as missing.
            const std::string* bytes = c >= 'a' && c <= 'z' ? font.Find("L" + glyph) : nullptr;
            if (bytes == nullptr) bytes = font.Find(glyph);
            if (bytes != nullptr) {
                d.DrawingModified = -1;
                FontPen pen;
                pen.X = x;
                pen.Y = y;
                pen.Height = f.MachiningTextHeight;
                pen.Group = group;
                ReadGeometryRecords(d, f, *bytes, &pen, nullptr);
                // The glyph's width is a fraction of the text height: 0.6 at height 5 gives 3, and
                // with a spacing of 1 the next character starts 4 further on. A negative width
                // counts as 0.
                lastWidth = std::max(0.0, pen.Width) * f.MachiningTextHeight;
            } else {
                ReportMissing(d, glyph);
            }
        }
        rec.Last = d.LastElementIndex;
        // A blank or a missing glyph leaves lastWidth alone, so it takes the width of the glyph
        // before it. At the start of a line it is 0 and only the spacing is added.
        rec.Width = lastWidth;
        if (records.size() < CharacterRecordRoom) records.push_back(rec);
        x += f.MachiningTextSpacing + lastWidth;
    }
}

}  // namespace

std::string GlyphName(char c) {
    switch (c) {
    case ' ': return "";
    case ',': return "comma";
    case ';': return "semicoln";
    case '?': return "question";
    case '"': return "squotes";
    case ':': return "colon";
    case '.': return "period";
    case '\'': return "quote";
    case '&': return "and";
    case '!': return "excl";
    case '+': return "plus";
    case '-': return "minus";
    case '/': return "divide";
    case '*': return "times";
    case '=': return "equal";
    default: break;
    }
    // Only letters and digits name glyph files; anything else could reach outside the font.
    if (std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128)
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    // Treated by SetText like a blank: no file is looked up, nothing is reported, and the pen
    // still moves on.
    return "";
}

std::string FontFolder(const DrawingFiles& f, const std::string& font) {
    // A font is a single folder name; refusing separators and dots keeps names such as "..\x" from
    // leading out of the two roots.
    if (font.empty() || font.find_first_of("/\\.") != std::string::npos) return "";
    const std::string roots[] = {f.ProgramFolder, platform::WithTrailingSeparator(f.ProgramFolder) + "Fonts/"};
    for (const std::string& root : roots) {
        const std::string folder = platform::ResolvePath(platform::WithTrailingSeparator(root) + font);
        if (platform::FolderExists(folder)) return platform::WithTrailingSeparator(folder);
    }
    return "";
}

void LoadMachiningText(Drawing& d, DrawingFiles& f, const std::string& path) {
    // Upper keeps the length, so the position found in the copy also fits path.
    // "FONT:Block\Hello.tlm" gives the font "Block" and the text "Hello"; only the first backslash
    // splits, later ones belong to the text.
    const size_t at = Upper(path).find("FONT:");
    const std::string request = path.substr(at + 5);
    const size_t slash = request.find('\\');
    if (slash == std::string::npos) {
        d.Host->ShowStatus(Msg(ToldrawText::BadFilename));
        d.Host->ErrorBeep();
        ShowBox(d, Msg(ToldrawText::BadFilename), Msg(ToldrawText::Error437), platform::MsgIcon::Critical);
        return;
    }
    const std::string font = request.substr(0, slash);
    const std::string folder = FontFolder(f, font);
    if (folder.empty()) {
        d.Host->ShowStatus(Msg(ToldrawText::ChainNotFound));
        d.Host->ErrorBeep();
        ShowBox(d, Msg(ToldrawText::ChainNotFound) + "! [" + platform::PathInText(f.ProgramFolder + font) + "\\]",
                Msg(ToldrawText::Error437), platform::MsgIcon::Critical);
        return;
    }
    std::string text = request.substr(slash + 1);
    if (text.size() >= 4 && Upper(text.substr(text.size() - 4)) == ".TLM") text.erase(text.size() - 4);
    if (text.empty()) return;

    const bool bent = f.ArcTextMode != 0;
    // Bent text is laid out along the x axis from 0, so that x at the end is its length plus one
    // spacing.
    double x = bent ? 0 : d.CurrentElement.V[1];
    const double y = bent ? 0 : d.CurrentElement.V[2];
    int16_t group = static_cast<int16_t>(-f.CurrentChain);
    if (f.TextAsGroup && f.Numbers) {
        // A new chain number of 0 means none was given; the text then stays in the current chain.
        // The elements carry the chain number negated as their group.
        const int16_t n = f.Numbers->NewChain();
        if (n != 0) {
            f.CurrentChain = n;
            group = static_cast<int16_t>(-n);
            d.Host->EnableMenu("mnuMWindowToFileChain", true);
            d.Host->EnableMenu("mnuDHatch", true);
        }
    }
    std::vector<CharacterRecord> records;
    GlyphFiles glyphs(folder);
    SetText(d, f, glyphs, text, x, y, group, records);
    if (!bent || d.Command.AbortFlag) return;

    const double h = f.MachiningTextHeight;
    // In mode -1 the letters' tops point to the centre, so the base line moves out by one height
    // and the tops come to lie on the radius asked for. Subtracting o again measures the advance
    // along that asked radius.
    const double o = f.ArcTextMode == -1 ? h : 0;
    if (f.ArcTextMode == -1) f.ArcTextRadius += h;
    const double R = f.ArcTextRadius;
    const double round = 2 * Pi * (R - o);
    if (round == 0) return;
    // The angle of the text's start, chosen so that its middle falls at 90 degrees in mode 1 and
    // at -90 in mode -1. The spacing after the last character is taken off first, or the text
    // would sit off centre.
    const double half = ((x - f.MachiningTextSpacing) / 2 / round * 360 + 90) * f.ArcTextMode;
    const double cx = d.Pick.NearX, cy = d.Pick.NearY;
    for (const CharacterRecord& c : records) {
        if (c.Last < c.First) continue;
        const double fx = c.Left + c.Width / 2, fy = c.Base;
        // Brings the middle of the character's base to the origin, turned a quarter so that the
        // turn by theta below leaves it upright at the middle of the text.
        TurnAndShift(d, c.First, c.Last, fx, fy, f.ArcTextMode * -90.0, -fx, -fy);
        // With a circumference of 360 and a text 40 long in mode 1, half is 110: a character
        // centred at 5 goes to 105 degrees and is tilted by 15, one centred at 35 goes to 75 and
        // is tilted by -15.
        const double theta = half - fx / round * 360 * f.ArcTextMode;
        const double t = theta * Pi / 180;
        TurnAndShift(d, c.First, c.Last, 0, 0, theta, cx + std::cos(t) * R, cy + std::sin(t) * R);
    }
}

void LoadDocument(Drawing& d, DrawingFiles& f, const std::string& path) {
    std::string bytes;
    if (!platform::ReadFileBytes(platform::ResolvePath(path), bytes)) return;
    const std::string folder = FontFolder(f, "text");
    if (folder.empty()) {
        d.Host->ShowStatus(Msg(ToldrawText::ChainNotFound));
        d.Host->ErrorBeep();
        return;
    }
    const double startX = d.CurrentElement.V[1];
    // The first base line lies one height below the current point, and lines are 1.5 heights
    // apart: from y 100 at height 10 they stand at 90, 75 and 60. An empty line moves down as
    // well.
    double y = d.CurrentElement.V[2] - f.MachiningTextHeight;
    LineReader lines(bytes);
    std::string_view line;
    std::vector<CharacterRecord> records;
    GlyphFiles glyphs(folder);
    while (lines.Next(line) && !d.Command.AbortFlag) {
        double x = startX;
        SetText(d, f, glyphs, std::string(line), x, y, static_cast<int16_t>(-f.CurrentChain), records);
        y -= 1.5 * f.MachiningTextHeight;
    }
}

}  // namespace draw
