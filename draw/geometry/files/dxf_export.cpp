/*
 * Writes the drawing's visible points, lines and arcs as a text DXF file. ExportDxf settles the
 * path, the overwrite question and write access first, then gathers the whole text in memory and
 * hands it over in one call. The optional header from LoadDxfHeader defines the dashed line types,
 * with lengths that depend on the current zoom. DXF is a sequence of code and value lines, so each
 * piece of output must leave that pairing intact for the next.
 */
#include "draw/geometry/files/dxf_export.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/geometry_records.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <cmath>
#include <cstdio>

namespace draw {

namespace {

// A dash length given in screen pixels, in drawing units at the zoom of the moment.
std::string DashLength(double pixels, double viewScale) {
    // A zoom of zero cannot be divided by, so the pixel length is then used as it is.
    const double v = viewScale != 0 ? pixels / viewScale : pixels;
    if (v == 0 || !std::isfinite(v)) return "  0";
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
    // Keeps 15 significant digits: 12.7 has magnitude 1 and gets 13 decimals. The cap of 300
    // decimals keeps tiny values within buf, which also has room for the largest double without
    // decimals.
    const int decimals = std::max(0, 14 - magnitude);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", std::min(decimals, 300), v);
    std::string s = buf;
    // Zeros are stripped only behind a decimal point; otherwise a whole number ending in zeros
    // would shrink.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return "  " + s;
}

// The DXF colour number of the drawing colour (black on white, white on black).
constexpr int16_t BlackColourNumber = 7;

std::string Coordinate(double v) { return RemoveBlanks(platform::FormatPicture("#####0.0########", v)); }

}  // namespace

DxfHeaderTemplate LoadDxfHeader(double s) {
    auto L = [s](double d) { return DashLength(d, s); };
    const std::string hidden = "_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _";
    const std::string center = "____ _ ____ _ ____ _ ____ _ ____ _ ____ _ __";
    const std::string dots(44, '.');
    return DxfHeaderTemplate{
        "  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC",
        "  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LTYPE", "  70", "  11",
        "  0", "LTYPE", "  2", "HIDDEN", "  70", "  0", "  3", hidden, "  72", "  65", "  73", "  2", "  40", L(12.7),
        "  49", L(6.35), "  49", L(-6.35),
        "  0", "LTYPE", "  2", "CENTER", "  70", "  0", "  3", center, "  72", "  65", "  73", "  4", "  40", L(50.8),
        "  49", L(31.75), "  49", L(-6.25), "  49", L(6.25), "  49", L(-6.25),
        "  0", "LTYPE", "  2", "DOT", "  70", "  0", "  3", dots, "  72", "  65", "  73", "  2", "  40", L(3.125),
        "  49", L(1.5625), "  49", L(-1.5625),
        "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC"};
}

bool ExportDxf(Drawing& d, DrawingFiles& f, const std::string& givenPath) {
    const std::string path = platform::ResolvePath(givenPath);
    const size_t slash = path.find_last_of('/');
    // A slash at position 0 means the root folder, which must be kept as "/" and not cut to an
    // empty name. A path without a slash skips the check.
    if (slash != std::string::npos && !platform::FolderExists(path.substr(0, slash == 0 ? 1 : slash))) {
        ShowBox(d, "Path not found", FileErrorTitle(ErrorPathNotFound), platform::MsgIcon::Critical);
        return false;
    }
    if (platform::FileExists(path)) {
        auto a = ShowBox(d, Msg(ToldrawText::ReplaceFile),
                         Msg(ToldrawText::FileBracket) + platform::PathInText(givenPath) + Msg(ToldrawText::Exists),
                         platform::MsgIcon::Critical, platform::MsgButtons::YesNo);
        // Any answer but yes ends the export with false, just as an error does.
        if (a != platform::MsgAnswer::Yes) return false;
    }
    if (!f.Host->EnsureWritable(path)) {
        ShowBox(d, "Permission denied", FileErrorTitle(ErrorPathFileAccess), platform::MsgIcon::Critical);
        return false;
    }

    std::string out;
    auto line = [&out](const std::string& s) {
        out += s;
        out += "\r\n";
    };
    // Without the header the file starts directly at the entities section.
    if (!f.SuppressHeader)
        for (const std::string& s : LoadDxfHeader(d.ViewScale)) line(s);
    // The closing "  0" is the code for whatever comes next, the first entity's name or ENDSEC in
    // an empty drawing.
    for (const char* s : {"  0", "SECTION", "  2", "ENTITIES", "  0"}) line(s);

    bool hiddenSkipped = false;
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex && d.Elements.Holds(j); ++j) {
        const ElementRecord& r = d.Elements[j];
        const int32_t k = j - CandidateSlotLast;
        // Progress appears on every 17th element only: k = 8 shows 17, k = 25 shows 34.
        if (k >= 8 && (k - 8) % 17 == 0)
            d.Host->ShowStatusQuiet(Msg(ToldrawText::ProcessingData784) + GeoNumber(17.0 * ((k - 8) / 17 + 1)));
        const int16_t type = r.Type();
        // A layer number beyond the table takes its visibility from layer 0, but the entity still
        // carries its own number.
        const LayerData& layer = d.Layers[static_cast<size_t>(r.Layer() < LayerCount ? r.Layer() : 0)];
        if (type < 0) continue;
        if (!layer.Visible) {
            // Only layers marked as used raise the notice after saving.
            if (layer.Used) hiddenSkipped = true;
            continue;
        }
        const auto& v = r.V;
        // Codes 10, 20 and 30 take the first three values, which are the point itself, the start
        // of a line or the centre of an arc.
        auto common = [&](const char* kind) {
            line(kind);
            line("  8");
            line(std::to_string(r.Layer()));
            line(" 62");
            if (r.Colour == 0) {
                // Colour 0 is black here but "by block" to a DXF reader: the colour readers
                // draw black on a light sheet, and black itself for those that read true colours.
                line("   " + GeoNumber(BlackColourNumber));
                line("420");
                line("0");
            } else {
                line("   " + GeoNumber(r.Colour));
            }
            line(" 10");
            line(Coordinate(v[1]));
            line(" 20");
            line(Coordinate(v[2]));
            line(" 30");
            line(Coordinate(v[3]));
        };
        if (type == TypePoint) {
            common("POINT");
        } else if (type == TypeLine) {
            common("LINE");
            line(" 11"); line(Coordinate(v[4]));
            line(" 21"); line(Coordinate(v[5]));
            line(" 31"); line(Coordinate(v[6]));
        } else if (type == TypeArc && v[5] == 0 && v[6] == 360) {
            // Compared exactly, so a full turn that starts at another angle goes out as an ARC.
            common("CIRCLE");
            line(" 40"); line(Coordinate(v[4]));
        } else if (type == TypeArc) {
            common("ARC");
            line(" 40"); line(Coordinate(v[4]));
            line(" 50"); line(Coordinate(v[5]));
            line(" 51"); line(Coordinate(v[6]));
        } else {
            // Other types write nothing at all, not even the "  0" below, which would leave a code
            // without its value.
            continue;
        }
        // Supplies the code in front of the next entity's name or of ENDSEC.
        line("  0");
    }
    line("ENDSEC");
    line("  0");
    line("EOF");

    std::string error;
    if (!platform::WriteFileAtomically(path, out, &error)) {
        ShowBox(d, error.empty() ? std::string("Path/File access error") : error, FileErrorTitle(ErrorPathFileAccess),
                platform::MsgIcon::Critical);
        return false;
    }
    d.Command.PromptText = Msg(ToldrawText::SaveOf) + platform::PathInText(givenPath) + Msg(ToldrawText::Completed);
    d.Host->ShowStatus(d.Command.PromptText);
    // Shown only once the file is written, as the export still counts as successful.
    if (hiddenSkipped)
        ShowBox(d, Msg(ToldrawText::InvisibleLayersNOTSaved), Msg(ToldrawText::Information),
                platform::MsgIcon::Information);
    return true;
}

}  // namespace draw
