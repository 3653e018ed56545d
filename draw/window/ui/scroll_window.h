#pragma once
// frmScroll, "Modify/Arrange Toolpath": the operations of a toolpath as a scrolling list of
// thumbnails with their number, comment and include box, the tool boxes of the selected one,
// the move, delete, OK and Cancel buttons. What it shows comes from ArrangerList.
#include "draw/paths/backplot/arranger_list.h"
#include "draw/window/companions.h"
#include "platform/app_store.h"
#include "platform/ui_host.h"

#include <QDialog>
#include <QPixmap>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace draw {

class Renderer;
struct Machining;

// What the dialog reaches of the main window.
struct ScrollInputs {
    Machining& machining;       // the toolpath and work folders, the job; lent to the arranger's list
    const Renderer& renderer;   // the view angles and the background of the thumbnails
    platform::AppStore& store;  // section "frmScroll": its place
    platform::UiHost& ui;
    // The companions, for the outside editor that takes a toolpath too long for the list.
    std::function<CompanionContext()> companions;
};

class ScrollWindow : public QDialog {
    Q_OBJECT
public:
    ScrollWindow(ScrollInputs in, ArrangerState& a);
    // Form Load and Activate: the toolpath names, the place, the current job listed; then
    // modal. The tool number the arranger met last.
    int Run();
    // The choice of a toolpath by its name, as a pick from cboFiles does.
    void Choose(const QString& name);
    ArrangerList& List() { return list_; }

protected:
    void reject() override;  // Esc and the close box cancel
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillNames();
    void MakeThumbnails();
    void ShowList();
    void ShowTools();
    void Select(int k);
    void StoreBox(int box);
    void Ok();
    void Close();

    ScrollInputs in_;
    ArrangerList list_;
    std::vector<QPixmap> thumbnails_;
    bool choosing_ = false;  // the choice does not run again inside itself
    QComboBox* cboFiles_;
    QLineEdit* txtProgNo_;
    QProgressBar* progress_;
    QScrollArea* picture1_;
    QWidget* listArea_;
    QVBoxLayout* listLayout_;
    QGroupBox* pnlToolMod_;
    QPushButton *cmdUp_, *cmdDown_, *cmdTrash_, *cmdOk_, *cmdClose_;
    QLineEdit* txtTool_[6];
    QCheckBox* chkCool_;
};

}  // namespace draw
