#include "draw/window/ui/layer_windows.h"

#include "draw/geometry/canvas/named_colours.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/window/ui/twips.h"
#include "platform/app_store.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace draw {

using platform::FromWindows1252;

// A colour swatch that answers a click, a double click and (for the visibility header) the
// button pressed.
class SwatchLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void(Qt::MouseButton)> onPress;
    std::function<void()> onDoubleClick;

    void SetColour(int32_t rgb, bool marked) {
        const QColor c(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        setStyleSheet(QStringLiteral("background-color: %1; border: %2 solid black;")
                          .arg(c.name(), marked ? QStringLiteral("3px") : QStringLiteral("1px")));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (onPress) onPress(e->button());
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (onDoubleClick) onDoubleClick();
    }
};

namespace {

QString Caption(ToldrawText message) { return FromWindows1252(Msg(message)); }

}  // namespace

void RestoreDialogPlace(QDialog& dialog, platform::AppStore& store) {
    const std::string section = dialog.objectName().toStdString();
    const std::string top = store.Read(section, "Top"), left = store.Read(section, "Left");
    if (top.empty() || left.empty()) return;  // no stored place: the platform centres it
    QPoint at(std::max(0, TwipsToPixels(static_cast<int>(platform::Val(left)), &dialog)),
              std::max(0, TwipsToPixels(static_cast<int>(platform::Val(top)), &dialog)));
    // A place beyond the screen is pulled back so the window fits.
    if (const QScreen* screen = dialog.screen()) {
        const QRect area = screen->availableGeometry();
        at.setX(std::min(at.x(), std::max(0, area.right() - dialog.width())));
        at.setY(std::min(at.y(), std::max(0, area.bottom() - dialog.height())));
    }
    dialog.move(at);
}

void SaveDialogPlace(const QDialog& dialog, platform::AppStore& store) {
    const std::string section = dialog.objectName().toStdString();
    store.Write(section, "Top", std::to_string(PixelsToTwips(dialog.y(), &dialog)));
    store.Write(section, "Left", std::to_string(PixelsToTwips(dialog.x(), &dialog)));
}

void KeptDialog::Run() {
    RestoreDialogPlace(*this, store_);
    exec();
    SaveDialogPlace(*this, store_);
    AfterHide();
}

void KeptDialog::reject() {
    Cancel();
    QDialog::reject();
}

void KeptDialog::showEvent(QShowEvent* e) {
    Activate();
    QDialog::showEvent(e);
}

// ---- frmColour ----

ColourWindow::ColourWindow(LayerDialogs& dialogs, platform::AppStore& store, QWidget* parent)
    : KeptDialog(store, parent), dialogs_(dialogs) {
    setObjectName("frmColour");
    setWindowTitle(Caption(ToldrawText::ColourSelector));
    auto* column = new QVBoxLayout(this);
    frame_ = new QGroupBox(Caption(ToldrawText::DrawingColour), this);
    frame_->setObjectName("frameColour");
    auto* grid = new QGridLayout(frame_);
    for (int16_t i = 0; i < PaletteSize; ++i) {
        auto* swatch = new SwatchLabel(frame_);
        swatch->setObjectName(QStringLiteral("PanelColour_%1").arg(i));
        swatch->setFixedSize(28, 28);
        swatch->onPress = [this, i](Qt::MouseButton) {
            dialogs_.ClickColour(i);
            Refresh();
        };
        swatch->onDoubleClick = [this, i] {
            if (dialogs_.DoubleClickColour(i)) accept();
            Refresh();
        };
        grid->addWidget(swatch, i / 8, i % 8);
        swatches_[static_cast<size_t>(i)] = swatch;
    }
    column->addWidget(frame_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(Caption(ToldrawText::Accept), this);
    ok_->setObjectName("cmdOK");
    ok_->setDefault(true);
    auto* cancel = new QPushButton(Caption(ToldrawText::Cancel), this);
    cancel->setObjectName("cmdCancel");
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &KeptDialog::reject);
}

void ColourWindow::Refresh() {
    const ColourDialogState& s = dialogs_.Colour();
    for (int16_t i = 0; i < PaletteSize; ++i) swatches_[static_cast<size_t>(i)]->SetColour(PaletteColour(i), i == s.Selected);
    ok_->setText(Caption(s.DeleteCaption ? ToldrawText::Delete : ToldrawText::Accept));
}

void ColourWindow::Activate() {
    dialogs_.ActivateColour();
    Refresh();
}

// ---- frmLayer ----

LayerWindow::LayerWindow(LayerDialogs& dialogs, platform::AppStore& store, bool showAutoLayer, QWidget* parent)
    : KeptDialog(store, parent), dialogs_(dialogs) {
    setObjectName("frmLayer");
    setWindowTitle(Caption(ToldrawText::Layers));
    auto* column = new QVBoxLayout(this);
    autoLayer_ = new QCheckBox(this);
    autoLayer_->setObjectName("chkAutoLayer");
    autoLayer_->setToolTip("Default layers at File New");
    // The box matters only with a default layer record set.
    autoLayer_->setVisible(showAutoLayer);
    connect(autoLayer_, &QCheckBox::clicked, this, [this](bool on) { dialogs_.AutoLayerClick(on); });
    column->addWidget(autoLayer_);

    auto* grid = new QGridLayout;
    auto* next = new QPushButton(Caption(ToldrawText::Layer), this);
    next->setObjectName("SSPanel1");
    next->setToolTip("Next Layer");
    connect(next, &QPushButton::clicked, this, [this] {
        dialogs_.NextLayer();
        Refresh();
    });
    auto* header = new SwatchLabel(Caption(ToldrawText::Visible), this);
    header->setObjectName("SSPanel2");
    header->setToolTip("Left Mouse Button = Toggle State, Right Button = Toggle All");
    header->onPress = [this](Qt::MouseButton b) {
        dialogs_.VisibilityHeaderPress(b == Qt::RightButton);
        Refresh();
    };
    grid->addWidget(next, 0, 0, 1, 3);
    grid->addWidget(header, 0, 4);
    for (int16_t i = 0; i < UserLayers; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int row = i + 1;
        options_[k] = new QRadioButton(QString::number(i), this);
        options_[k]->setObjectName(QStringLiteral("selLayerOn_%1").arg(i));
        connect(options_[k], &QRadioButton::clicked, this, [this, i] {
            if (dialogs_.ChooseLayer(i, true)) accept();
            else swatches_[static_cast<size_t>(i)]->setFocus();
            Refresh();
        });
        swatches_[k] = new SwatchLabel(this);
        swatches_[k]->setObjectName(QStringLiteral("pctColour_%1").arg(i));
        swatches_[k]->setFixedSize(24, 20);
        swatches_[k]->setFocusPolicy(Qt::StrongFocus);
        swatches_[k]->onPress = [this, i](Qt::MouseButton) {
            dialogs_.ChooseLayer(i, false);
            Refresh();
        };
        swatches_[k]->onDoubleClick = [this, i] {
            dialogs_.SwatchDoubleClick(i);
            Refresh();
        };
        names_[k] = new QLineEdit(this);
        names_[k]->setObjectName(QStringLiteral("txtLayer_%1").arg(i));
        names_[k]->setMaxLength(static_cast<int>(LayerNameLimit));
        connect(names_[k], &QLineEdit::textEdited, this, [this, i](const QString& t) {
            dialogs_.EditName(i, platform::ToWindows1252(t));
        });
        connect(names_[k], &QLineEdit::selectionChanged, this, [this, i] {
            if (dialogs_.Layer().Selected == i) return;
            dialogs_.ChooseLayer(i, false);
            Refresh();
        });
        markers_[k] = new QLabel(this);
        markers_[k]->setObjectName(QStringLiteral("pctData_%1").arg(i));
        markers_[k]->setFixedSize(10, 10);
        visible_[k] = new QCheckBox(this);
        visible_[k]->setObjectName(QStringLiteral("chkVisable_%1").arg(i));
        connect(visible_[k], &QCheckBox::clicked, this, [this, i](bool on) {
            dialogs_.SetVisible(i, on);
            swatches_[static_cast<size_t>(i)]->setFocus();
        });
        grid->addWidget(options_[k], row, 0);
        grid->addWidget(swatches_[k], row, 1);
        grid->addWidget(names_[k], row, 2);
        grid->addWidget(markers_[k], row, 3);
        grid->addWidget(visible_[k], row, 4);
    }
    column->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* colour = new QPushButton(Caption(ToldrawText::Colour), this);
    colour->setObjectName("SSCommand1");
    connect(colour, &QPushButton::clicked, this, [this] {
        dialogs_.ColourButton();
        Refresh();
    });
    ok_ = new QPushButton(Caption(ToldrawText::Accept), this);
    ok_->setObjectName("cmdOK");
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (const int16_t refused = dialogs_.RefusedLayerName(); refused >= 0) {
            QMessageBox::warning(this, windowTitle(), QString::fromLatin1(LayerNameRefusal));
            names_[static_cast<size_t>(refused)]->setFocus();
            names_[static_cast<size_t>(refused)]->selectAll();
            return;
        }
        dialogs_.AcceptLayers();
        accept();
    });
    auto* cancel = new QPushButton(Caption(ToldrawText::Cancel), this);
    cancel->setObjectName("cmdCancel");
    connect(cancel, &QPushButton::clicked, this, &KeptDialog::reject);
    buttons->addWidget(colour);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
}

void LayerWindow::Refresh() {
    const LayerDialogState& s = dialogs_.Layer();
    for (int16_t i = 0; i < UserLayers; ++i) {
        const size_t k = static_cast<size_t>(i);
        options_[k]->setChecked(i == s.Selected);
        swatches_[k]->SetColour(PaletteColour(dialogs_.LayerColour(i)), false);
        if (names_[k]->text() != FromWindows1252(s.Names[k])) names_[k]->setText(FromWindows1252(s.Names[k]));
        names_[k]->setEnabled(!s.NameLocked[k]);
        markers_[k]->setStyleSheet(s.HoldsElements[k] ? "background-color: yellow" : "");
        visible_[k]->setChecked(s.VisibleBox[k]);
    }
    ok_->setText(Caption(s.DeleteCaption ? ToldrawText::Delete : ToldrawText::Accept));
    autoLayer_->setChecked(s.AutoLayerTicked);
}

void LayerWindow::Activate() {
    dialogs_.ActivateLayers();
    Refresh();
}

}  // namespace draw
