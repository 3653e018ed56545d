// Every reader meets damaged copies of the fixtures: bytes changed, lines cut or repeated,
// files truncated. None may crash or hang, and each leaves a table whose slots it filled
// with elements of known types.
#include "draw/geometry/files/chain_blocks.h"
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/iges_import.h"
#include "draw/geometry/files/tests/file_fixtures.h"
#include "platform/testing/bad_number_fields.h"

#include <gtest/gtest.h>

#include <QDir>

#include <random>
#include <string>
#include <vector>

namespace draw {
namespace {

using testing::ReadData;

// Applies one to eight random edits: overwrite a byte, cut the rest off, repeat up to 63 bytes,
// drop up to 15, or insert a number. A cut at position 0 empties the text, and the loop then has
// to stop, because the next position is taken modulo the size.
std::string Damaged(const std::string& good, std::mt19937& random) {
    std::string b = good;
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < edits && !b.empty(); ++i) {
        const size_t at = random() % b.size();
        switch (random() % 5) {
        case 0: b[at] = static_cast<char>(random() % 256); break;
        case 1: b.resize(at); break;
        case 2: b.insert(at, b.substr(at, random() % 64)); break;
        case 3: b.erase(at, random() % 16); break;
        // Mostly inserts "inf", since a draw above about 1.8e8 times 1e300 passes the largest
        // double; a smaller draw such as 1e8 gives a number of 309 digits before the point. Both
        // are values that readers must not take for coordinates.
        default: b.insert(at, std::to_string(static_cast<double>(random()) * 1e300)); break;
        }
    }
    return b;
}

// Checks what later code relies on in a loaded table: a known element type and a layer below
// LayerCount in the filled slots. A file that gave nothing leaves the last index at
// CandidateSlotLast, which passes. The text in what names the input, so a failure can be found
// again.
void ExpectSaneTable(const Drawing& d, const std::string& what) {
    ASSERT_GE(d.LastElementIndex, CandidateSlotLast) << what;
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) {
        const int16_t type = d.Elements[j].Type();
        ASSERT_TRUE(type >= -8 && type <= 8 && type != TypeThickArc) << what << " slot " << j << " type " << type;
        ASSERT_LT(d.Elements[j].Layer(), LayerCount) << what;
    }
}

// One IGES parameter record in its 80 columns.
std::string Padded(std::string text) {
    // The data take columns 1 to 72, and the section letter with its sequence number the last
    // eight. A text longer than 72 characters would be cut here, so test records have to stay
    // shorter.
    text.resize(72, ' ');
    return text + "P      1\r\n";
}

TEST(DamagedFilesTest, ReadersSurviveDamagedFixtures) {
    struct Reader {
        const char* fixture;
        const char* extension;
        // A plain function pointer, so the lambdas below may capture nothing; options are set on
        // the DrawingFiles they are given. The path is passed as a changeable string because the
        // readers take it that way.
        void (*read)(Drawing&, DrawingFiles&, std::string&);
    };
    const Reader readers[] = {
        {"every_record.geo", ".geo", [](Drawing& d, DrawingFiles& f, std::string& p) { LoadGeometryFile(d, f, p); }},
        {"two_chains.chn", ".tlm", [](Drawing& d, DrawingFiles& f, std::string& p) { LoadGeometryFile(d, f, p); }},
        {"block.dxf", ".dxf", [](Drawing& d, DrawingFiles& f, std::string& p) { f.DXFPolyline = true; ImportDxf(d, f, p); }},
        {"bulge.dxf", ".dxf", [](Drawing& d, DrawingFiles& f, std::string& p) { f.DXFPolyline = true; ImportDxf(d, f, p); }},
        {"nested_block.dxf", ".dxf", [](Drawing& d, DrawingFiles& f, std::string& p) { f.DXFPolyline = true; ImportDxf(d, f, p); }},
        {"text_and_unknown.dxf", ".dxf", [](Drawing& d, DrawingFiles& f, std::string& p) { f.DXFText = true; ImportDxf(d, f, p); }},
        {"entities.igs", ".igs", [](Drawing& d, DrawingFiles& f, std::string& p) { ImportIges(d, f, p); }},
    };
    platform::testing::TempFolder tmp;
    platform::testing::ScriptedUiHost ui;
    // A fixed seed gives the same damage on each run. The generator runs on through all fixtures,
    // so adding one or changing the number of rounds changes the damage that the later ones meet.
    std::mt19937 random(20261215);
    for (const Reader& r : readers) {
        const std::string good = ReadData(r.fixture);
        for (int round = 0; round < 150; ++round) {
            const std::string name = std::string("damaged") + r.extension;
            tmp.Write(name, Damaged(good, random));
            // A new drawing for each round, so that what one damaged file left behind can neither
            // hide nor cause a failure in the next.
            Drawing d;
            d.Ui = &ui;
            DrawingFiles f;
            f.WorkFolder = tmp.Path();
            std::string path = tmp.File(name);
            // How the load ended does not matter here, and neither do its messages; returning at
            // all and leaving a sound table is the test.
            r.read(d, f, path);
            ExpectSaneTable(d, std::string(r.fixture) + " round " + std::to_string(round));
            ui.messages.clear();
        }
    }
}

// A value no drawing can hold is neither moved (a point to the origin) nor dropped without a
// word: the element stays out, and the reader counts it in the end report.
TEST(DamagedFilesTest, ValuesBeyondTheLimitAreLeftOutAndCounted) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t kept, ignored;
    };
    // In each file the good point (1,1) comes last, after the elements that must stay out. The DXF
    // has two points, a line, an arc and a circle with one value each beyond the limit, among them
    // a radius of 1e10 and a negative centre, which makes 5 ignored and 1 kept.
    const Case cases[] = {
        {"far.dxf",
         "  0\nSECTION\n  2\nENTITIES\n"
         "  0\nPOINT\n  8\n0\n 10\n1e300\n 20\n5\n  0\nPOINT\n  8\n0\n 10\n7\n 20\n1e12\n"
         "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n2e9\n 21\n0\n"
         "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n1e10\n 50\n0\n 51\n90\n"
         "  0\nCIRCLE\n  8\n0\n 10\n-1e10\n 20\n0\n 40\n5\n"
         "  0\nPOINT\n  8\n0\n 10\n1\n 20\n1\n  0\nENDSEC\n  0\nEOF\n",
         1, 5},
        {"far.igs", Padded("116,1E300,5.,0.;") + Padded("110,0.,0.,0.,7.,1E12,0.;") + Padded("116,1.,1.,0.;"), 1, 2},
        {"far.tlm",
         "POINT    1E+300,  5,  0, 7, 0, 1,  0\r\nLINE     0,  0,  0,  7,  1E+12,  0, 7, 0, 1,  0\r\n"
         "CIRCLE   0,  0,  0,  2E+09,  0,  0, 1, 7, 0, 1\r\nPOINT    1,  1,  0, 7, 0, 1,  0\r\n",
         1, 3},
    };
    platform::testing::TempFolder tmp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::ScriptedUiHost ui;
        Drawing d;
        d.Ui = &ui;
        DrawingFiles f;
        f.WorkFolder = tmp.Path();
        tmp.Write(c.name, c.bytes);
        std::string path = tmp.File(c.name);
        const std::string name = c.name;
        if (name.ends_with(".dxf")) ImportDxf(d, f, path);
        else if (name.ends_with(".igs")) ImportIges(d, f, path);
        else LoadGeometryFile(d, f, path);
        // The kept point must stand in the first drawing slot, although it was last in the file:
        // an element left out may not leave a gap or a half-filled slot behind.
        ASSERT_EQ(d.LastElementIndex, CandidateSlotLast + c.kept);
        EXPECT_EQ(d.Elements[FirstDrawingSlot].Type(), TypePoint);
        EXPECT_EQ(d.Elements[FirstDrawingSlot].V[1], 1);
        // One box for the whole load, with the count in it, and not one for each element.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, std::to_string(c.ignored) +
                                           " Element(s) Ignored: beyond 900000000, the largest coordinate a drawing holds");
        EXPECT_EQ(ui.messages[0].title, "Import Information");
    }
}

// A field that is no number ("nan", "1.2.3", "0x10") is not read as 0 or as its leading
// digits: the element it stands in stays out, and the box of ignored elements counts it. A
// number no double holds counts as one beyond the limit. An empty field still reads as 0.
TEST(DamagedFilesTest, FieldsThatHoldNoNumberAreLeftOutAndCounted) {
    struct Reader {
        const char* name;
        std::string (*bytes)(const std::string& bad);
    };
    // Each holds the point (1,1), a line (5,1)-(bad,1), and a point or arc with a bad field.
    const Reader readers[] = {
        {"bad.dxf", [](const std::string& bad) {
             // The bad text stands once as the line's end and once as the arc's radius, so both a
             // coordinate and a size are tried.
             return "  0\nSECTION\n  2\nENTITIES\n  0\nPOINT\n  8\n0\n 10\n1\n 20\n1\n"
                    "  0\nLINE\n  8\n0\n 10\n5\n 20\n1\n 11\n" + bad + "\n 21\n1\n"
                    "  0\nARC\n  8\n0\n 10\n0\n 20\n0\n 40\n" + bad + "\n 50\n0\n 51\n90\n"
                    "  0\nENDSEC\n  0\nEOF\n";
         }},
        {"bad.igs", [](const std::string& bad) {
             return Padded("116,1.,1.,0.;") + Padded("110,5.,1.,0.," + bad + ",1.,0.;") + Padded("116,2.," + bad + ",0.;");
         }},
        {"bad.tlm", [](const std::string& bad) {
             // The third element here is a text record, with the bad field among the numbers
             // before its semicolon.
             return "POINT    1,  1,  0, 7, 0, 1,  0\r\nLINE     5,  1,  0, " + bad + ",  1,  0, 7, 0, 1,  0\r\n"
                    "TEXT     2,  2,  5,  7,  " + bad + ",  0;Plate\r\n";
         }},
        {"bad.chn", [](const std::string& bad) {
             // The chain layout: the line's end x and the last point's third coordinate are bad.
             // This file is read through the chain sink set up below.
             return "CHAIN 00001\r\nPOINT   1.,1.,0., 7, 0, 1\r\nLINE    1.,1.,0.," + bad + ",1.,0., 7, 0, 1\r\n"
                    "POINT   2.,2.," + bad + ", 7, 0, 1\r\n";
         }},
    };
    platform::testing::TempFolder tmp;
    for (const Reader& r : readers) {
        for (const auto& bad : platform::testing::BadNumberFields) {
            SCOPED_TRACE(std::string(r.name) + " with " + std::string(bad.text));
            platform::testing::ScriptedUiHost ui;
            Drawing d;
            d.Ui = &ui;
            DrawingFiles f;
            f.WorkFolder = tmp.Path();
            // The sink needs a source of chain numbers, and both have to live until the load is
            // done. Only the chain file is given the sink; the other formats are read without it.
            SimpleChainNumbers numbers(99);
            ChainBlockSink sink(f, numbers);
            const std::string name = r.name;
            if (name.ends_with(".chn")) f.Chains = &sink;
            tmp.Write(name, r.bytes(std::string(bad.text)));
            std::string path = tmp.File(name);
            if (name.ends_with(".dxf")) ImportDxf(d, f, path);
            else if (name.ends_with(".igs")) ImportIges(d, f, path);
            else LoadGeometryFile(d, f, path);
            // Only the good point arrives; the other two elements must have been left out and
            // counted in the one box checked below.
            ASSERT_EQ(d.LastElementIndex, CandidateSlotLast + 1);
            EXPECT_EQ(d.Elements[FirstDrawingSlot].Type(), TypePoint);
            EXPECT_EQ(d.Elements[FirstDrawingSlot].V[1], 1);
            EXPECT_EQ(d.Elements[FirstDrawingSlot].V[2], 1);
            ASSERT_EQ(ui.messages.size(), 1u);
            // The box tells two causes apart: a field that is no number at all, and a number too
            // large for a double, which is worded like a coordinate beyond the limit.
            EXPECT_EQ(ui.messages[0].text, "2 Element(s) Ignored" + std::string(bad.beyondRange ? BeyondLimitText : NoNumberText));
            EXPECT_EQ(ui.messages[0].title, "Import Information");
            // Chain 00001 is also written to a block file in the work folder. The bad text must
            // not be passed on there either, or the damage would come back when the block is read.
            if (name.ends_with(".chn")) EXPECT_EQ(tmp.Read("00001.CB$").find(bad.text), std::string::npos);
        }
    }
    // Files leave a value out for 0: an empty field is no damage.
    const std::pair<const char*, std::string> empties[] = {
        {"empty.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n\n 20\n1\n 11\n5\n 21\n1\n  0\nENDSEC\n  0\nEOF\n"},
        {"empty.igs", Padded("110,,1.,0.,5.,1.,0.;")},
        {"empty.tlm", "LINE     ,  1,  0, 5,  1,  0, 7, 0, 1,  0\r\n"},
    };
    for (const auto& [name, bytes] : empties) {
        SCOPED_TRACE(name);
        platform::testing::ScriptedUiHost ui;
        Drawing d;
        d.Ui = &ui;
        DrawingFiles f;
        tmp.Write(name, bytes);
        std::string path = tmp.File(name);
        if (std::string(name).ends_with(".dxf")) ImportDxf(d, f, path);
        else if (std::string(name).ends_with(".igs")) ImportIges(d, f, path);
        else LoadGeometryFile(d, f, path);
        ASSERT_EQ(d.LastElementIndex, CandidateSlotLast + 1);
        // The empty field is the line's start x in all three formats, so it reads as 0, while the
        // end x of 5 shows that the fields after it did not shift.
        EXPECT_EQ(d.Elements[FirstDrawingSlot].V[1], 0);
        EXPECT_EQ(d.Elements[FirstDrawingSlot].V[4], 5);
        EXPECT_TRUE(ui.messages.empty());
    }
}

// What a view or layer record reaches of the window: the canvas, the axes, the view angles
// and the stored layer settings, in the order the reader calls them.
class RecordingFilesHost : public FilesHost {
public:
    // The calls in the order made, as text, so that two loads can be compared as whole lists.
    // Numbers go through std::to_string with six decimals, so smaller differences do not show.
    std::vector<std::string> calls;
    void ShowView(double x, double y, double scale) override { Log("view", x, y, scale); }
    void ShowAxes(bool on) override { calls.push_back(on ? "axes on" : "axes off"); }
    // The angles have only two values; the 0 fills the third place of the shared log line.
    void SetViewAngles(double a, double b) override { Log("angles", a, b, 0); }
    void StoreLayerSetting(const std::string& key, const std::string& value) override { calls.push_back(key + "=" + value); }
    void LayersChanged() override { calls.push_back("layers"); }

private:
    void Log(const char* what, double a, double b, double c) {
        calls.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
};

// The drawing a load leaves: elements, view, current layer and colour, and the layers.
struct LoadedDrawing {
    // Held as text so that one comparison covers a whole group of settings and a failure prints
    // both sides. The current colour is kept with the layers, the current layer with the view.
    std::string elements, view, layers;
    std::vector<std::string> windowCalls, messages;
};

// Loads bytes into a new drawing with its own recording host, so the results differ only by what
// the file said. The file name stays the same for each load, which keeps it from being a cause of
// differences.
LoadedDrawing LoadGeo(platform::testing::TempFolder& tmp, const std::string& bytes) {
    platform::testing::ScriptedUiHost ui;
    RecordingFilesHost host;
    Drawing d;
    d.Ui = &ui;
    DrawingFiles f;
    f.Host = &host;
    tmp.Write("view.geo", bytes);
    std::string path = tmp.File("view.geo");
    LoadGeometryFile(d, f, path);
    LoadedDrawing out;
    auto add = [](std::string& to, double v) { to += std::to_string(v) + " "; };
    for (int32_t i = FirstDrawingSlot; i <= d.LastElementIndex; ++i) {
        const ElementRecord& e = d.Elements[i];
        out.elements += std::to_string(e.Type()) + "/" + std::to_string(e.Colour) + "/" + std::to_string(e.Layer()) + ": ";
        for (int k = 1; k <= 6; ++k) add(out.elements, e.V[static_cast<size_t>(k)]);
    }
    // Covers the extents, both windows, offsets, scales and angles, so a record applied only in
    // part would show up as a difference from the load without it.
    for (const Extents& x : {d.DrawingExtents, f.ViewWindow, f.ZoomWindow})
        for (double v : {x.XMin, x.XMax, x.YMin, x.YMax}) add(out.view, v);
    for (double v : {f.ViewOffsetX, f.ViewOffsetY, d.ViewScale, d.PickRadius, d.ViewAngle1, d.ViewAngle2,
                     f.ThumbnailOffsetX, f.ThumbnailOffsetY, f.ThumbnailScale})
        add(out.view, v);
    out.view += std::to_string(f.AxisVisible) + " layer " + std::to_string(d.CurrentLayer);
    out.layers = "colour " + std::to_string(d.CurrentColour);
    for (const LayerData& l : d.Layers)
        out.layers += " " + std::to_string(l.Visible) + ":" + std::to_string(l.Colour) + ":" + l.Name;
    out.windowCalls = host.calls;
    for (const auto& m : ui.messages) out.messages.push_back(m.text);
    return out;
}

// A view or layer record whose number field holds no number, or one no double holds, is left
// out: the view, the current layer and the layers stay as if the file had no such record, and
// the box of ignored records says so. The elements load as they do beside a whole record,
// in the layout the record names. An empty field reads as 0 and the record is applied.
TEST(DamagedFilesTest, ViewAndLayerRecordsThatHoldNoNumberAreLeftOutAndSaid) {
    const std::string elements = "POINT    1,  1,  0, 3, 1, 1,  0\r\nLINE     5,  1,  0, 9,  1,  0, 5, 2, 1,  0\r\n";
    // The places put the bad field at the start, in the middle and at the end of a record, since a
    // reader that stored values as it went would already have changed something by the time it met
    // a late one.
    const struct {
        const char* record;  // "@" is the field
        const char* said;
    } places[] = {
        {"WINDOW##  @, 100,-5, 50, 10,-20, 2.5, 1 , 0 , 0 ,True, 0", "1 View Record(s) Ignored"},
        {"WINDOW##  0, 100,-5, 50, 10,-20, @, 1 , 0 , 0 ,True, 0", "1 View Record(s) Ignored"},
        {"WINDOW##  0, 100,-5, 50, 10,-20, 2.5, @ , 0 , 0 ,True, 0", "1 View Record(s) Ignored"},
        {"WINDOW##  0, 100,-5, 50, 10,-20, 2.5, 1 , 0 , @ ,True, 0", "1 View Record(s) Ignored"},
        {"WINDOW#  0, 100,-5, 50, @,-20, 2.5, 1 , 0 , 0", "1 View Record(s) Ignored"},  // an older layout
        {"LAYER    1101111111,@,1,2,3,4,5,6,7,8,9,Outline,Holes,,,,,,,,", "1 Layer Record(s) Ignored"},
        {"LAYER    0001111111,7,1,2,3,4,5,6,7,8,@,Outline,Holes,,,,,,,,", "1 Layer Record(s) Ignored"},
    };
    platform::testing::TempFolder tmp;
    // The base for comparison: the same elements with no view or layer record in front. It must
    // raise no message, or the exact message lists below would not hold.
    const LoadedDrawing without = LoadGeo(tmp, elements);
    ASSERT_TRUE(without.messages.empty());
    for (const auto& place : places) {
        auto record = [&](const std::string& field) {
            std::string text = place.record;
            // Only the first "@" is replaced, so a record holds one field under test and the
            // others keep valid values.
            return text.replace(text.find('@'), 1, field) + "\r\n";
        };
        const LoadedDrawing whole = LoadGeo(tmp, record("0") + elements);
        // The same record with the field empty must act exactly as with "0", and without a
        // message.
        const LoadedDrawing empty = LoadGeo(tmp, record("") + elements);
        SCOPED_TRACE(record("@"));
        EXPECT_TRUE(empty.messages.empty());
        EXPECT_EQ(empty.view, whole.view);
        EXPECT_EQ(empty.layers, whole.layers);
        // Makes sure that the record has a visible effect when it is applied. Without this, the
        // later check that a bad record changes nothing would pass even for a record that the
        // reader never applies.
        EXPECT_NE(empty.view + empty.layers, without.view + without.layers);
        for (const auto& bad : platform::testing::BadNumberFields) {
            SCOPED_TRACE(bad.text);
            const LoadedDrawing loaded = LoadGeo(tmp, record(std::string(bad.text)) + elements);
            // Compared with the load beside a whole record, not with the one without it: the
            // record's heading still decides the layout in which the elements are read, even when
            // its values are dropped.
            EXPECT_EQ(loaded.elements, whole.elements);
            EXPECT_EQ(loaded.view, without.view);
            EXPECT_EQ(loaded.layers, without.layers);
            // Comparing only the end state would miss a window that was told of the new view or
            // layers before the record was given up.
            EXPECT_EQ(loaded.windowCalls, without.windowCalls);
            // The wording is the same for text that is no number and for a number that no double
            // holds, unlike the box for elements, which tells them apart.
            EXPECT_EQ(loaded.messages, std::vector<std::string>{place.said + std::string(NoNumberText)});
        }
    }
}

// The fuzzers' corpus, crash inputs included, read the way each fuzz target reads it.
TEST(DamagedFilesTest, FuzzCorpusReadsCleanly) {
    struct Reader {
        const char* corpus;
        const char* extension;
        // options stands for the switch a fuzz target turns on or off; what it means is up to the
        // reader.
        void (*read)(Drawing&, DrawingFiles&, std::string&, bool options);
    };
    const Reader readers[] = {
        {"geometry_reader", ".Geo", [](Drawing& d, DrawingFiles& f, std::string& p, bool options) {
             // Without options the input is loaded as a whole file. With them its bytes go
             // straight to the record reader with a pen, the way a glyph is read, which is a
             // different path through the same code.
             if (!options) {
                 LoadGeometryFile(d, f, p);
                 return;
             }
             std::string bytes;
             platform::ReadFileBytes(p, bytes);
             FontPen pen;
             ReadGeometryRecords(d, f, bytes, &pen, nullptr);
         }},
        {"dxf_import", ".dxf", [](Drawing& d, DrawingFiles& f, std::string& p, bool options) {
             f.DXFPolyline = f.DXFText = f.FlatDXF = options;
             ImportDxf(d, f, p);
         }},
        {"iges_import", ".igs", [](Drawing& d, DrawingFiles& f, std::string& p, bool) { ImportIges(d, f, p); }},
    };
    platform::testing::TempFolder tmp;
    platform::testing::ScriptedUiHost ui;
    for (const Reader& r : readers) {
        const QDir folder(QString(TOLMARA_DIST_DIR "/../fuzz/corpus/") + r.corpus);
        const QStringList inputs = folder.entryList(QDir::Files);
        // A wrong folder lists no files and the loop below would pass without reading anything;
        // this turns that into a failure.
        EXPECT_FALSE(inputs.isEmpty()) << r.corpus;
        for (const QString& input : inputs) {
            std::string bytes;
            ASSERT_TRUE(platform::ReadFileBytes(folder.filePath(input).toStdString(), bytes));
            const std::string name = std::string("input") + r.extension;
            // Copied under a name with the reader's own extension, since corpus files may be named
            // in other ways. Both runs below read this one copy.
            tmp.Write(name, bytes);
            for (bool options : {false, true}) {
                // New for each run, so the second setting does not start from the table the first
                // one filled.
                Drawing d;
                d.Ui = &ui;
                DrawingFiles f;
                f.WorkFolder = tmp.Path();
                std::string path = tmp.File(name);
                r.read(d, f, path, options);
                ExpectSaneTable(d, std::string(r.corpus) + "/" + input.toStdString());
                ui.messages.clear();
            }
        }
    }
}

}  // namespace
}  // namespace draw
