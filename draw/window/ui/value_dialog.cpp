/*
 * Shows a modal column of labelled entry fields whose meaning comes from the caller's callbacks.
 * Run places the dialog on its first showing, lets onLoaded prepare it, activates it and blocks in
 * exec until it is hidden. OK asks onOk for an outcome, which closes the dialog, sends the focus
 * to a bad field or activates the dialog again. The event filter moves Enter from field to field
 * and marks a field to be filled. Hiding keeps the typed texts; closing by the frame brings back
 * the design texts.
 */
#include "draw/window/ui/value_dialog.h"

#include "draw/window/ui/twips.h"
#include "platform/app_store.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/voice.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace draw {

using platform::FromWindows1252;

namespace {
// A field shows 64 characters selected at most, as the old text boxes did.
constexpr int SelectionLength = 64;
}  // namespace

ValueDialog::ValueDialog(const char* objectName, int16_t number, ValueSession& values, platform::AppStore* store,
                         const std::vector<std::string>& designTexts, QWidget* parent)
    : QDialog(parent), number_(number), v_(values), store_(store), design_(designTexts) {
    setObjectName(objectName);
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Callers and object names count fields from 1, the vectors from 0: design_[0] fills Text1,
    // which Field(1) returns from fields_[0].
    for (size_t i = 0; i < design_.size(); ++i) {
        const int n = static_cast<int>(i) + 1;
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label%1").arg(n));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setMinimumWidth(130);
        auto* field = new QLineEdit(FromWindows1252(design_[i]), this);
        field->setObjectName(QStringLiteral("Text%1").arg(n));
        field->setMinimumWidth(110);
        field->installEventFilter(this);
        label->setBuddy(field);
        grid->addWidget(label, static_cast<int>(i), 0);
        grid->addWidget(field, static_cast<int>(i), 1);
        labels_.push_back(label);
        fields_.push_back(field);
    }
    column->addLayout(grid);
    extras_ = new QVBoxLayout;
    column->addLayout(extras_);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("Command3D1");
    ok_->setToolTip("Ok");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("Command3D2");
    cancel_->setToolTip("Cancel");
    // autoDefault lets Enter press whichever of the two has the focus; neither is made the default
    // from the start.
    for (QPushButton* b : {ok_, cancel_}) {
        b->setAutoDefault(true);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &ValueDialog::Ok);
    connect(cancel_, &QPushButton::clicked, this, &ValueDialog::Cancel);
}

void ValueDialog::SetCaption(const std::string& caption) { setWindowTitle(FromWindows1252(caption)); }

void ValueDialog::SetLabel(int field, const std::string& label) {
    if (QLabel* l = LabelOf(field)) l->setText(FromWindows1252(label));
}

std::string ValueDialog::Text(int field) const {
    QLineEdit* f = Field(field);
    return f ? platform::ToWindows1252(f->text()) : std::string();
}

void ValueDialog::SetText(int field, const std::string& text) {
    if (QLineEdit* f = Field(field)) f->setText(FromWindows1252(text));
}

// A number outside 1 to FieldCount() gives null, which Text, SetText and Ok all check, so such a
// number is harmless there.
QLineEdit* ValueDialog::Field(int field) const {
    return field >= 1 && field <= FieldCount() ? fields_[static_cast<size_t>(field - 1)] : nullptr;
}

QLabel* ValueDialog::LabelOf(int field) const {
    return field >= 1 && field <= FieldCount() ? labels_[static_cast<size_t>(field - 1)] : nullptr;
}

// Works for any widget with an object name, which is the section in the store; the transform
// dialogs use it too. Without a store both texts are empty and PlaceDialog has to choose the
// place.
void PlaceFromStore(QWidget& dialog, const platform::AppStore* store) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const std::string section = dialog.objectName().toStdString();
    const std::string top = store ? store->Read(section, "Top") : "";
    const std::string left = store ? store->Read(section, "Left") : "";
    const DialogPlace p =
        PlaceDialog(top, left, TwipsPerPixel(&dialog), area.width(), area.height(), dialog.width(), dialog.height());
    // The place is counted from the corner of the available area, so that corner is added back.
    dialog.move(area.x() + p.Left, area.y() + p.Top);
}

void KeepPlaceInStore(const QWidget& dialog, platform::AppStore* store) {
    if (store == nullptr) return;
    const std::string section = dialog.objectName().toStdString();
    // In twips the place does not depend on the dpi: at 96 dpi, y = 100 is kept as 100 * 15 =
    // 1500.
    store->Write(section, "Top", platform::NumberForm(static_cast<float>(dialog.y() * TwipsPerPixel(&dialog)), 7));
    store->Write(section, "Left", platform::NumberForm(static_cast<float>(dialog.x() * TwipsPerPixel(&dialog)), 7));
}

void ValueDialog::Place() {
    adjustSize();
    PlaceFromStore(*this, KeepsPlace ? store_ : nullptr);
}

void ValueDialog::Activate() {
    // A caller's onActivate replaces the usual activation altogether, so it must itself do
    // whatever it needs of ActivateValueDialog.
    const FocusTarget target = onActivate ? onActivate() : ActivateValueDialog(v_, number_);
    for (QLineEdit* f : fields_) f->setSelection(0, SelectionLength);
    if (target == FocusTarget::OkButton) {
        ok_->setFocus();
    } else if (target == FocusTarget::FirstField && !fields_.empty()) {
        fields_.front()->setFocus();
        fields_.front()->setSelection(0, SelectionLength);
    }
    if (v_.D.VoiceOn && v_.D.Speech != nullptr) v_.D.Speech->Speak(platform::ToWindows1252(windowTitle()));
}

void ValueDialog::Run() {
    if (!placed_) {
        Place();
        placed_ = true;
        // onLoaded works on a dialog that is already visible, disabled so that the user cannot act
        // on it half prepared. A close by the frame clears placed_, so the next Run comes through
        // here again.
        if (onLoaded) {
            setEnabled(false);
            show();
            onLoaded();
            setEnabled(true);
        }
    }
    closedByOk_ = false;
    Activate();
    exec();
}

void ValueDialog::Ok() {
    // What OK builds may let window events run (a pause on the prompt line, a long offset):
    // a second click of OK or Cancel meanwhile must not act on a half-done construction.
    if (acting_) return;
    acting_ = true;
    const PromptOutcome outcome = onOk ? onOk() : PromptOutcome{};
    acting_ = false;
    if (outcome.Close) {
        closedByOk_ = true;
        hide();
        return;
    }
    if (QLineEdit* bad = Field(outcome.BadField)) {
        // The typed text stays for the correction, selected.
        bad->setFocus();
        bad->setSelection(0, SelectionLength);
        return;
    }
    // Neither closed nor a field to correct: the dialog is activated afresh without leaving exec.
    Activate();
}

// The dialog is hidden before onCancel runs. Escape goes to reject instead, which hides without
// calling onCancel.
void ValueDialog::Cancel() {
    if (acting_) return;
    hide();
    if (onCancel) onCancel();
}

void ValueDialog::reject() { hide(); }

bool ValueDialog::eventFilter(QObject* watched, QEvent* event) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field == nullptr) return QDialog::eventFilter(watched, event);
    const int n = static_cast<int>(std::find(fields_.begin(), fields_.end(), field) - fields_.begin()) + 1;
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter is handled here and consumed, otherwise QDialog would take it as a press of a
        // button.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            QWidget* next = n < FieldCount() ? static_cast<QWidget*>(Field(n + 1)) : ok_;
            // A disabled field is passed over.
            for (int k = n + 1; k <= FieldCount() && !next->isEnabled(); ++k)
                next = k < FieldCount() ? static_cast<QWidget*>(Field(k + 1)) : ok_;
            next->setFocus();
            if (next == ok_ && ReturnPressesOk) {
                ok_->click();
                return true;
            }
            if (auto* edit = qobject_cast<QLineEdit*>(next)) edit->setSelection(0, SelectionLength);
            return true;
        }
        // The key is not consumed: the field is marked, and the character still reaches the edit.
        if (key->text() == "?" || key->text() == "`") MarkFieldToFill(v_, {number_, static_cast<int16_t>(n)});
    } else if (event->type() == QEvent::FocusIn) {
        if (v_.D.VoiceOn && v_.D.Speech != nullptr) v_.D.Speech->Speak(platform::ToWindows1252(LabelOf(n)->text()));
    } else if (event->type() == QEvent::FocusOut) {
        if (onFieldLeft) onFieldLeft(n);
    }
    return QDialog::eventFilter(watched, event);
}

void ValueDialog::hideEvent(QHideEvent* e) {
    if (KeepsPlace) KeepPlaceInStore(*this, store_);
    // Every way out ends in a hide, so the focus returns to the drawing from here and not from
    // each button.
    v_.S.Host->FocusDrawWindow();
    QDialog::hideEvent(e);
}

void ValueDialog::closeEvent(QCloseEvent* e) {
    // Closed by its frame: the dialog starts again from its design texts.
    for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->setText(FromWindows1252(design_[i]));
    // The next Run places the dialog and calls onLoaded as on the first showing. The place itself
    // is not lost, since the base class's close hides the dialog and hideEvent stores it when
    // KeepsPlace is set.
    placed_ = false;
    QDialog::closeEvent(e);
}

}  // namespace draw
