#pragma once
// frmPlateDatabase with its two small windows frmAdd (add or search plates) and frmCorner
// (corner cut-out): a grid over the plate database, thin over its operations.
#include "draw/paths/machining.h"
#include "draw/paths/plates/plate_database.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace platform {
class AppStore;
}

namespace draw {

class PlateWindow : public QDialog {
    Q_OBJECT
public:
    PlateWindow(Machining& m, platform::AppStore* store, QWidget* parent = nullptr);
    // Fills the grid (offering to create a missing database), then modal.
    void Run();
    bool FillPlateGrid();
    PlateDatabase& Database() { return db_; }
    QTableWidget* Grid() const { return grid_; }
    void ShowPlates(const std::vector<PlateRecord>& plates, bool roundLength);
    void AddOrSearch(bool search);
    void Corner();
    // The edit panel: Modify opens it over the clicked cell, OK stores the typed value.
    void Modify();
    void SavePlateRow();
    void CancelEdit();
    void LoadPlate();
    void UnloadPlate();
    void Exit();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void ShowPlateWeight();
    void DeletePlate();
    void Sort(int column);
    void SetBrowsing(bool browsing);
    void StorePosition();
    void Report(PlateResult result);
    int SelectedPlate() const;
    void SetRow(int row, const PlateRecord& p, bool roundLength);
    void EnableForSelection(bool selected);

    Machining& m_;
    platform::AppStore* store_;
    PlateDatabase db_;
    QTableWidget* grid_;
    QLabel* info_;
    QPushButton *modify_, *delete_, *load_, *corner_, *add_, *exit_;
    QGroupBox* panel_;  // Panel3d14
    QLineEdit* txtChange_;
    QRadioButton* options_[2];
    int editRow_ = -1, editColumn_ = -1, editPlate_ = 0;
    int sortColumn_ = -1;
    bool descending_ = false;
    // Search criteria stay between searches until Add New prepares the add mode.
    PlateCriteria criteria_;
};

}  // namespace draw
