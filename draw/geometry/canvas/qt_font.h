#pragma once
// FontRecord to QFont: the pixel height is the character height and the width is reached by
// stretching the face, as a font record with both fields set would give.
#include "draw/geometry/canvas/canvas.h"

#include <QFont>
#include <QString>

class QPaintDevice;

namespace draw {

// Text is not antialiased: drawn pixels must not depend on what lies under them.
QFont MakeQFont(const FontRecord& record, QPaintDevice* device = nullptr);

QString DisplayText(const std::string& text);

// Cell width and height of text in font on device (screen metrics when device is null).
void MeasureQtText(const QFont& font, QPaintDevice* device, const std::string& text, double& width,
                   double& height);

}  // namespace draw
