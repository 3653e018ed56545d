#include "draw/geometry/files/geometry_file.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/files/tests/file_fixtures.h"

#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace draw {
namespace {

using testing::DataFile;
using testing::Put;
using testing::ReadData;
using testing::TableText;

// The drawing that every_record.geo holds, with one deleted line in slot 19.
void BuildEveryRecord(Drawing& d, DrawingFiles& f) {
    d.DrawingExtents = Extents{100, 50, 0, -5};
    f.ViewOffsetX = 10;
    f.ViewOffsetY = -20;
    d.ViewScale = 2.5;
    d.CurrentLayer = 1;
    f.AxisVisible = true;
    const int16_t colours[10] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 10; ++i) d.Layers[static_cast<size_t>(i)].Colour = colours[i];
    d.Layers[2].Visible = 0;
    d.Layers[0].Name = "Outline";
    d.Layers[1].Name = "Holes,Slots";
    Put(d, TypePoint, 0, 7, 0, {1, 2, 0});
    Put(d, TypeLine, 1, 3, 0, {0, 0, 0, 10.5, -0.25, 0});
    Put(d, TypeArc, 0, 1, 0, {5, 5, 0, 2.5, 0, 90});
    Put(d, TypeThickLine, 3, 2, 0, {0, 0, 0, 20, 0, 1.5});
    Put(d, TypeLinearDimension, 0, 4, 0, {0, 0, 10, 0, 5, -3});
    Put(d, TypeHatchLine, 2, 5, 3, {0, 1, 0, 10, 1, 0});
    Put(d, TypeText, 0, 7, 0, {1, 2, 0, 0, 0, 0}, "A, b;c");
    Put(d, TypeAngularDimension, 0, 6, 0, {5, 5, 0, 90, 10, AngularDimensionMarker});
    Put(d, TypeLine, 0, 7, 0, {0, 0, 0, 1, 1, 0});
    d.Elements[d.LastElementIndex].Code = PackCode(DeletedLine, 0);
    Put(d, TypePoint, 9, 0, 0, {1e-5, -2e-5, 0});
}

struct GeometryFileTest : testing::FileTest {};

TEST_F(GeometryFileTest, SaveWritesEveryRecordByteForByteAndCompacts) {
    BuildEveryRecord(d, f);
    d.Deleted.Count = 1;
    d.Deleted.Entries[1] = 19;
    const std::string path = tmp.File("every.Geo");
    ASSERT_TRUE(SaveGeometryFile(d, f, path));
    EXPECT_EQ(tmp.Read("every.Geo"), ReadData("every_record.geo"));
    // The deleted line is gone and the point behind it moved up.
    EXPECT_EQ(d.LastElementIndex, 19);
    EXPECT_EQ(d.Elements[19].Type(), TypePoint);
    EXPECT_EQ(d.Elements[19].Layer(), 9);
    EXPECT_EQ(d.DrawingModified, 0);
    EXPECT_EQ(d.Deleted.Count, 0);
    EXPECT_EQ(f.SilentOverwrite, 1);
    EXPECT_TRUE(ui.messages.empty());
}

// The copy a machining job saves leaves the status line as it found it, its count included.
TEST_F(GeometryFileTest, AJobsCopyLeavesTheStatusLineAsItWas) {
    struct StatusHost : DrawingHost {
        void ShowStatusQuiet(const std::string& text) override { quietStatuses.push_back(text); }
        std::vector<std::string> quietStatuses;
    } host;
    d.Host = &host;
    for (int k = 0; k < 60; ++k) Put(d, TypeLine, 0, 7, 0, {0, double(k), 0, 1, double(k), 0});
    d.Command.PromptText = "Pick Start of Chain";
    f.SaveCopyOnly = -1;
    ASSERT_TRUE(SaveGeometryFile(d, f, tmp.File("job.Geo")));
    EXPECT_EQ(d.Command.PromptText, "Pick Start of Chain");
    ASSERT_FALSE(host.quietStatuses.empty());
    EXPECT_EQ(host.quietStatuses.back(), "Pick Start of Chain");
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast + 60);
}

TEST_F(GeometryFileTest, LoadGivesBackTheTableTheViewAndTheLayers) {
    Drawing built;
    DrawingFiles builtFiles;
    BuildEveryRecord(built, builtFiles);
    // The expected table is the built one without its deleted slot; a text record carries
    // no box corner, so V4 and V5 of the text read back its colour and layer.
    built.Elements[19] = built.Elements[20];
    --built.LastElementIndex;
    built.Elements[17].V[4] = 7;
    built.Layers[1].Name = "Holes;Slots";

    std::string path = DataFile("every_record.geo");
    LoadGeometryFile(d, f, path);
    EXPECT_EQ(TableText(d), TableText(built));
    EXPECT_EQ(d.DrawingExtents.XMin, 0);
    EXPECT_EQ(d.DrawingExtents.XMax, 100);
    EXPECT_EQ(d.DrawingExtents.YMin, -5);
    EXPECT_EQ(d.DrawingExtents.YMax, 50);
    EXPECT_EQ(f.ViewOffsetX, 10);
    EXPECT_EQ(f.ViewOffsetY, -20);
    EXPECT_EQ(d.ViewScale, 2.5);
    EXPECT_EQ(d.CurrentLayer, 1);
    EXPECT_EQ(d.CurrentColour, 1);  // the current layer's colour
    EXPECT_TRUE(f.AxisVisible);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(d.Layers[static_cast<size_t>(i)].Visible, i == 2 ? 0 : -1) << i;
        EXPECT_EQ(d.Layers[static_cast<size_t>(i)].Name, built.Layers[static_cast<size_t>(i)].Name) << i;
        EXPECT_EQ(d.Layers[static_cast<size_t>(i)].Colour, built.Layers[static_cast<size_t>(i)].Colour) << i;
    }
    EXPECT_EQ(f.HatchGroupCounter, 3);
    EXPECT_EQ(f.OlderLayoutLoaded, 0);
    EXPECT_EQ(d.Counters.Points, 2);
    EXPECT_EQ(d.Counters.Lines, 2);
    EXPECT_EQ(d.Counters.Arcs, 1);
    EXPECT_EQ(d.Counters.HatchLines, 1);
    EXPECT_EQ(d.Counters.Annotations, 3);
}

TEST_F(GeometryFileTest, LoadSaveLoadKeepsTableAndBytes) {
    std::string path = DataFile("every_record.geo");
    LoadGeometryFile(d, f, path);
    const auto first = TableText(d);
    f.SilentOverwrite = 1;
    ASSERT_TRUE(SaveGeometryFile(d, f, tmp.File("again.geo")));
    // Only the element count differs: the golden file was written before its deleted slot went.
    std::string golden = ReadData("every_record.geo");
    golden.replace(golden.find("ELEMENTS 20 "), 12, "ELEMENTS 19 ");
    EXPECT_EQ(tmp.Read("again.geo"), golden);
    Drawing second;
    DrawingFiles secondFiles;
    std::string again = tmp.File("again.geo");
    LoadGeometryFile(second, secondFiles, again);
    EXPECT_EQ(TableText(second), first);
}

TEST_F(GeometryFileTest, ReplacingAsksOnceAndKeepsTheOldFileAsBackup) {
    tmp.Write("job.Geo", "old drawing");
    tmp.Write("job.BAK", "older backup");
    Put(d, TypePoint, 0, 7, 0, {1, 2, 0});
    ui.answers = {platform::MsgAnswer::No};
    EXPECT_FALSE(SaveGeometryFile(d, f, tmp.File("job.Geo")));
    EXPECT_EQ(tmp.Read("job.Geo"), "old drawing");
    EXPECT_EQ(d.DrawingModified, -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Replace File?");
    EXPECT_EQ(ui.messages[0].title, "File [" + tmp.File("job.Geo") + "] Exists");

    ui.answers = {platform::MsgAnswer::Yes};
    ASSERT_TRUE(SaveGeometryFile(d, f, tmp.File("job.Geo")));
    EXPECT_EQ(tmp.Read("job.BAK"), "old drawing");
    EXPECT_NE(tmp.Read("job.Geo"), "old drawing");

    // Silent overwrite: no question and no new backup.
    const std::string saved = tmp.Read("job.Geo");
    Put(d, TypePoint, 0, 7, 0, {3, 4, 0});
    ASSERT_TRUE(SaveGeometryFile(d, f, tmp.File("job.Geo")));
    EXPECT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(tmp.Read("job.BAK"), "old drawing");
    EXPECT_NE(tmp.Read("job.Geo"), saved);
}

TEST_F(GeometryFileTest, FullDiskKeepsTheDrawingAndItsBackup) {
    struct Case {
        const char* what;
        long long failAfter;
        const char* backupAfter;
        bool backupNamed;  // the box names the drawing, and the backup when that could not be kept
    } cases[] = {
        {"no room for the backup", 0, "older backup", true},
        {"no room for the drawing", 11, "old drawing", false},  // the backup went in whole
    };
    for (const auto& c : cases) {
        tmp.Write("job.Geo", "old drawing");
        tmp.Write("job.BAK", "older backup");
        Put(d, TypePoint, 0, 7, 0, {1, 2, 0});
        f.SilentOverwrite = 0;
        ui.messages.clear();
        ui.answers = {platform::MsgAnswer::Yes};
        {
            platform::ScopedWriteFailure fault(c.failAfter, ENOSPC);
            EXPECT_FALSE(SaveGeometryFile(d, f, tmp.File("job.Geo"))) << c.what;
        }
        EXPECT_EQ(tmp.Read("job.Geo"), "old drawing") << c.what;
        EXPECT_EQ(tmp.Read("job.BAK"), c.backupAfter) << c.what;
        ASSERT_EQ(ui.messages.size(), 2u) << c.what;
        const std::string named = "[" + tmp.File("job.Geo") + "]" + (c.backupNamed ? "\r\n[" + tmp.File("job.BAK") + "]" : "");
        EXPECT_EQ(ui.messages[1].text, "No space left on device\r\n" + named) << c.what;
        EXPECT_EQ(ui.messages[1].title, "Error 75") << c.what;
        EXPECT_EQ(d.Command.PromptText, "Save of [job] failed") << c.what;
    }
}

// The fixture is a saved drawing less its last 7 bytes, cut in the middle of its last text.
TEST_F(GeometryFileTest, ADrawingCutInItsLastTextIsSaidDamaged) {
    std::string path = testing::DataFile("cut_in_text.geo");
    LoadGeometryFile(d, f, path);
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast + 1);
    EXPECT_EQ(d.Elements[FirstDrawingSlot].Type(), TypeLine);
    EXPECT_EQ(d.Command.PromptText, "File [" + path + "] is damaged");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("] is damaged: End of File reached unexpectedly"), std::string::npos);
}

TEST_F(GeometryFileTest, EmptyDrawingSavesAnEmptyFileAndStaysChanged) {
    d.DrawingModified = -1;
    ASSERT_TRUE(SaveGeometryFile(d, f, tmp.File("empty.geo")));
    EXPECT_EQ(tmp.Read("empty.geo"), "");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "No Layers Visible! File contains NO DATA!");
    EXPECT_EQ(d.DrawingModified, -1);
}

TEST_F(GeometryFileTest, FailedSaveChangesNothing) {
    Put(d, TypeLine, 0, 7, 0, {0, 0, 0, 1, 1, 0});
    Put(d, TypeLine, 0, 7, 0, {0, 0, 0, 2, 2, 0});
    d.Elements[11].Code = PackCode(DeletedLine, 0);
    d.Deleted.Count = 1;
    d.Deleted.Entries[1] = 11;
    const auto before = TableText(d);
    struct Case {
        const char* what;
        std::string path;
    };
    QDir().mkpath(QString::fromStdString(tmp.File("taken.geo")));
    for (const Case& c : {Case{"missing folder", tmp.File("no/such/job.geo")}, Case{"target is a folder", tmp.File("taken.geo")}}) {
        ui.messages.clear();
        EXPECT_FALSE(SaveGeometryFile(d, f, c.path)) << c.what;
        EXPECT_EQ(TableText(d), before) << c.what;
        EXPECT_EQ(d.LastElementIndex, 12) << c.what;
        EXPECT_EQ(d.DrawingModified, -1) << c.what;
        EXPECT_EQ(d.Deleted.Count, 1) << c.what;
        EXPECT_EQ(f.SilentOverwrite, 0) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_EQ(ui.messages[0].title.rfind("Error ", 0), 0u) << c.what;
    }
}

// One record read into an empty drawing; the element it gives.
struct RecordCase {
    const char* record;
    int16_t type, layer, colour, group;
    std::array<double, 6> v;
    const char* text;
};

TEST_F(GeometryFileTest, RecordsAreReadByTheirRules) {
    const RecordCase cases[] = {
        // A mirrored arc (direction flag 2) becomes the arc from 90 to 180 degrees.
        {"ARC 0, 0, 0, 5, 0, 90, 2, 3, 1", TypeArc, 1, 3, 0, {0, 0, 0, 5, 90, 180}, ""},
        // A negative radius exchanges the angles.
        {"ARC 1, 1, 0, -2, 0, 90, 1, 4, 0", TypeArc, 0, 4, 0, {1, 1, 0, 2, 90, 360}, ""},
        {"CIRCLE 1, 2, 0, -3, 0, 0, 0, 5, 2", TypeArc, 2, 5, 0, {1, 2, 0, 3, 0, 360}, ""},
        // Missing fields read as 0: colour and layer too.
        {"LINE 1, 2, 3, 4", TypeLine, 0, 0, 0, {1, 2, 3, 4, 0, 0}, ""},
        // A layer outside 0..9 becomes the current layer (0 here).
        {"POINT 1, 2, 0, 7, 12, 1, 0", TypePoint, 0, 7, 0, {1, 2, 0, 0, 0, 0}, ""},
        {"HATCH 0, 0, 0, 1, 0, 0, 2, 1, 0", TypeHatchLine, 1, 2, 1, {0, 0, 0, 1, 0, 0}, ""},
        {"DIM 0, 0, 1, 1, 2, 2, 3, 0, 1, 2", TypeLinearDimension, 0, 3, 0, {0, 0, 1, 1, 2, 2}, ""},
        // Blanks and commas of a text stay; only the first ";" separates.
        {"TEXT 1, 2, 5, 7, 0, 0;Plate 4, rev;b", TypeText, 0, 7, 0, {1, 2, 0, 7, 0, 0}, "Plate 4, rev;b"},
        {"TEXT 1, 2, 5, 7, 0,tail, after", TypeText, 0, 7, 0, {1, 2, 0, 7, 0, 0}, "tail, after"},
        // Signs and exponents are numbers; a field that is none leaves its element out (the
        // damaged-file tests show it).
        {"LINE -1, +2, 0, 4e1, 5, 0, 1, 0, 1, 0", TypeLine, 0, 1, 0, {-1, 2, 0, 40, 5, 0}, ""},
    };
    for (const RecordCase& c : cases) {
        Drawing fresh;
        DrawingFiles files;
        tmp.Write("one.tlm", std::string(c.record) + "\r\n");
        std::string path = tmp.File("one.tlm");
        LoadGeometryFile(fresh, files, path);
        ASSERT_EQ(fresh.LastElementIndex, 11) << c.record;
        const ElementRecord& r = fresh.Elements[11];
        EXPECT_EQ(r.Type(), c.type) << c.record;
        EXPECT_EQ(r.Layer(), c.layer) << c.record;
        EXPECT_EQ(r.Colour, c.colour) << c.record;
        EXPECT_EQ(r.Group, c.group) << c.record;
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(r.V[static_cast<size_t>(i + 1)], c.v[static_cast<size_t>(i)], 1e-9) << c.record << " V" << i + 1;
        if (c.type == TypeText) EXPECT_EQ(ExtraText(r.Extra), c.text) << c.record;
    }
}

TEST_F(GeometryFileTest, OlderLayoutMapsColoursAndAsksForAFit) {
    tmp.Write("old.geo", "WINDOW# 0,100,0,50,0,0,1,0,0,0\r\nLINE 0,0,0,1,1,0,94,2,1,0\r\nARC 0,0,0,1,0,90,1,103,0,1\r\n"
                         "TEXT 1,2,5,7,0,0;t\r\n");
    f.AnnotateHeights = 1;
    std::string path = tmp.File("old.geo");
    LoadGeometryFile(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_EQ(d.Elements[11].Colour, 7);
    EXPECT_EQ(d.Elements[12].Colour, 23);
    EXPECT_EQ(d.Elements[13].V[3], 0);  // text height is not trusted in older files
    EXPECT_EQ(f.OlderLayoutLoaded, 2);
}

TEST_F(GeometryFileTest, AxisFieldAndMergeRules) {
    tmp.Write("axis.geo", "WINDOW## 0,1,0,1,0,0,1,3,0,0,False, 0\r\nLAYER 1111111111,1,2,3,4,5,6,7,8,9,10,a,b,c\r\n");
    std::string path = tmp.File("axis.geo");
    LoadGeometryFile(d, f, path);
    EXPECT_FALSE(f.AxisVisible);
    EXPECT_EQ(d.CurrentLayer, 3);

    // A merge (load group not 0) keeps the view but takes the layers.
    tmp.Write("merge.geo", "WINDOW## 5,9,5,9,0,0,4,7,0,0,True, 0\r\nLAYER 0111111111,9,2,3,4,5,6,7,8,9,10,x,Na,me,y\r\n"
                           "LINE 0,0,0,1,1,0,1,0,1,0\r\n");
    d.CurrentElement.Group = -4;
    path = tmp.File("merge.geo");
    LoadGeometryFile(d, f, path);
    EXPECT_FALSE(f.AxisVisible);
    EXPECT_EQ(d.ViewScale, 1);
    EXPECT_EQ(d.DrawingExtents.XMax, 1);
    EXPECT_EQ(d.Layers[0].Visible, 0);
    EXPECT_EQ(d.Layers[0].Colour, 9);
    // A name that held a comma shifts the following names by one.
    EXPECT_EQ(d.Layers[1].Name, "Na");
    EXPECT_EQ(d.Layers[2].Name, "me");
    EXPECT_EQ(d.Elements[11].Group, -4);
    EXPECT_EQ(d.DrawingModified, -1);
}

TEST_F(GeometryFileTest, PathsWithoutExtensionGetTlm) {
    tmp.Write("shape.tlm", "POINT 1,1,0,7,0,1,0\r\n");
    std::string path = tmp.File("shape");
    QDir().mkpath(QString::fromStdString(tmp.File("with.dot")));
    LoadGeometryFile(d, f, path);
    EXPECT_EQ(path, tmp.File("shape.tlm"));
    EXPECT_EQ(d.LastElementIndex, 11);

    // A "." in the folder is enough: the name is read as given.
    tmp.Write("with.dot/plain", "POINT 2,2,0,7,0,1,0\r\n");
    path = tmp.File("with.dot/plain");
    LoadGeometryFile(d, f, path);
    EXPECT_EQ(path, tmp.File("with.dot/plain"));
    EXPECT_EQ(d.LastElementIndex, 12);
}

TEST_F(GeometryFileTest, BadFilesLeaveTheDrawingAsItWas) {
    Put(d, TypePoint, 0, 7, 0, {1, 2, 0});
    const auto before = TableText(d);
    struct Case {
        const char* what;
        std::string bytes;
        int32_t last;  // LastElementIndex afterwards
    };
    const Case cases[] = {
        {"empty", "", 11},
        {"garbage", std::string("\x00\xff\x13garbage\r\x1a\n\n", 14), 11},
        {"truncated record", "LIN", 11},
        {"lone CR line ends", "POINT 1,1,0,7,0,1,0\rPOINT 2,2,0,7,0,1,0", 13},
        // Beyond the drawable range: left out (and counted), never stored as a real element.
        {"huge numbers", "LINE 1E999,0,0,-1E999,0,0,7,0,1,0\r\nARC 0,0,0,5,1E300,-1E300,1,7,0,1\r\n", 11},
    };
    for (const Case& c : cases) {
        Drawing fresh;
        DrawingFiles files;
        fresh.Ui = &ui;
        Put(fresh, TypePoint, 0, 7, 0, {1, 2, 0});
        tmp.Write("bad.tlm", c.bytes);
        std::string path = tmp.File("bad.tlm");
        LoadGeometryFile(fresh, files, path);
        EXPECT_EQ(fresh.LastElementIndex, c.last) << c.what;
        EXPECT_EQ(TableText(fresh)[0], before[0]) << c.what;
    }
    // A missing file is reported on the status line only.
    std::string missing = tmp.File("none.geo");
    ui.messages.clear();
    LoadGeometryFile(d, f, missing);
    EXPECT_EQ(TableText(d), before);
    EXPECT_TRUE(ui.messages.empty());
}

// A file cut short or filled with something else is reported, and what came before the
// damage stays; files the writer or an old editor could have made read without a word.
TEST_F(GeometryFileTest, DamagedFilesAreReportedAndKeepWhatCameBeforeTheDamage) {
    const std::string line = "LINE     0,  0,  0,  10,  0,  0, 3, 0, 1, 0";
    struct Case {
        const char* what;
        std::string bytes;
        int lines;        // lines read
        const char* why;  // in the warning; none: no warning
    };
    const Case cases[] = {
        {"record cut in the middle", line + "\r\nLINE     0,  60,  0", 1, "] is damaged: End of File reached unexpectedly"},
        {"view record cut", "WINDOW## 0, 100, 0, 50, 40", 0, "] is damaged: End of File reached unexpectedly"},
        {"text cut before its text", line + "\r\nTEXT     1,  2,  0, 7, 0", 1, "] is damaged: End of File reached unexpectedly"},
        // A text has no length of its own: only its line end tells that the whole of it is there.
        {"text cut in its text", line + "\r\nTEXT     1,  2,  0, 7, 0, 0;Pla", 1,
         "] is damaged: End of File reached unexpectedly"},
        {"record cut before its last field", line + "\r\nLINE     0,  60,  0,  5,  5,  0, 3, 0, 1,", 1,
         "] is damaged: End of File reached unexpectedly"},
        {"binary after a record", line + "\r\n" + std::string("LINE\x00\x01\x02", 7) + "\r\n" + line + "\r\n", 1,
         "] is damaged: unreadable data in line 2"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\x00\x00", 10), 0, "] is damaged: unreadable data in line 2"},
        {"text without records", "Dear sir,\r\nplease find the part attached.\r\n", 0, "] is damaged: no drawing records"},
        {"last record whole without a line end", line, 1, nullptr},
        {"empty", "", 0, "]: the file is empty"},
        {"end-of-file mark", line + "\r\n\x1a", 1, nullptr},
        {"blank lines only", "\r\n  \r\n", 0, "]: the file is empty"},
    };
    for (const Case& c : cases) {
        Drawing fresh;
        DrawingFiles files;
        fresh.Ui = &ui;
        ui.messages.clear();
        tmp.Write("cut.Geo", c.bytes);
        std::string path = tmp.File("cut.Geo");
        LoadGeometryFile(fresh, files, path);
        EXPECT_EQ(fresh.Counters.Lines, c.lines) << c.what;
        EXPECT_EQ(fresh.LastElementIndex, CandidateSlotLast + c.lines) << c.what;
        if (c.lines) EXPECT_EQ(fresh.Elements[FirstDrawingSlot].V[4], 10) << c.what;
        if (!c.why) {
            EXPECT_TRUE(ui.messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_NE(ui.messages[0].text.find("[" + path + c.why), std::string::npos)
            << c.what << ": " << ui.messages[0].text;
    }
}

}  // namespace
}  // namespace draw
