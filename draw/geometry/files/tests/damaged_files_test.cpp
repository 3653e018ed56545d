// Every reader meets damaged copies of the fixtures: bytes changed, lines cut or repeated,
// files truncated. None may crash or hang, and each leaves a table whose slots it filled
// with elements of known types.
#include "draw/geometry/files/dxf_import.h"
#include "draw/geometry/files/geometry_file.h"
#include "draw/geometry/files/iges_import.h"
#include "draw/geometry/files/tests/file_fixtures.h"

#include <gtest/gtest.h>

#include <QDir>

#include <random>

namespace draw {
namespace {

using testing::ReadData;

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
        default: b.insert(at, std::to_string(static_cast<double>(random()) * 1e300)); break;
        }
    }
    return b;
}

void ExpectSaneTable(const Drawing& d, const std::string& what) {
    ASSERT_GE(d.LastElementIndex, CandidateSlotLast) << what;
    for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) {
        const int16_t type = d.Elements[j].Type();
        ASSERT_TRUE(type >= -8 && type <= 8 && type != TypeThickArc) << what << " slot " << j << " type " << type;
        ASSERT_LT(d.Elements[j].Layer(), LayerCount) << what;
    }
}

TEST(DamagedFilesTest, ReadersSurviveDamagedFixtures) {
    struct Reader {
        const char* fixture;
        const char* extension;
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
    std::mt19937 random(20261215);
    for (const Reader& r : readers) {
        const std::string good = ReadData(r.fixture);
        for (int round = 0; round < 150; ++round) {
            const std::string name = std::string("damaged") + r.extension;
            tmp.Write(name, Damaged(good, random));
            Drawing d;
            d.Ui = &ui;
            DrawingFiles f;
            f.WorkFolder = tmp.Path();
            std::string path = tmp.File(name);
            r.read(d, f, path);
            ExpectSaneTable(d, std::string(r.fixture) + " round " + std::to_string(round));
            ui.messages.clear();
        }
    }
}

// The fuzzers' corpus, crash inputs included, read the way each fuzz target reads it.
TEST(DamagedFilesTest, FuzzCorpusReadsCleanly) {
    struct Reader {
        const char* corpus;
        const char* extension;
        void (*read)(Drawing&, DrawingFiles&, std::string&, bool options);
    };
    const Reader readers[] = {
        {"geometry_reader", ".Geo", [](Drawing& d, DrawingFiles& f, std::string& p, bool options) {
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
        EXPECT_FALSE(inputs.isEmpty()) << r.corpus;
        for (const QString& input : inputs) {
            std::string bytes;
            ASSERT_TRUE(platform::ReadFileBytes(folder.filePath(input).toStdString(), bytes));
            const std::string name = std::string("input") + r.extension;
            tmp.Write(name, bytes);
            for (bool options : {false, true}) {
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
