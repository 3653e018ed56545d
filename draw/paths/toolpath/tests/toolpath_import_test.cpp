/*
 * Replays toolpath files into an empty drawing and checks the elements, colours and status text
 * that come out, and the reasons given for files that are refused. Each import runs in an
 * ImportScene, which ties a drawing to a recording host and a temporary folder and keeps the error
 * text. Elements are looked up by their distance from FirstDrawingSlot, so the order in which the
 * importer adds them is part of what is tested.
 */
#include "draw/paths/toolpath/toolpath_import.h"

#include "toolpath_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace draw {
namespace {

using testing::RecordingDrawingHost;

struct ImportScene {
    ImportScene() {
        d.Host = &host;
        // Colour 3 differs from the tool colours expected below (15, 14 and 12), so an element
        // left in the drawing's own colour would be noticed.
        d.CurrentColour = 3;
        d.CurrentLayer = 2;
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is handed to an import.
        std::ofstream(work.File(name), std::ios::binary) << bytes;
        return work.File(name);
    }
    bool Import(const std::string& path, ToolpathImportOptions o = {}) { return ImportToolpath(d, path, o, error); }
    int Count(int16_t type) const {
        int n = 0;
        for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) n += d.Elements[j].Type() == type;
        return n;
    }
    Drawing d;
    RecordingDrawingHost host;
    platform::testing::TempFolder work;
    std::string error;
};

TEST(ToolpathImport, ProfileMovesBecomeLinesAndArcsOnTheInternalLayerInTheToolColour) {
    ImportScene s;
    const std::string path = std::string(TEST_DATA_DIR) + "/outside_radius_lead.pst";
    ASSERT_TRUE(s.Import(path)) << s.error;
    EXPECT_EQ(s.Count(TypePoint), 1);  // the first rapid's end
    EXPECT_EQ(s.Count(TypeLine), 7);
    EXPECT_EQ(s.Count(TypeArc), 6);
    for (int32_t j = FirstDrawingSlot; j <= s.d.LastElementIndex; ++j) {
        const ElementRecord& e = s.d.Elements[j];
        EXPECT_EQ(e.Layer(), InternalLayer) << j;
        EXPECT_EQ(e.Colour, 15) << j;  // tool 1
        EXPECT_EQ(e.Group, 0) << j;
    }
    // The lead-in arc: counter-clockwise about (-4, 5) from (-4, 2) to (-1, 5).
    const ElementRecord& lead = s.d.Elements[FirstDrawingSlot + 2];
    ASSERT_EQ(lead.Type(), TypeArc);
    EXPECT_DOUBLE_EQ(lead.V[1], -4);
    EXPECT_DOUBLE_EQ(lead.V[2], 5);
    EXPECT_DOUBLE_EQ(std::fabs(lead.V[4]), 3);
    // Seen from the centre the arc starts at 270 degrees and ends at 0. Counter-clockwise angles
    // must rise, so the importer adds 360 to the end.
    EXPECT_DOUBLE_EQ(lead.V[5], 270);
    EXPECT_DOUBLE_EQ(lead.V[6], 360);
    // A clockwise corner from (-1, 10) to (0, 11) about (0, 10) is stored from 90 to 180.
    const ElementRecord& corner = s.d.Elements[FirstDrawingSlot + 4];
    ASSERT_EQ(corner.Type(), TypeArc);
    // The travel runs from 180 down to 90; a clockwise arc is stored with its two angles
    // exchanged.
    EXPECT_DOUBLE_EQ(corner.V[5], 90);
    EXPECT_DOUBLE_EQ(corner.V[6], 180);
    EXPECT_EQ(s.d.Command.PromptText, "Loaded File [" + path + "]");
    EXPECT_EQ(s.d.PathImport, 0);
    // One point, seven lines and six arcs make 14, so each element reached the host once.
    EXPECT_EQ(s.host.drawn.size(), 14u);
}

// The status line is the suite's Windows-1252 text: a file named in the user's own letters
// (UTF-8 on disk) is named in them, when it is loaded and when it is missing.
TEST(ToolpathImport, AFileInTheUsersOwnLettersIsNamedInThem) {
    ImportScene s;
    std::ifstream in(std::string(TEST_DATA_DIR) + "/outside_radius_lead.pst", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = s.Write("Blech \xC3\xA4\xC3\xB6\xC3\xBC.pst", bytes);  // "Blech äöü.pst"
    // The extension is left off so that the same text serves the loaded .pst file and the missing
    // .nc file.
    const std::string shown = s.work.File("Blech \xE4\xF6\xFC");
    ASSERT_TRUE(s.Import(path)) << s.error;
    EXPECT_EQ(s.d.Command.PromptText, "Loaded File [" + shown + ".pst]");
    EXPECT_FALSE(s.Import(s.work.File("Blech \xC3\xA4\xC3\xB6\xC3\xBC.nc")));
    EXPECT_EQ(s.error, "File [" + shown + ".nc] not found");
}

TEST(ToolpathImport, HolesArePointsOrRapidLinesWithPoints) {
    const std::string path = std::string(TEST_DATA_DIR) + "/holes_on_points.pst";
    {
        ImportScene s;
        ASSERT_TRUE(s.Import(path)) << s.error;
        EXPECT_EQ(s.Count(TypePoint), 5);
        EXPECT_EQ(s.Count(TypeLine), 0);
        EXPECT_EQ(s.d.Elements[FirstDrawingSlot].Colour, 14);  // tool 2
        EXPECT_DOUBLE_EQ(s.d.Elements[FirstDrawingSlot + 4].V[1], 50);
    }
    {
        ImportScene s;
        ToolpathImportOptions lines;
        // With this option a rapid becomes a line, which alone would not mark the hole, so a point
        // follows each one: five lines and five points instead of five points.
        lines.MakeRapidsLine = true;
        ASSERT_TRUE(s.Import(path, lines)) << s.error;
        EXPECT_EQ(s.Count(TypePoint), 5);
        EXPECT_EQ(s.Count(TypeLine), 5);
        // The rapid from home to the first hole, in the Rapid colour.
        const ElementRecord& first = s.d.Elements[FirstDrawingSlot];
        ASSERT_EQ(first.Type(), TypeLine);
        EXPECT_EQ(first.Colour, ColourRapid);
        EXPECT_DOUBLE_EQ(first.V[4], 10);
        // The hole's point is back in the colour of tool 2, so the Rapid colour lasted for the
        // line alone.
        EXPECT_EQ(s.d.Elements[FirstDrawingSlot + 1].Colour, 14);
    }
}

TEST(ToolpathImport, AFullCircleArcIsTheWholeCircle) {
    ImportScene s;
    // The fourth value of the 10 record picks tool 4, hence colour 16 - 4 = 12. The rapid goes to
    // (5, 0) and leaves a point in the first slot; the arc then ends at (5, 0) about (0, 0), where
    // it began.
    const std::string path = s.Write("circle.pst", "10\r\n1 7 0 4 0 0 2 1000 800 1 0 0 0 5 0 0 0 0\r\n"
                                                   "0\r\n0 5 0 0 0\r\n3\r\n0 0 5 0 0 0 0 0\r\n");
    ASSERT_TRUE(s.Import(path)) << s.error;
    const ElementRecord& arc = s.d.Elements[FirstDrawingSlot + 1];
    ASSERT_EQ(arc.Type(), TypeArc);
    EXPECT_DOUBLE_EQ(arc.V[6] - arc.V[5], 360);
    EXPECT_EQ(arc.Colour, 12);  // tool 4
}

TEST(ToolpathImport, ToolColoursRunDownThePaletteThenTheDrawingColour) {
    Drawing d;
    d.CurrentColour = 6;
    const std::pair<int, int16_t> cases[] = {{0, 6}, {1, 15}, {2, 14}, {15, 1}, {16, 6}, {99, 6}};
    for (auto [tool, colour] : cases) EXPECT_EQ(ToolpathImportColour(d, tool), colour) << tool;
}

TEST(ToolpathImport, ABadFileSaysWhyAndAddsNothing) {
    struct Case {
        const char* name;
        const char* bytes;  // null: no file
        const char* reason;
    };
    // The garbage literal is split after \x7f because the E would otherwise be read as another hex
    // digit. The truncated file has a complete tool record before the bare code line, so it shows
    // that nothing is replayed until the whole file has been split.
    const Case cases[] = {
        {"missing.pst", nullptr, "not found"},
        {"empty.pst", "", "empty"},
        {"garbage.pst", "\x7f" "ELF\x01\x02\r\nxx\r\n", "not a record code"},
        {"truncated.pst", "10\r\n1 7 0 1\r\n1\r\n", "no data line"},
    };
    for (const Case& c : cases) {
        ImportScene s;
        const std::string path = c.bytes ? s.Write(c.name, c.bytes) : s.work.File(c.name);
        EXPECT_NE(ToolpathImportProblem(path).find(c.reason), std::string::npos) << c.name << ": " << ToolpathImportProblem(path);
        EXPECT_FALSE(s.Import(path)) << c.name;
        EXPECT_NE(s.error.find(c.reason), std::string::npos) << c.name << ": " << s.error;
        EXPECT_EQ(s.d.LastElementIndex, CandidateSlotLast) << c.name;
        EXPECT_TRUE(s.host.drawn.empty()) << c.name;
        EXPECT_EQ(s.d.PathImport, 0) << c.name;
    }
    ImportScene good;
    EXPECT_EQ(ToolpathImportProblem(std::string(TEST_DATA_DIR) + "/holes_on_points.pst"), "");
}

}  // namespace
}  // namespace draw
