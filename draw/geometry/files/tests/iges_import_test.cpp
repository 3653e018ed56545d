#include "draw/geometry/files/iges_import.h"

#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace draw {
namespace {

using testing::DataFile;
using testing::TableText;

struct IgesImportTest : testing::FileTest {
    void Import(Drawing& into, const std::string& name) {
        DrawingFiles files;
        std::string path = DataFile(name);
        ImportIges(into, files, path);
    }
};

TEST_F(IgesImportTest, PointsLinesAndArcs) {
    d.Ui = &ui;
    Import(d, "entities.igs");
    ASSERT_EQ(d.LastElementIndex, 14);
    const auto& e = d.Elements;
    EXPECT_EQ(e[11].Type(), TypePoint);
    EXPECT_EQ(LineStart(e[11]).X, 1.5);
    EXPECT_EQ(LineStart(e[11]).Y, 2.5);
    // A line whose parameters run over two records.
    EXPECT_EQ(e[12].Type(), TypeLine);
    EXPECT_EQ(LineEnd(e[12]).X, 10);
    EXPECT_EQ(LineEnd(e[12]).Y, 5);
    // From (10, 0) to (0, 10) about the origin: the quarter from 0 to 90 degrees.
    EXPECT_EQ(e[13].Type(), TypeArc);
    EXPECT_NEAR(CircleOf(e[13]).R, 10, 1e-12);
    EXPECT_NEAR(ArcAngles(e[13]).Start, 0, 1e-9);
    EXPECT_NEAR(ArcAngles(e[13]).End, 90, 1e-9);
    // Start and end on one point: a full circle, at the plane offset of parameter 1.
    EXPECT_NEAR(CircleOf(e[14]).X, 1, 1e-12);
    EXPECT_NEAR(CircleOf(e[14]).Z, 2, 1e-12);
    EXPECT_NEAR(CircleOf(e[14]).R, 2, 1e-12);
    EXPECT_NEAR(ArcAngles(e[14]).End - ArcAngles(e[14]).Start, 360, 1e-9);
    // The zero-length line is refused and reported once; the transformation is not applied.
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "1 Zero Length Line(s) Ignored");
    EXPECT_EQ(ui.messages[1].text, "1 Unsupported IGES Entity(s) of type 124 (Transformation Matrix) found");
    EXPECT_EQ(d.Counters.Arcs, 2);
}

TEST_F(IgesImportTest, AFileOfCurvesTheImportDoesNotReadSaysSo) {
    // Two directory records per entity; the second of each, and the property, say nothing.
    auto record = [](std::string text, char section, int sequence) {
        text.resize(72, ' ');
        std::string number = std::to_string(sequence);
        return text + section + std::string(7 - number.size(), ' ') + number + "\r\n";
    };
    std::string file = record("curves", 'S', 1) + record("1H,,1H;;", 'G', 1);
    const int types[] = {126, 126, 102, 406, 100, 5001};
    for (int i = 0; i < 6; ++i) {
        const std::string type = std::to_string(types[i]);
        const std::string field = std::string(8 - type.size(), ' ') + type;
        file += record(field + "       1", 'D', 2 * i + 1);
        file += record(field + "       0", 'D', 2 * i + 2);
    }
    file += record("100,0.,0.,0.,0.,0.,0.,0.;", 'P', 1);
    tmp.Write("curves.igs", file);
    std::string path = tmp.File("curves.igs");
    ImportIges(d, f, path);
    // The one arc has no radius: no element can hold it.
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "1 Zero Radius Arc(s) Ignored");
    EXPECT_EQ(ui.messages[1].text,
              "1 Unsupported IGES Entity(s) of type 102 (Composite Curve) found\r\n2 Unsupported IGES Entity(s) of type "
              "126 (Rational B-Spline Curve) found\n\n1 Unsupported IGES Entity(s) of type 5001 found");
    EXPECT_EQ(ui.messages[1].title, "Import Information");
}

TEST_F(IgesImportTest, RecordsWithoutLineEndsReadAlike) {
    Drawing other;
    Import(d, "entities.igs");
    Import(other, "entities_no_line_ends.igs");
    EXPECT_EQ(TableText(other), TableText(d));
}

TEST_F(IgesImportTest, FileEndingInsideAnEntryKeepsWhatWasRead) {
    Import(d, "truncated.igs");
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(d.Command.PromptText, "End of File reached unexpectedly in [" + testing::DataFile("truncated.igs") + "]");
}

// Fixed-column records as an IGES writer lays them out.
std::string IgesRecord(std::string text, char section, int sequence) {
    text.resize(72, ' ');
    const std::string number = std::to_string(sequence);
    return text + section + std::string(7 - number.size(), ' ') + number + "\r\n";
}

// Three points, each named by the directory; params[i] is the parameter record of point i.
std::string ThreePoints(const std::vector<std::string>& params) {
    std::string file = IgesRecord("three points", 'S', 1) + IgesRecord("1H,,1H;;", 'G', 1);
    for (int i = 0; i < 3; ++i) {
        file += IgesRecord("     116" + std::string(7, ' ') + std::to_string(i + 1), 'D', 2 * i + 1);
        file += IgesRecord("     116       0", 'D', 2 * i + 2);
    }
    for (size_t i = 0; i < params.size(); ++i) file += IgesRecord(params[i], 'P', static_cast<int>(i + 1));
    return file;
}

// What follows an entry's terminator on its record is a comment; the next entry is read.
TEST_F(IgesImportTest, TextAfterTheTerminatorDoesNotSwallowTheNextEntries) {
    tmp.Write("comments.igs", ThreePoints({"116,1.,2.,0.;  first point", "116,3.,4.,0.;Point 2, near the hole",
                                           "116,5.,6.,0.; last"}));
    std::string path = tmp.File("comments.igs");
    ImportIges(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_EQ(LineStart(d.Elements[12]).X, 3);
    EXPECT_EQ(LineStart(d.Elements[13]).Y, 6);
    EXPECT_EQ(d.Command.PromptText, "Loaded File [" + path + "]");
}

// A file cut between two entries holds no broken entry: the directory tells what is missing.
TEST_F(IgesImportTest, AFileCutBetweenEntriesSaysItEndedEarly) {
    tmp.Write("cut.igs", ThreePoints({"116,1.,2.,0.;"}));
    std::string path = tmp.File("cut.igs");
    ImportIges(d, f, path);
    EXPECT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(d.Command.PromptText, "End of File reached unexpectedly in [" + path + "]");
}

TEST_F(IgesImportTest, BadFilesAddNothing) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", std::string(300, '\xff')},
        {"huge numbers", "100,0.,0.,0.,1E999,0.,-1E999,0.;"},
        {"entry never ended", "116,1.,2.,3."},
    };
    for (const auto& [what, bytes] : cases) {
        Drawing fresh;
        DrawingFiles files;
        tmp.Write("bad.igs", bytes);
        std::string path = tmp.File("bad.igs");
        ImportIges(fresh, files, path);
        for (int32_t j = FirstDrawingSlot; j <= fresh.LastElementIndex; ++j) EXPECT_LT(fresh.Elements[j].Type(), 0) << what;
    }
}

}  // namespace
}  // namespace draw
