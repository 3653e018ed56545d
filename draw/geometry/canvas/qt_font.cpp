#include "draw/geometry/canvas/qt_font.h"

#include "platform/text8.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace draw {

QFont MakeQFont(const FontSpec& spec, QPaintDevice* device) {
    QFont font(QString::fromStdString(spec.Face));
    font.setPixelSize(std::max(1, spec.Height));
    font.setWeight(QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    if (spec.Width > 0) {
        QFontMetricsF natural = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
        double average = natural.averageCharWidth();
        if (average > 0) {
            int stretch = static_cast<int>(std::lround(100.0 * spec.Width / average));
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
