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

// A modal dialog that is only hidden between uses: it takes its state when shown, keeps its
// place, and lets the choice take effect once it is hidden again.
class KeptDialog : public QDialog {
public:
    KeptDialog(platform::AppStore& store, QWidget* parent) : QDialog(parent), store_(store) { setModal(true); }
    void Run();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    virtual void Activate() = 0;
    virtual void Cancel() = 0;
    virtual void AfterHide() = 0;
    platform::AppStore& store_;
};

class ColourWindow : public KeptDialog {
public:
    ColourWindow(LayerDialogs& dialogs, platform::AppStore& store, QWidget* parent);

protected:
    void Activate() override;
    void Cancel() override { dialogs_.CancelColour(); }
    void AfterHide() override { dialogs_.DeactivateColour(); }

private:
    void Refresh();
    LayerDialogs& dialogs_;
    QGroupBox* frame_;
    QPushButton* ok_;
    std::array<SwatchLabel*, PaletteSize> swatches_{};
};

class LayerWindow : public KeptDialog {
public:
    LayerWindow(LayerDialogs& dialogs, platform::AppStore& store, bool showAutoLayer, QWidget* parent);

protected:
    void Activate() override;
    void Cancel() override { dialogs_.CancelLayers(); }
    void AfterHide() override { dialogs_.DeactivateLayers(); }

private:
    void Refresh();
    LayerDialogs& dialogs_;
    QPushButton* ok_;
    QCheckBox* autoLayer_;
    std::array<QRadioButton*, UserLayers> options_{};
    std::array<SwatchLabel*, UserLayers> swatches_{};
    std::array<QLineEdit*, UserLayers> names_{};
    std::array<QLabel*, UserLayers> markers_{};
    std::array<QCheckBox*, UserLayers> visible_{};
};

}  // namespace draw
