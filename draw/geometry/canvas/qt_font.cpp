/*
 * Builds QFonts from font records and measures text with them. Drawing and measuring both pass the
 * text through DisplayText, so they work on the same converted characters.
 */
#include "draw/geometry/canvas/qt_font.h"

#include "platform/text8.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace draw {

QFont MakeQFont(const FontRecord& record, QPaintDevice* device) {
    QFont font(QString::fromStdString(record.Face));
    // Qt needs a pixel size above zero, so a height of 0 or less becomes 1.
    font.setPixelSize(std::max(1, record.Height));
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    if (record.Width > 0) {
        QFontMetricsF natural = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
        double average = natural.averageCharWidth();
        if (average > 0) {
            // Stretch is a percentage of the face's own average width: a Width of 6 against an
            // average of 8 gives 75. The clamp keeps to the range Qt accepts.
            int stretch = static_cast<int>(std::lround(100.0 * record.Width / average));
            font.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    return font;
}

QString DisplayText(const std::string& text) { return platform::FromWindows1252(text); }

void MeasureQtText(const QFont& font, QPaintDevice* device, const std::string& text, double& width,
                   double& height) {
    QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    width = metrics.horizontalAdvance(DisplayText(text));
    height = metrics.height();
}

}  // namespace draw
