// Renders a small fixture drawing with axes and grid onto a QImage and compares it with the
// stored picture. Set TOLMARA_UPDATE_SCREENSHOTS=1 to write the picture anew after a change
// that is meant to alter it. Its texts are drawn in the font file beside the picture
// (DejaVu Sans Mono, with its copyright file), never in a face the machine substitutes.
#include "canvas_fixture.h"

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace draw {
namespace {

void LoadFixture(Drawing& d, const std::string& path) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        int type, colour, group, layer;
        fields >> type >> colour >> group >> layer;
        ElementBuffer& e = d.CurrentElement;
        e = ElementBuffer{};
        e.Type = static_cast<int16_t>(type);
        e.Colour = static_cast<int16_t>(colour);
        e.Group = static_cast<int16_t>(group);
        e.Layer = static_cast<int16_t>(layer);
        for (int i = 1; i <= 6; ++i) fields >> e.V[static_cast<size_t>(i)];
        fields >> std::ws;
        std::getline(fields, e.Text);
        NextElementSlot(d);
        SaveElem(d, d.LastElementIndex);
        CountElement(d);
    }
}

// Pixels whose colour differs by more than a few steps in any channel.
int DifferingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8 ||
                std::abs(qBlue(p) - qBlue(q)) > 8)
                ++n;
        }
    return n;
}

// The family of the font file kept with the test, registered once per test program.
QString FixedFontFamily() {
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString(TEST_DATA_DIR) + "/DejaVuSansMono.ttf");
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.front();
    }();
    return family;
}

TEST(Screenshot, FixtureDrawingMatchesTheStoredPicture) {
    const QString family = FixedFontFamily();
    ASSERT_FALSE(family.isEmpty()) << "the test's font file did not load";
    Drawing d;
    LoadFixture(d, std::string(TEST_DATA_DIR) + "/screenshot_drawing.txt");
    ASSERT_GT(d.LastElementIndex, CandidateSlotLast);
    ImageCanvas image(320, 240);
    Renderer r(d);
    r.Canvases[DrawingCanvas] = &image;
    r.Settings.GridSpacing = 20;
    r.Settings.FontName = family.toStdString();
    d.RotationCentreX = 60;
    d.RotationCentreY = 40;
    r.TakeCanvasSize();
    FindExtents(r);
    r.TakeCanvasSize();
    SetView(r, d.DrawingExtents.XMax, d.DrawingExtents.XMin, d.DrawingExtents.YMax, d.DrawingExtents.YMin);
    RefreshView(r);

    const QString stored = QString(TEST_DATA_DIR) + "/screenshot_drawing.png";
    if (qEnvironmentVariableIsSet("TOLMARA_UPDATE_SCREENSHOTS")) {
        ASSERT_TRUE(image.Image().save(stored, "PNG"));
        GTEST_SKIP() << "picture written";
    }
    QImage expected(stored);
    ASSERT_FALSE(expected.isNull()) << "no stored picture";
    expected = expected.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), image.Image().size());
    // Glyphs may differ a little between font engines; the geometry must not.
    int differing = DifferingPixels(expected, image.Image());
    EXPECT_LE(differing, 320 * 240 / 200) << "pixels differing: " << differing;
    if (differing > 0) image.Image().save(QString::fromStdString(::testing::TempDir()) + "screenshot_drawing.png");
}

}  // namespace
}  // namespace draw
