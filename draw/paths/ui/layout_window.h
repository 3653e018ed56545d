#pragma once
// frmLayout, the Auto Layout window: collects the plate, the allowances and the two toolpath
// files, previews the input, and runs the grid layout with its number panel, preview of the
// copies and acceptance question.
#include "draw/paths/layout/grid_layout.h"
#include "draw/paths/machining.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QGroupBox;

namespace platform {
class AppStore;
}

namespace draw {

class PreviewCanvas;

class LayoutWindow : public QDialog {
    Q_OBJECT
public:
    LayoutWindow(Machining& m, platform::AppStore* store, QWidget* parent = nullptr);
    // Activation: fields from the store, the input (if any) previewed; then modal.
    void Run(const std::string& inputPath);
    // The parts the tests and try-outs drive.
    void SetInput(const std::string& path);
    void SetOutput(const std::string& path);
    PreviewCanvas* Preview() const { return preview_; }
    PreviewCanvas* ThumbnailCanvas() const { return thumbnail_; }

protected:
    // Esc: the run in progress ends and the window hides.
    void reject() override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool SaveThumbnail(std::string& error);
    bool KeepGoing();
    void RefreshPreview();
    void ChooseInput();
    void ChooseOutput();
    void Process();
    void ConfirmNumbers();
    void EndRun();
    double FieldValue(int i) const;

    Machining& m_;
    platform::AppStore* store_;
    std::string input_, output_;
    GridLayout layout_;
    QLineEdit* txtTool_[7];
    QLineEdit *txtX_, *txtY_;
    QLabel *pnlInFile_, *pnlOutFile_, *lblMaxX_, *lblMaxY_, *label1_, *prompt_;
    QGroupBox *fraNumber_, *fraButtons_;
    QPushButton* cmdProcess_;
    PreviewCanvas* preview_;
    PreviewCanvas* thumbnail_;  // DrawWindow(0), never shown
    bool committing_ = false;
    bool generating_ = false;
};

}  // namespace draw
