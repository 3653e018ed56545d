#pragma once
// frmLayer and frmColour: the layer dialog and the colour selector over LayerDialogs. Both are
// made once and only hidden between uses; each shows the headless state when it opens and
// after every action.
#include "draw/window/layer_dialogs.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class AppStore;
}

namespace draw {

class SwatchLabel;

// Keeps a dialog's place in the registry section named after the form.
void RestoreDialogPlace(QDialog& dialog, platform::AppStore& store);
void SaveDialogPlace(const QDialog& dialog, platform::AppStore& store);

class ColourWindow : public QDialog {
public:
    ColourWindow(LayerDialogs& dialogs, platform::AppStore& store, QWidget* parent);
    // Shows the selector modally, then lets the choice take effect.
    void Run();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Refresh();
    LayerDialogs& dialogs_;
    platform::AppStore& store_;
    QGroupBox* frame_;
    QPushButton* ok_;
    std::array<SwatchLabel*, PaletteSize> swatches_{};
};

class LayerWindow : public QDialog {
public:
    LayerWindow(LayerDialogs& dialogs, platform::AppStore& store, bool showAutoLayer, QWidget* parent);
    void Run();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Refresh();
    LayerDialogs& dialogs_;
    platform::AppStore& store_;
    QPushButton* ok_;
    QCheckBox* autoLayer_;
    std::array<QRadioButton*, UserLayers> options_{};
    std::array<SwatchLabel*, UserLayers> swatches_{};
    std::array<QLineEdit*, UserLayers> names_{};
    std::array<QLabel*, UserLayers> markers_{};
    std::array<QCheckBox*, UserLayers> visible_{};
};

}  // namespace draw
