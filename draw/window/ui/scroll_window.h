#pragma once
// frmScroll, "Modify/Arrange Toolpath": the operations of a toolpath as a scrolling list of
// thumbnails with their number, comment and include box, the tool boxes of the selected one,
// the move, delete, OK and Cancel buttons. What it shows comes from ArrangerList.
#include "draw/paths/backplot/arranger_list.h"

#include <QDialog>
#include <QPixmap>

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

class ToldrawWindow;

class ScrollWindow : public QDialog {
    Q_OBJECT
public:
    ScrollWindow(ToldrawWindow& w, ArrangerState& a);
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

    ToldrawWindow& w_;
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
