#pragma once
// The Envelope window: the extents and travels of the active program and the isometric
// drawing of its envelope box with the coordinate axes.
#include "edit/tools/nc/extents_scan.h"

#include <QDialog>
#include <QWidget>

#include <array>

class QLineEdit;

namespace toledit {

class NcToolHost;

// drawregion: the box and the half-axes in the drawing's 2000 by 1600 units.
class EnvelopeRegion : public QWidget {
    Q_OBJECT
public:
    explicit EnvelopeRegion(QWidget* parent);
    void Show(const edit_tools::EnvelopeDrawing& drawing);
    const edit_tools::EnvelopeDrawing& Drawing() const { return drawing_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    edit_tools::EnvelopeDrawing drawing_;
    bool drawn_ = false;
};

class ExtentsDisplay : public QDialog {
    Q_OBJECT
public:
    ExtentsDisplay(NcToolHost& tools, QWidget* parent);
    // Shows the window and scans the text; false when Esc stopped the scan.
    bool ScanExtents(const std::string& sourceText);
    void DrawEnvelope(const edit_tools::AxisExtents& e);

    // minx, miny, minz, maxx, maxy, maxz, then xtrav, ytrav, ztrav.
    std::array<QLineEdit*, 9> fields{};
    EnvelopeRegion* drawregion = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    NcToolHost& tools_;
    bool cancel_ = false;
    bool scanning_ = false;
};

}  // namespace toledit
