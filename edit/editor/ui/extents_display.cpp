/*
 * Shows the extents and travels of an NC program. ScanExtents opens the window and runs the scan,
 * which reports through a callback to DrawEnvelope; that fills the nine fields and hands a line
 * drawing to EnvelopeRegion, which keeps a copy and paints it scaled to its own size. Events are
 * handled while a scan is under way, so scanning_ turns away a second scan, and closeEvent raises
 * cancel_, the flag given to the scan's step.
 */
#include "edit/editor/ui/extents_display.h"

#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/nc_tool_host.h"
#include "platform/text8.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using platform::FromWindows1252;

namespace toledit {
namespace {
// The half-axes +X, -X, +Y, -Y, +Z, -Z.
const QColor kAxisColours[6] = {{0, 255, 255}, {0, 0, 192}, {0, 255, 0}, {0, 128, 0}, {255, 0, 0}, {192, 64, 0}};
const QColor kEdgeColour(255, 128, 0);
// Edges 10 to 12 meet at the hidden corner and are dotted.
constexpr int kFirstHiddenEdge = 9;
}  // namespace

EnvelopeRegion::EnvelopeRegion(QWidget* parent) : QWidget(parent) {
    setObjectName("drawregion");
    setMinimumSize(400, 320);
    // Qt fills the white background from the palette before paintEvent, which therefore draws
    // lines only.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void EnvelopeRegion::Show(const edit_tools::EnvelopeDrawing& drawing) {
    drawing_ = drawing;
    drawn_ = true;
    // This only asks for a repaint: several drawings handed over before events are handled end in
    // one painting of the last.
    update();
}

void EnvelopeRegion::paintEvent(QPaintEvent*) {
    if (!drawn_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Width and height scale separately. At the minimum size both factors are 0.2 (400 / 2000 and
    // 320 / 1600); a widget of another shape stretches the box to fill it.
    painter.scale(width() / double(edit_tools::kEnvelopeWidth), height() / double(edit_tools::kEnvelopeHeight));
    const edit_tools::EnvelopeDrawing& d = drawing_;
    auto line = [&](const edit_tools::EnvelopeLine& l) { painter.drawLine(l.x1, l.y1, l.x2, l.y2); };
    auto edges = [&](int from, int to) {
        for (int i = from; i < to && i < d.edgeCount; ++i) {
            QPen pen(kEdgeColour, 0, i >= kFirstHiddenEdge ? Qt::DotLine : Qt::SolidLine);
            // Cosmetic keeps the width of 2 in pixels; scaled by 0.2 the line would shrink to less
            // than half a pixel.
            pen.setCosmetic(true);
            pen.setWidth(2);
            painter.setPen(pen);
            line(d.edges[static_cast<size_t>(i)]);
        }
    };
    auto axes = [&] {
        for (size_t i = 0; i < d.axes.size(); ++i) {
            QPen pen(kAxisColours[i]);
            pen.setCosmetic(true);
            pen.setWidth(2);
            painter.setPen(pen);
            line(d.axes[i]);
        }
    };
    // Painted from the back to the front.
    switch (d.stacking) {
    case edit_tools::EnvelopeStacking::EdgesInFront: axes(); edges(0, 12); break;
    case edit_tools::EnvelopeStacking::AxesInFront: edges(0, 12); axes(); break;
    // The box is split at index 9: edges 9 to 11 go under the axes, edges 0 to 8 over them.
    case edit_tools::EnvelopeStacking::AxesBetween: edges(kFirstHiddenEdge, 12); axes(); edges(0, kFirstHiddenEdge); break;
    }
}

ExtentsDisplay::ExtentsDisplay(NcToolHost& tools, QWidget* parent) : QDialog(parent), tools_(tools) {
    const suite::MessageTable& m = tools.Frame().State().Messages;
    setObjectName("ExtentsDisplay");
    setWindowTitle(FromWindows1252(m[174]));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    auto* extents = new QGroupBox(FromWindows1252(m[161]), this);
    extents->setObjectName("Frame3D1");
    auto* travels = new QGroupBox(FromWindows1252(m[162]), this);
    travels->setObjectName("Frame3D2");
    auto* e = new QGridLayout(extents);
    auto* t = new QGridLayout(travels);
    // The order is shared with captions and with DrawEnvelope, which fills 0 to 5 from the extents
    // and 6 to 8 from the travels.
    const char* names[] = {"minx", "miny", "minz", "maxx", "maxy", "maxz", "xtrav", "ytrav", "ztrav"};
    const int captions[] = {163, 164, 165, 166, 167, 168, 169, 170, 171};
    for (int i = 0; i < 9; ++i) {
        fields[i] = new QLineEdit(this);
        fields[i]->setObjectName(names[i]);
        fields[i]->setReadOnly(true);
        fields[i]->setMaximumWidth(110);
        QGridLayout* box = i < 6 ? e : t;
        // Index 4 (maxy) lands in row 1 with its label in column 2 and its field in column 3;
        // index 7 (ytrav) lands in row 1, column 0 of the travels box.
        const int row = i < 6 ? i % 3 : i - 6, column = i < 6 ? (i / 3) * 2 : 0;
        box->addWidget(new QLabel(FromWindows1252(m[captions[i]]), this), row, column);
        box->addWidget(fields[i], row, column + 1);
    }
    grid->addWidget(extents, 0, 0);
    grid->addWidget(travels, 0, 1);
    drawregion = new EnvelopeRegion(this);
    grid->addWidget(drawregion, 1, 0, 1, 2);
    auto* close = new QPushButton(FromWindows1252(m[173]), this);
    close->setObjectName("Command3D2");
    grid->addWidget(close, 2, 1, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        tools_.Frame().SetProgress(0);
        if (EditorWindow* doc = tools_.Active()) doc->Text1().setFocus();
    });
}

void ExtentsDisplay::DrawEnvelope(const edit_tools::AxisExtents& x) {
    const edit_tools::EnvelopeDrawing d = edit_tools::DrawEnvelope(x.minX, x.maxX, x.minY, x.maxY, x.minZ, x.maxZ);
    for (int i = 0; i < 6; ++i) fields[i]->setText(FromWindows1252(d.extentFields[static_cast<size_t>(i)]));
    for (int i = 0; i < 3; ++i) fields[6 + i]->setText(FromWindows1252(d.travelFields[static_cast<size_t>(i)]));
    drawregion->Show(d);
}

bool ExtentsDisplay::ScanExtents(const std::string& sourceText) {
    // Extents chosen again while a scan lets events through waits for that scan.
    if (scanning_) return false;
    // Set before processEvents below, which can already deliver the command again.
    scanning_ = true;
    show();
    raise();
    tools_.Frame().SetProgress(0);
    QApplication::processEvents();
    // closeEvent raises this flag even with no scan running, so a leftover from an earlier close
    // would otherwise be handed to the new scan.
    cancel_ = false;
    tools_.Frame().State().ToolCancel = 0;
    const edit_tools::ExtentsScan scan = edit_tools::ScanExtents(
        sourceText, [this](const edit_tools::AxisExtents& e) { DrawEnvelope(e); }, tools_.Step(cancel_));
    scanning_ = false;
    if (scan.cancelled) {
        hide();
        tools_.Frame().SetProgress(0);
        return false;
    }
    tools_.Frame().SetProgress(100);
    QApplication::processEvents();
    return true;
}

// A close during a scan arrives while ScanExtents is still on the call stack. It only raises the
// flag here; ScanExtents itself hides the window and returns false once the scan reports that it
// was cancelled.
void ExtentsDisplay::closeEvent(QCloseEvent* event) {
    cancel_ = true;
    tools_.Frame().SetProgress(0);
    QDialog::closeEvent(event);
}

}  // namespace toledit
