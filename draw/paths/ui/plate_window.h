#pragma once
// frmPlateDatabase with its two small windows frmAdd (add or search plates) and frmCorner
// (corner cut-out): a grid over the plate database, thin over its operations.
#include "draw/paths/machining.h"
#include "draw/paths/plates/plate_database.h"

#include <QDialog>

class QLabel;
class QPushButton;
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

private:
    void ShowPlateWeight();
    void Modify();
    void DeletePlate();
    void Sort(int column);
    void LoadPlate();
    void Report(PlateResult result);
    int SelectedPlate() const;
    void SetRow(int row, const PlateRecord& p, bool roundLength);
    void EnableForSelection(bool selected);

    Machining& m_;
    platform::AppStore* store_;
    PlateDatabase db_;
    QTableWidget* grid_;
    QLabel* info_;
    QPushButton *modify_, *delete_, *load_, *corner_;
    int sortColumn_ = -1;
    bool descending_ = false;
    // Search criteria stay between searches until Add New prepares the add mode.
    PlateCriteria criteria_;
};

}  // namespace draw
