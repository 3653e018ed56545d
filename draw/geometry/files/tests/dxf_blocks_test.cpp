// Block references, their nesting and arrays, and the entities no element can hold, each
// compared with the elements a correct explode of the drawing gives (worked out by hand).
#include "draw/geometry/files/dxf_import.h"

#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace draw {
namespace {

using platform::MsgAnswer;

// "code value code value ..." as the lines of a DXF file; values hold no blanks here.
std::string Pairs(const std::string& words) {
    // Any run of blanks splits words, so doubled blanks where the helpers' strings meet do no
    // harm. An empty value cannot be written this way: the next code would take its place and
    // shift the pairs after it.
    std::istringstream in(words);
    std::string out, word;
    while (in >> word) out += word + "\n";
    return out;
}
// The base point is (0, 0, 0), so the point of an INSERT is where the block's own origin lands.
std::string Block(const std::string& name, const std::string& body) {
    return "0 BLOCK 8 0 2 " + name + " 70 0 10 0 20 0 30 0 " + body + " 0 ENDBLK 8 0 ";
}
// BLOCKS comes before ENTITIES, so a reference among the entities finds its block already defined.
std::string Drawing(const std::string& blocks, const std::string& entities) {
    return Pairs("0 SECTION 2 BLOCKS " + blocks + " 0 ENDSEC 0 SECTION 2 ENTITIES " + entities + " 0 ENDSEC 0 EOF");
}
// Keep coordinates short: the stream writes six significant digits, so 1.0 / 3 would arrive as
// 0.333333 and miss the tolerance in Check. The trailing blank lets calls be chained.
std::string Line(double x1, double y1, double x2, double y2) {
    std::ostringstream s;
    s << "0 LINE 8 0 10 " << x1 << " 20 " << y1 << " 11 " << x2 << " 21 " << y2 << " ";
    return s.str();
}

struct Element {
    int16_t type;
    // For a line, both end points as x, y, z; for an arc, its centre, radius, and start and end
    // angles in degrees. v[0] is compared with V[1] of the record.
    std::array<double, 6> v;
};
constexpr int16_t L = TypeLine, A = TypeArc;

struct Case {
    const char* what;
    // Becomes DXFPolyline: true places block references and turns bulges into arcs, false draws
    // blocks where they are defined and bulges as straight lines.
    bool full;
    std::string dxf;
    std::vector<Element> elements;
    std::vector<std::string> messages;  // every box, in order
};

// Expected once per import, however many nested references there are: the first case places OUTER
// twice and lists it once.
const std::string Question = "Allow complex block structure";
const std::string Lwpolyline = "LWPOLYLINE is not read: save the drawing as R12 DXF or explode it";

// Imports one case; a wrong count ends only this case, so every case is reported.
void Check(const Case& c) {
    SCOPED_TRACE(c.what);
    platform::testing::TempFolder tmp;
    platform::testing::ScriptedUiHost ui;
    // The qualifier is needed: inside this unnamed namespace plain Drawing finds the helper
    // function above, which hides the class.
    draw::Drawing d;
    d.Ui = &ui;
    ui.answers = {MsgAnswer::Yes};
    DrawingFiles f;
    f.DXFPolyline = c.full;
    tmp.Write("case.dxf", c.dxf);
    std::string path = tmp.File("case.dxf");
    ImportDxf(d, f, path);
    std::vector<std::string> texts;
    for (const auto& m : ui.messages) texts.push_back(m.text);
    EXPECT_EQ(texts, c.messages);
    // The drawing's own elements start after CandidateSlotLast. This has to be an ASSERT, because
    // the loop below reads as many slots as the case lists.
    ASSERT_EQ(d.LastElementIndex - CandidateSlotLast, static_cast<int32_t>(c.elements.size()));
    for (size_t i = 0; i < c.elements.size(); ++i) {
        const ElementRecord& r = d.Elements[FirstDrawingSlot + static_cast<int32_t>(i)];
        EXPECT_EQ(r.Type(), c.elements[i].type) << "element " << i;
        // The tolerance absorbs rounding: a turn by 90 degrees through sine and cosine can leave
        // about 6e-17 where zero is expected.
        for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(r.V[k + 1], c.elements[i].v[k], 1e-9) << "element " << i << " V" << k + 1;
    }
}

// Elements are listed in the order the import adds them. An array runs through its columns first:
// turned by 90 degrees, a column step of 5 becomes (0, 5) and a row step of 7 becomes (-7, 0), so
// (10, 20) is followed by (10, 25) and then (3, 20).
TEST(DxfBlocksTest, ImportGivesWhatAnExplodeGives) {
    // In the first case INNER's line becomes (1, 1)-(6, 1) in MID; the turn by 90 degrees at (10,
    // 0) sends (x, y) to (10 - y, x), giving (9, 1)-(9, 6), so OUTER at 100 yields (109, 1)-(109,
    // 6) and at 200 with scale 2 (218, 2)-(218, 12). In the mirrored case the arc 0 to 90 becomes
    // 90 to 180, its ends swapped to stay counterclockwise, and still meets the line at (-5, 0).
    const Case cases[] = {
        {"nested twice, the middle level turned, the top one scaled",
         true,
         Drawing(Block("INNER", Line(0, 0, 5, 0)) + Block("MID", "0 INSERT 8 0 2 INNER 10 1 20 1 " + Line(0, 0, 0, 2)) +
                     Block("OUTER", "0 INSERT 8 0 2 MID 10 10 20 0 50 90"),
                 "0 INSERT 8 0 2 OUTER 10 100 20 0 0 INSERT 8 0 2 OUTER 10 200 20 0 41 2 42 2"),
         {{L, {109, 1, 0, 109, 6, 0}}, {L, {110, 0, 0, 108, 0, 0}}, {L, {218, 2, 0, 218, 12, 0}}, {L, {220, 0, 0, 216, 0, 0}}},
         {Question}},
        {"a block mirrored by a negative x scale keeps its contour joined",
         true,
         Drawing(Block("HALF", "0 ARC 8 0 10 0 20 0 40 5 50 0 51 90 " + Line(5, 0, 10, 0)),
                 "0 INSERT 8 0 2 HALF 10 0 20 0 41 -1"),
         {{A, {0, 0, 0, 5, 90, 180}}, {L, {-5, 0, 0, -10, 0, 0}}},
         {}},
        {"a reference with its own extrusion (0, 0, -1)",
         true,
         Drawing(Block("SQ", Line(0, 0, 10, 0) + "0 CIRCLE 8 0 10 5 20 5 40 1"), "0 INSERT 8 0 2 SQ 10 110 20 0 210 0 220 0 230 -1"),
         {{L, {-110, 0, 0, -120, 0, 0}}, {A, {-115, 5, 0, 1, 0, 360}}},
         {}},
        {"a block holding a kind the import does not read, inserted twice",
         true,
         Drawing(Block("LW", "0 LWPOLYLINE 8 0 90 2 10 0 20 0 10 1 20 1 " + Line(0, 0, 1, 0)),
                 "0 INSERT 8 0 2 LW 10 0 20 0 0 INSERT 8 0 2 LW 10 0 20 5"),
         {{L, {0, 0, 0, 1, 0, 0}}, {L, {0, 5, 0, 1, 5, 0}}},
         {"2 Unsupported LWPOLYLINE Entity(s) found\n\n" + Lwpolyline}},
        {"an array of 2 columns and 3 rows, turned by 90 degrees",
         true,
         Drawing(Block("DOT", "0 CIRCLE 8 0 10 0 20 0 40 1"), "0 INSERT 8 0 2 DOT 10 10 20 20 50 90 70 2 71 3 44 5 45 7"),
         {{A, {10, 20, 0, 1, 0, 360}}, {A, {10, 25, 0, 1, 0, 360}}, {A, {3, 20, 0, 1, 0, 360}},
          {A, {3, 25, 0, 1, 0, 360}}, {A, {-4, 20, 0, 1, 0, 360}}, {A, {-4, 25, 0, 1, 0, 360}}},
         {}},
        {"a circle without radius",
         false,
         Pairs("0 SECTION 2 ENTITIES 0 CIRCLE 8 0 10 3 20 3 40 0 " + Line(0, 0, 1, 0) + " 0 ENDSEC 0 EOF"),
         {{L, {0, 0, 0, 1, 0, 0}}},
         {"1 Zero Radius Arc(s) Ignored"}},
        {"a 2-D polyline in the plane whose normal is x, at elevation 2, one segment bulged",
         true,
         Pairs("0 SECTION 2 ENTITIES 0 POLYLINE 8 0 66 1 10 0 20 0 30 2 70 0 210 1 220 0 230 0 "
               "0 VERTEX 8 0 10 0 20 0 0 VERTEX 8 0 10 3 20 0 0 VERTEX 8 0 10 3 20 4 42 1 0 VERTEX 8 0 10 0 20 4 "
               "0 SEQEND 8 0 0 ENDSEC 0 EOF"),
         {{L, {2, 0, 0, 2, 3, 0}}, {L, {2, 3, 0, 2, 3, 4}}},
         {"1 Arc(s) outside the drawing plane not imported"}},
        {"a 2-D polyline seen from below",
         true,
         Pairs("0 SECTION 2 ENTITIES 0 POLYLINE 8 0 66 1 70 0 210 0 220 0 230 -1 0 VERTEX 8 0 10 1 20 0 0 VERTEX 8 0 10 4 20 0 "
               "0 SEQEND 8 0 0 ENDSEC 0 EOF"),
         {{L, {-1, 0, 0, -4, 0, 0}}},
         {}},
        {"the simple import of a file with block references and a polyline arc",
         false,
         Drawing(Block("B", Line(0, 0, 1, 0)),
                 "0 INSERT 8 0 2 B 10 50 20 0 0 POLYLINE 8 0 66 1 70 0 0 VERTEX 8 0 10 0 20 0 42 1 0 VERTEX 8 0 10 2 20 0 "
                 "0 SEQEND 8 0"),
         {{L, {0, 0, 0, 1, 0, 0}}, {L, {0, 0, 0, 2, 0, 0}}},
         {"1 Block Reference(s) not placed\r\n1 Block(s) drawn where they are defined\r\n1 Polyline Arc(s) drawn as "
          "straight lines\n\nTick \"DXF Intelligent Import\" in the Settings to import blocks and polyline arcs"}},
        {"a block that refers to itself",
         true,
         Drawing(Block("LOOP", Line(0, 0, 1, 0) + "0 INSERT 8 0 2 LOOP 10 1 20 0"), "0 INSERT 8 0 2 LOOP 10 0 20 3"),
         {{L, {0, 3, 0, 1, 3, 0}}},
         {Question, "1 Reference(s) of Block LOOP to itself not followed"}},
    };
    for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace draw
