#pragma once
// The window of every value dialog: labelled text fields, OK and Cancel, and room for the
// option buttons and check boxes of the single dialogs. Enter walks the fields to OK, Esc
// only hides, "?" and "`" mark a field; the place is kept per dialog in the application
// store. What OK does is the caller's (the headless handlers of draw/window/values).
#include "draw/window/values/value_frame.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace platform {
class AppStore;
}

namespace draw {

// A dialog's place in the application store, in the section named after the dialog: Top and
// Left in twips, read when it first shows (centred on the screen when none is kept) and
// written when it hides.
void PlaceFromStore(QWidget& dialog, const platform::AppStore* store);
void KeepPlaceInStore(const QWidget& dialog, platform::AppStore* store);

class ValueDialog : public QDialog {
    Q_OBJECT
public:
    // designTexts: the fields' texts when the dialog is first loaded, in Enter order.
    ValueDialog(const char* objectName, int16_t number, ValueSession& values, platform::AppStore* store,
                const std::vector<std::string>& designTexts, QWidget* parent);

    void SetCaption(const std::string& caption);
    void SetLabel(int field, const std::string& label);  // 1 based
    std::string Text(int field) const;
    void SetText(int field, const std::string& text);
    QLineEdit* Field(int field) const;
    QLabel* LabelOf(int field) const;
    QPushButton* OkButton() const { return ok_; }
    // Where the single dialogs add their option buttons, check boxes and buttons.
    QVBoxLayout* Extras() const { return extras_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }

    // OK's handler: Close hides the dialog; otherwise it stays, with the bad field selected,
    // or (no bad field) activated again for the next values.
    std::function<PromptOutcome()> onOk;
    std::function<void()> onCancel;
    // The dialog's activation beyond selecting every field; its answer places the focus.
    std::function<FocusTarget()> onActivate;
    // After the fields lost the focus to another control (the chamfer's equal lengths).
    std::function<void(int field)> onFieldLeft;
    // Run the first time the dialog shows after it was loaded, visible but not yet taking
    // input (frmFonts fills its font list there under a progress bar).
    std::function<void()> onLoaded;
    // Whether the dialog keeps a place of its own in the store (frmText does not).
    bool KeepsPlace = true;
    // Return in the last field presses OK at once, where a prompt asks one value and no more.
    bool ReturnPressesOk = false;

    // Loads the place once, activates and shows modally until hidden.
    void Run();
    // Whether the last Run ended by OK, not by Cancel, Esc or the close box.
    bool ClosedByOk() const { return closedByOk_; }
    // Selects every field and places the focus as the activation says.
    void Activate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;  // Esc: hide only

private:
    void Ok();
    void Cancel();
    void Place();

    int16_t number_;
    ValueSession& v_;
    platform::AppStore* store_;
    std::vector<std::string> design_;
    std::vector<QLineEdit*> fields_;
    std::vector<QLabel*> labels_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QVBoxLayout* extras_ = nullptr;
    bool placed_ = false;
    bool acting_ = false;  // OK's handler runs
    bool closedByOk_ = false;
};

}  // namespace draw
