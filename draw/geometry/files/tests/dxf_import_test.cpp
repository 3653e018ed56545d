#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/iges_import.h"

#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace draw {
namespace {

using platform::MsgAnswer;
using testing::DataFile;
using testing::Put;
using testing::TableText;

struct DxfImportTest : testing::FileTest {
    void Import(const std::string& name) {
        std::string path = DataFile(name);
        ImportDxf(d, f, path);
    }
    const ElementRecord& At(int32_t slot) { return d.Elements[slot]; }
    void ExpectValues(int32_t slot, std::array<double, 6> v) {
        for (size_t i = 0; i < 6; ++i) EXPECT_NEAR(At(slot).V[i + 1], v[i], 1e-9) << "slot " << slot << " V" << i + 1;
    }
};

TEST_F(DxfImportTest, BinaryFileIsRefusedBeforeAnythingIsRead) {
    Import("binary.dxf");
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Only ASCII DXF files supported");
    EXPECT_EQ(ui.messages[0].title, "DXF file is Binary");
}

// An import that finds nothing says so and why instead of "Loaded File", for DXF and IGES alike.
TEST_F(DxfImportTest, AFileThatYieldsNothingSaysWhy) {
    struct Case {
        const char* name;
        const char* bytes;
        const char* why;
    } cases[] = {
        {"empty.dxf", "", "the file is empty"},
        {"blank.dxf", "\r\n  \r\n", "the file is empty"},
        {"garbage.dxf", "\x01\x02 not a drawing at all", "it holds no DXF data"},
        {"header.dxf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n",
         "it holds no element of a kind that is read"},
        {"empty.igs", "", "the file is empty"},
        {"garbage.igs", "no IGES here\r\n", "it holds no IGES data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        tmp.Write(c.name, c.bytes);
        std::string path = tmp.File(c.name);
        if (std::string(c.name).ends_with(".dxf")) {
            ImportDxf(d, f, path);
        } else {
            ImportIges(d, f, path);
        }
        EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
        EXPECT_EQ(d.Command.PromptText, "Nothing read from [" + path + "]: " + c.why);
        // Entities of kinds not read are named by the import's own report, not a second box.
        if (std::string(c.why).find("kind") == std::string::npos) {
            ASSERT_FALSE(ui.messages.empty());
            EXPECT_EQ(ui.messages.back().text, "Nothing was read from [" + path + "]: " + c.why + ".");
        }
    }
}

TEST_F(DxfImportTest, LayerNamesMapToDrawingLayers) {
    d.Layers[0].Colour = 3;
    for (bool full : {false, true}) {
        Drawing fresh;
        fresh.Layers[0].Colour = 3;
        DrawingFiles files;
        files.DXFPolyline = full;
        std::string path = DataFile("layers.dxf");
        ImportDxf(fresh, files, path);
        ASSERT_EQ(fresh.LastElementIndex, 14) << full;
        EXPECT_EQ(fresh.Elements[11].Layer(), 0);
        EXPECT_EQ(fresh.Elements[12].Layer(), 3);
        EXPECT_EQ(fresh.Elements[13].Layer(), 0);
        EXPECT_EQ(fresh.Elements[14].Layer(), 1);
        EXPECT_EQ(fresh.Elements[11].Colour, 3);  // the layer's colour
        EXPECT_EQ(fresh.Elements[14].Colour, 5);  // group 62 of 21, modulo 16
        // A circle arrives as an arc from 0 to 360 degrees.
        EXPECT_EQ(fresh.Elements[14].Type(), TypeArc);
        EXPECT_EQ(fresh.Elements[14].V[4], 5);
        EXPECT_EQ(fresh.Elements[14].V[6], 360);
        EXPECT_EQ(fresh.Layers[0].Name, full ? "Outline" : "");
        EXPECT_EQ(fresh.Layers[1].Name, full ? "Holes" : "");
    }
}

TEST_F(DxfImportTest, EleventhLayerNameLandsOnLayerNine) {
    std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    for (int i = 0; i < 11; ++i)
        text += "  0\r\nPOINT\r\n  8\r\nName" + std::string(1, static_cast<char>('A' + i)) + "\r\n 10\r\n" + std::to_string(i) + "\r\n";
    text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    tmp.Write("many.dxf", text);
    std::string path = tmp.File("many.dxf");
    ImportDxf(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 21);
    EXPECT_EQ(At(20).Layer(), 9);
    EXPECT_EQ(At(21).Layer(), 9);
}

TEST_F(DxfImportTest, NumericLayerNameBeyondAnyIntegerStillGivesALayer) {
    tmp.Write("big.dxf", "  0\nPOINT\n  8\n1E300\n 10\n1\n  0\nPOINT\n  8\n12\n 10\n2\n  0\nEOF\n");
    std::string path = tmp.File("big.dxf");
    ImportDxf(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_LT(At(11).Layer(), 10);
    EXPECT_EQ(At(12).Layer(), 2);
}

TEST_F(DxfImportTest, BulgeMakesAHalfCircleInTheFullImport) {
    f.DXFPolyline = true;
    Import("bulge.dxf");
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(At(11).Type(), TypeArc);
    ExpectValues(11, {5, 0, 0, 5, 180, 360});
    EXPECT_EQ(At(12).Type(), TypeLine);
    ExpectValues(12, {10, 0, 0, 10, 5, 0});

    // The plain import joins the vertices with lines.
    Drawing plain;
    DrawingFiles files;
    std::string path = DataFile("bulge.dxf");
    ImportDxf(plain, files, path);
    ASSERT_EQ(plain.LastElementIndex, 12);
    EXPECT_EQ(plain.Elements[11].Type(), TypeLine);
}

TEST_F(DxfImportTest, ClosedPolylineEndsOnItsFirstVertex) {
    f.DXFPolyline = true;
    tmp.Write("closed.dxf", "  0\nPOLYLINE\n  8\n0\n 70\n1\n  0\nVERTEX\n  8\n0\n 10\n0\n 20\n0\n  0\nVERTEX\n  8\n0\n 10\n4\n 20\n0\n"
                            "  0\nVERTEX\n  8\n0\n 10\n4\n 20\n3\n  0\nSEQEND\n  0\nEOF\n");
    std::string path = tmp.File("closed.dxf");
    ImportDxf(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 13);
    ExpectValues(13, {4, 3, 0, 0, 0, 0});
}

TEST_F(DxfImportTest, NegativeExtrusionMirrorsLinesAndArcsNotPoints) {
    Import("extrusion.dxf");
    ASSERT_EQ(d.LastElementIndex, 13);
    ExpectValues(11, {-1, 2, 0, -3, 4, 0});
    ExpectValues(12, {-5, 0, 0, 2, 90, 180});
    ExpectValues(13, {7, 8, 0, 0, 0, 0});
}

TEST_F(DxfImportTest, ScaledTurnedBlockReference) {
    f.DXFPolyline = true;
    Import("block.dxf");
    ASSERT_EQ(d.LastElementIndex, 12);
    ExpectValues(11, {10, 10, 0, 10, 12, 0});
    EXPECT_EQ(At(12).Type(), TypeArc);
    EXPECT_NEAR(CircleOf(At(12)).X, 8, 1e-9);
    EXPECT_NEAR(CircleOf(At(12)).Y, 10, 1e-9);
    EXPECT_NEAR(CircleOf(At(12)).R, 2, 1e-9);
    EXPECT_NEAR(ArcAngles(At(12)).End - ArcAngles(At(12)).Start, 360, 1e-9);
}

TEST_F(DxfImportTest, NestedBlockAsksOnce) {
    f.DXFPolyline = true;
    ui.answers = {MsgAnswer::No};
    Import("nested_block.dxf");
    EXPECT_EQ(d.LastElementIndex, CandidateSlotLast);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "Allow complex block structure");
    EXPECT_EQ(ui.messages[0].title, "Nested Block");
    EXPECT_EQ(ui.messages[1].text, "Block Structure too Complex");
    EXPECT_EQ(ui.messages[1].title, "DXF file MUST be exploded before import");

    Drawing yes;
    DrawingFiles files;
    files.DXFPolyline = true;
    platform::testing::ScriptedUiHost yesUi;
    yes.Ui = &yesUi;
    yesUi.answers = {MsgAnswer::Yes};
    std::string path = DataFile("nested_block.dxf");
    ImportDxf(yes, files, path);
    EXPECT_EQ(yesUi.messages.size(), 1u);
    // The inner references are carried by the outer one at (100, 100).
    ASSERT_EQ(yes.LastElementIndex, 12);
    EXPECT_NEAR(yes.Elements[11].V[1], 105, 1e-9);
    EXPECT_NEAR(yes.Elements[12].V[1], 106, 1e-9);
    EXPECT_NEAR(yes.Elements[12].V[2], 106, 1e-9);
}

TEST_F(DxfImportTest, TextsControlCodesAndTheEndReport) {
    f.DXFText = true;
    Import("text_and_unknown.dxf");
    // The text, the two spline points; the zero-length line is refused.
    ASSERT_EQ(d.LastElementIndex, 13);
    EXPECT_EQ(At(11).Type(), TypeText);
    EXPECT_EQ(ExtraText(At(11).Extra), "Plate 7");
    EXPECT_EQ(At(11).V[3], 6);
    EXPECT_EQ(At(11).V[6], -30);
    EXPECT_EQ(At(12).Type(), TypePoint);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "1 Zero Length Line(s) Ignored");
    EXPECT_EQ(ui.messages[1].text,
              "1 Unsupported Spline(s) found\r\n1 Unsupported ELLIPSE Entity(s) found\r\n1 Unsupported LWPOLYLINE Entity(s) "
              "found\n\nLWPOLYLINE is not read: save the drawing as R12 DXF or explode it");
    EXPECT_EQ(d.ZeroLengthMode, 0);

    Drawing noText;
    DrawingFiles files;
    std::string path = DataFile("text_and_unknown.dxf");
    ImportDxf(noText, files, path);
    EXPECT_EQ(noText.Elements[11].Type(), TypePoint);
}

// A text's height is its group 40, wherever its alignment point (group 11) stands.
TEST_F(DxfImportTest, ATextsHeightIsGroup40WhereverItsAlignmentPointStands) {
    f.DXFText = true;
    const char* orders[] = {
        " 10\n1\n 20\n2\n 40\n0.2\n  1\nA\n 72\n1\n 11\n5\n 21\n2\n",
        " 10\n1\n 20\n2\n 40\n0.2\n  1\nA\n 72\n1\n 11\n0\n 21\n2\n",
        " 10\n1\n 20\n2\n 11\n10\n 21\n2\n 40\n0.2\n  1\nA\n",
    };
    for (const char* groups : orders) {
        SCOPED_TRACE(groups);
        d.Reset();
        tmp.Write("text.dxf", std::string("  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n") + groups +
                                  "  0\nENDSEC\n  0\nEOF\n");
        std::string path = tmp.File("text.dxf");
        ImportDxf(d, f, path);
        ASSERT_EQ(d.LastElementIndex, 11);
        EXPECT_NEAR(At(11).V[3], 0.3, 1e-9);
        EXPECT_NEAR(d.TextHeight, 0.3, 1e-9);
    }
}

// A drawing of release 2007 or later holds its texts in UTF-8, an older one in the code page
// its header names: either way the drawing gets the Windows-1252 bytes of the same letters,
// in a text of its own and in one of a block; what Windows-1252 cannot hold becomes "?".
// Release 12 to 2004 drawings write a letter beyond their code page as "\U+" and hex digits.
TEST_F(DxfImportTest, TextsAreReadInTheEncodingOfTheFilesRelease) {
    f.DXFText = true;
    const std::string utf8 = "Ma\xC3\x9F" "e \xC3\x98" "20 \xC2\xB1" "0,1\xC2\xB0 \xC3\xA4 \xE2\x88\x85";
    const std::string ansi = "Ma\xDF" "e \xD8" "20 \xB1" "0,1\xB0 \xE4 ?";
    struct Case {
        const char* header;
        std::string text;
        std::string drawn;
    } cases[] = {
        {"  9\n$ACADVER\n  1\nAC1032\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n", utf8, ansi},
        {"  9\n$ACADVER\n  1\nAC1021\n", utf8, ansi},
        {"  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n", ansi, ansi},
        {"", ansi, ansi},
        {"  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nANSI_1250\n", "\xA3\xF3" "d\x9F \xE4", "?\xF3" "d? \xE4"},
        {"  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n  3\nansi_1251\n", "\xCC\xE8\xF0 \xB1\xB0", "??? \xB1\xB0"},
        {"  9\n$ACADVER\n  1\nAC1015\n  9\n$DWGCODEPAGE\n  3\nDOS850\n", "\x81" "ber \x9D" "20", "\xFC" "ber \xD8" "20"},
        // A letter beyond the code page is written as an escape, in any release.
        {"  9\n$ACADVER\n  1\nAC1018\n  9\n$DWGCODEPAGE\n  3\nANSI_1252\n",
         "\\U+00D8" "20 \\u+00b1" "0,1 \\U+0141 \\U+00G1 \\U+00", "\xD8" "20 \xB1" "0,1 ? \\U+00G1 \\U+00"},
        {"  9\n$ACADVER\n  1\nAC1032\n", "\\U+00D8\xC3\x98", "\xD8\xD8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        d.Reset();
        const std::string text = "  0\nTEXT\n  8\n0\n 10\n1\n 20\n2\n 40\n2\n  1\n" + c.text + "\n";
        tmp.Write("texts.dxf", std::string("  0\nSECTION\n  2\nHEADER\n") + c.header +
                                   "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 10\n0\n 20\n0\n" +
                                   text + "  0\nENDBLK\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + text +
                                   "  0\nINSERT\n  8\n0\n  2\nB\n 10\n50\n 20\n0\n  0\nENDSEC\n  0\nEOF\n");
        std::string path = tmp.File("texts.dxf");
        ImportDxf(d, f, path);
        ASSERT_EQ(d.LastElementIndex, 12);
        for (int32_t slot : {11, 12}) {
            EXPECT_EQ(At(slot).Type(), TypeText) << slot;
            EXPECT_EQ(ExtraText(At(slot).Extra), c.drawn) << slot;
        }
    }
}

// A code page not known here leaves the texts as they are read; the report says so once, and
// only when a text held a letter beyond ASCII, where the page matters.
TEST_F(DxfImportTest, AnUnknownCodePageIsReportedOnceWhereItMatters) {
    f.DXFText = true;
    const struct {
        const char* texts;
        std::string drawn;
        bool reported;
    } cases[] = {
        {"  0\nTEXT\n  8\n0\n  1\nA \x82\xA0\n  0\nTEXT\n  8\n0\n  1\n\x83\n", "A \x82\xA0", true},
        {"  0\nTEXT\n  8\n0\n  1\nPlain\n", "Plain", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        d.Reset();
        ui.messages.clear();
        tmp.Write("page.dxf", std::string("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1009\n  9\n$DWGCODEPAGE\n"
                                          "  3\nANSI_932\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n") +
                                  c.texts + "  0\nENDSEC\n  0\nEOF\n");
        std::string path = tmp.File("page.dxf");
        ImportDxf(d, f, path);
        ASSERT_GE(d.LastElementIndex, 11);
        EXPECT_EQ(ExtraText(At(11).Extra), c.drawn);
        if (!c.reported) {
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Code page ANSI_932 is not known: its texts were read as ANSI_1252");
    }
}

// The fixture's texts and layer name are in code page 1251, and one text holds "\U+0416":
// "Привет" (6), "Ж" (1), the layer "Слой" of three entities (4, once) and "Да" in a block
// placed twice (2, once). Every one is "?" in the drawing, and the end report says how many.
TEST_F(DxfImportTest, LettersWindows1252CannotHoldAreCountedOnce) {
    f.DXFText = true;
    Import("code_page_1251.dxf");
    ASSERT_EQ(d.LastElementIndex, CandidateSlotLast + 5);
    EXPECT_EQ(ExtraText(At(11).Extra), "??????");
    EXPECT_EQ(ExtraText(At(12).Extra), "? 15");
    EXPECT_EQ(d.Layers[0].Name, "????");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "13 letters of the file's texts have no place in the drawing's letters and are shown as ?");
    EXPECT_EQ(ui.messages[0].title, "Import Information");
}

// Brought into 0..360, an angle of 1e300 would make the arc a full circle: such an arc stays
// out and is counted with the other values beyond the limit.
TEST_F(DxfImportTest, AnArcWithAnAngleBeyondTheLimitIsLeftOutAndCounted) {
    Import("arc_angle_1e300.dxf");
    ASSERT_EQ(d.LastElementIndex, CandidateSlotLast + 1);
    ExpectValues(11, {20, 0, 0, 5, 0, 90});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, std::string("2 Element(s) Ignored") + BeyondLimitText);
}

TEST_F(DxfImportTest, FlatImportPutsEverythingAtZero) {
    f.FlatDXF = true;
    tmp.Write("z.dxf", "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 30\n4\n 11\n1\n 21\n1\n 31\n7\n  0\nPOINT\n  8\n0\n 10\n1\n 30\n3\n  0\nEOF\n");
    std::string path = tmp.File("z.dxf");
    ImportDxf(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 12);
    EXPECT_EQ(At(11).V[3], 0);
    EXPECT_EQ(At(11).V[6], 0);
    EXPECT_EQ(At(12).V[3], 0);
}

TEST_F(DxfImportTest, BadFilesKeepWhatWasThereAndWhatWasRead) {
    Import("truncated.dxf");
    EXPECT_EQ(d.LastElementIndex, 11);
    ExpectValues(11, {0, 0, 0, 5, 0, 0});
    EXPECT_EQ(d.Command.PromptText, "End of File reached unexpectedly in [" + DataFile("truncated.dxf") + "]");

    Put(d, TypePoint, 0, 7, 0, {1, 1, 0});
    const auto before = TableText(d);
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"garbage", std::string("\x7f\x45\x4c\x46\x02\x01\x01\x00\r\n\xff\xfe garbage\n\n\n0\n", 25)},
        {"huge numbers", "  0\nLINE\n  8\n0\n 10\n1E999\n 11\n-1E999\n  0\nCIRCLE\n  8\n0\n 40\n1E400\n  0\nEOF\n"},
        {"code without value", "  0\nLINE\n  8\n0\n 10"},
    };
    for (const auto& [what, bytes] : cases) {
        DrawingFiles files;
        tmp.Write("bad.dxf", bytes);
        std::string path = tmp.File("bad.dxf");
        ImportDxf(d, files, path);
        // Nothing drawable is added: huge values make invalid elements that no routine uses.
        for (int32_t j = 13; j <= d.LastElementIndex; ++j) EXPECT_LT(d.Elements[j].Type(), 0) << what;
        d.LastElementIndex = 12;
        EXPECT_EQ(TableText(d), before) << what;
    }
}

TEST_F(DxfImportTest, EntitiesAfterADimensionAreStillCountedInTheReport) {
    // A DIMENSION's group 2 names its block, not a section.
    tmp.Write("dim.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nDIMENSION\n  8\n0\n  2\n*D1\n 10\n0\n"
                         "  0\nELLIPSE\n  8\n0\n 10\n1\n  0\nLINE\n  8\n0\n 10\n0\n 11\n3\n  0\nENDSEC\n  0\nEOF\n");
    std::string path = tmp.File("dim.dxf");
    ImportDxf(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 11);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "1 Unsupported DIMENSION Entity(s) found\n\n1 Unsupported ELLIPSE Entity(s) found");
}

TEST_F(DxfImportTest, BlockReferencesBeforeTheirDefinitionOrWithoutOneAreNotDroppedSilently) {
    f.DXFPolyline = true;
    tmp.Write("late.dxf", "  0\nSECTION\n  2\nENTITIES\n"
                          "  0\nINSERT\n  8\n0\n  2\nLATE\n 10\n100\n 20\n0\n"
                          "  0\nINSERT\n  8\n0\n  2\nNOWHERE\n 10\n0\n 20\n0\n"
                          "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
                          "  0\nBLOCK\n  8\n0\n  2\nLATE\n 70\n0\n 10\n0\n 20\n0\n"
                          "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n0\n  0\nENDBLK\n"
                          "  0\nENDSEC\n  0\nEOF\n");
    std::string path = tmp.File("late.dxf");
    ImportDxf(d, f, path);
    ASSERT_EQ(d.LastElementIndex, 11);
    ExpectValues(11, {100, 0, 0, 105, 0, 0});
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "1 Reference(s) to undefined Block NOWHERE found");
    EXPECT_EQ(ui.messages[0].title, "DXF file MUST be exploded before import");
}

TEST_F(DxfImportTest, BulgeErrorsReachTheErrorBoxAndTheImportGoesOn) {
    f.DXFPolyline = true;
    d.MaximumRad = 2;  // the half circle of radius 5 is too large
    Import("bulge.dxf");
    ASSERT_EQ(d.LastElementIndex, 11);
    EXPECT_EQ(At(11).Type(), TypeLine);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Radius Greater than Maximum Rad");
    EXPECT_EQ(d.Command.PromptText, "Loaded File [" + DataFile("bulge.dxf") + "]");
}

TEST_F(DxfImportTest, ElementLimitStopsTheImportWithOneBoxAndSaysSo) {
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < InitialElementCapacity + 2 * ElementCapacityStep; ++i) text += "  0\nPOINT\n  8\n0\n 10\n" + std::to_string(i) + "\n";
    text += "  0\nENDSEC\n  0\nEOF\n";
    tmp.Write("many.dxf", text);
    // The table grows once more, then the limit refuses the next element.
    d.ElementLimit = InitialElementCapacity + 5;
    std::string path = tmp.File("many.dxf");
    ImportDxf(d, f, path);
    EXPECT_EQ(d.LastElementIndex, InitialElementCapacity + ElementCapacityStep);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Maximum Geometry Items Exceeded");
    // The user did not stop it: the status line says why it ended, and what fitted is kept.
    EXPECT_EQ(d.Command.PromptText, "Maximum Geometry Items Exceeded [" + path + "]");
    EXPECT_EQ(d.Command.AbortFlag, 0);
}

// Every value, layer and colour of lines and arcs arrives as the file spells it, whatever
// blanks, signs, exponents, line ends and groups the reader passes over stand around it; a
// long run of generated entities shows that none drifts as the file goes on.
TEST_F(DxfImportTest, LinesAndArcsArriveWithEveryValueAsWritten) {
    struct Expected {
        int16_t type, layer, colour;
        std::array<double, 6> v;
    };
    std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
    std::vector<Expected> expected;
    text += "  0\r\nLINE\r\n  5\r\n2A\r\n100\r\nAcDbEntity\r\n  8\r\nOutline\r\n 62\r\n     7\r\n"
            " 10\r\n1.5\r\n 20\r\n-2.25\r\n 30\r\n 3\r\n 11\r\n+4\r\n 21\r\n5e1\r\n 31\r\n-.5\r\n 39\r\n9\r\n";
    expected.push_back({TypeLine, 0, 7, {1.5, -2.25, 3, 4, 50, -0.5}});
    // Without group 62 a line takes its layer's colour; blanks around a group code are no fault.
    text += "  0\nLINE\n  8\nHoles\n 10 \n\t7\n 20\n1E-3\n 11\n-0\n 21\n123456.789012\n";
    expected.push_back({TypeLine, 1, 4, {7, 0.001, 0, -0.0, 123456.789012, 0}});
    // A negative radius is its size; angles beyond a turn come back into range.
    text += "  0\r\nARC\r\n  8\r\nHoles\r\n 62\r\n     3\r\n 10\r\n10\r\n 20\r\n20\r\n 30\r\n0.0\r\n"
            " 40\r\n-0.75\r\n 50\r\n-30\r\n 51\r\n400\r\n";
    expected.push_back({TypeArc, 1, 3, {10, 20, 0, 0.75, 330, 400}});
    text += "  0\r\nCIRCLE\r\n  8\r\n3\r\n 62\r\n    21\r\n 10\r\n-1\r\n 20\r\n2\r\n 40\r\n2.5\r\n";
    expected.push_back({TypeArc, 3, 5, {-1, 2, 0, 2.5, 0, 360}});
    text += "  0\r\nPOINT\r\n  8\r\nOutline\r\n 10\r\n0.125\r\n 20\r\n-8\r\n 30\r\n1e2\r\n";
    expected.push_back({TypePoint, 0, 2, {0.125, -8, 100, 0, 0, 0}});
    // Spellings of numbers, each read as the C library reads it.
    for (const char* spelling : {"5.", ".5", "-0", "+.25", "0.1", "0.3", "2.675", "123456789.012345", "1234567.8901234567",
                                 "90071992.54740993", "7.0000000000000001", " \t 12.5 ", "2.5E+2", "-1e-7"}) {
        text += "  0\r\nPOINT\r\n  8\r\nOutline\r\n 10\r\n" + std::string(spelling) + "\r\n";
        expected.push_back({TypePoint, 0, 2, {std::strtod(spelling, nullptr), 0, 0, 0, 0, 0}});
    }
    // What the C library would read only the start of is no number: such a point is left out.
    for (const char* spelling : {"1.5abc", "3e", "-."})
        text += "  0\r\nPOINT\r\n  8\r\nOutline\r\n 10\r\n" + std::string(spelling) + "\r\n";
    char buf[64];
    auto number = [&buf](double x) {
        std::snprintf(buf, sizeof buf, "%.6f", x);
        return std::string(buf);
    };
    for (int i = 0; i < 1000; ++i) {
        const double x = (i % 100) * 1.25 + 0.000001 * i, y = (i / 100) * 2.5;
        if (i % 2 == 0) {
            text += "  0\r\nLINE\r\n  8\r\nOutline\r\n 62\r\n     1\r\n 10\r\n" + number(x) + "\r\n 20\r\n" + number(y) +
                    "\r\n 30\r\n0.0\r\n 11\r\n" + number(x + 1) + "\r\n 21\r\n" + number(y + 0.5) + "\r\n 31\r\n0.0\r\n";
            expected.push_back({TypeLine, 0, 1,
                                {std::stod(number(x)), std::stod(number(y)), 0, std::stod(number(x + 1)),
                                 std::stod(number(y + 0.5)), 0}});
        } else {
            text += "  0\r\nARC\r\n  8\r\nHoles\r\n 62\r\n     6\r\n 10\r\n" + number(x) + "\r\n 20\r\n" + number(y) +
                    "\r\n 30\r\n0.0\r\n 40\r\n0.75\r\n 50\r\n15.0\r\n 51\r\n195.0\r\n";
            expected.push_back({TypeArc, 1, 6, {std::stod(number(x)), std::stod(number(y)), 0, 0.75, 15, 195}});
        }
    }
    text += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    tmp.Write("values.dxf", text);
    d.Layers[0].Colour = 2;
    d.Layers[1].Colour = 4;
    d.CurrentElement.Group = 3;
    std::string path = tmp.File("values.dxf");
    ImportDxf(d, f, path);
    ASSERT_EQ(d.LastElementIndex, CandidateSlotLast + static_cast<int32_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const ElementRecord& r = At(FirstDrawingSlot + static_cast<int32_t>(i));
        const Expected& e = expected[i];
        SCOPED_TRACE("entity " + std::to_string(i));
        EXPECT_EQ(r.Type(), e.type);
        EXPECT_EQ(r.Layer(), e.layer);
        EXPECT_EQ(r.Colour, e.colour);
        EXPECT_EQ(r.Group, 3);
        for (size_t k = 0; k < 6; ++k) EXPECT_EQ(r.V[k + 1], e.v[k]) << "V" << k + 1;
    }
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, std::string("3 Element(s) Ignored") + NoNumberText);
    EXPECT_EQ(d.Command.PromptText, "Loaded File [" + path + "]");
}

TEST(SafeBlockNameTest, OddCharactersBecomeTildes) {
    EXPECT_EQ(SafeBlockName("A/b c?{}*9"), "A~b c~~~~9");
}

}  // namespace
}  // namespace draw
