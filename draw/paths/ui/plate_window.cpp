/*
 * Shows the plate database in a modal grid window and lets the user edit, delete, add, search,
 * load and unload plates. Run fills the grid first and opens the window only when a list could be
 * read. Row operations find their plate by the number in the hidden first column; a change goes to
 * the database first, and the row or list is then read back from it. The weight of one plate and
 * the loaded outline are worked out from the cell texts instead. A click must pass through
 * ShowPlateWeight before Modify, because that fills the edit field.
 */
#include "draw/paths/ui/plate_window.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/paths/plates/plate_outline.h"

#include "platform/app_store.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "platform/ui/window_title.h"
#include "suite/installation.h"
#include "suite/suite_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace draw {
namespace {

// Message numbers of the grid's headings; 0 is the fixed "SG".
const int Headings[11] = {748, 924, 48, 98, 959, 51, 25, 0, 282, 283, 344};
// Indexed by grid column like Headings, Orders and the cells in SetRow, so a column added or moved
// must change in all four. At 96 dpi a pixel is 15 twips, so 750 becomes 50 pixels and 4290
// becomes 286.
const int Widths[11] = {1, 750, 850, 850, 850, 2580, 4290, 600, 750, 750, 600};  // twips
// The order used when a column's heading is clicked. The three corner columns, 8 to 10, have no
// order of their own and fall back to the plate number.
const PlateOrder Orders[11] = {PlateOrder::Index,     PlateOrder::Status,   PlateOrder::Length,     PlateOrder::Width,
                               PlateOrder::Thickness, PlateOrder::Material, PlateOrder::CastNumber, PlateOrder::SG,
                               PlateOrder::Index,     PlateOrder::Index,    PlateOrder::Index};
// Section of the store that holds Top and Left; the constructor reads what StorePosition writes,
// so both must use the same name.
constexpr const char* PositionSection = "PDDisplay";

// Message texts are Windows-1252 bytes and must be converted before Qt shows them.
QString Text(ToldrawText n) { return platform::FromWindows1252(Msg(n)); }
QString Heading(int c) { return Headings[c] == 0 ? QString("SG") : Text(ToldrawText{Headings[c]}); }
// Cell texts made here are parsed again with Val by ShowPlateWeight, LoadPlate and Corner, so the
// form must stay one that Val can read.
QString Number(double v) { return QString::fromStdString(platform::NumberForm(v)); }

// The database's own error, such as the one of a missing file, is the title of the question
// that offers a new database: the box shows it whole.
QMessageBox::StandardButton Box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    return platform::WholeTitleBox(parent, icon, title, text, buttons);
}
// Returns the trimmed text as Windows-1252, the encoding the record's strings use. A cell that
// never got an item, as in the blank rows, gives an empty string instead of a null pointer.
std::string CellText(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* item = g->item(row, col);
    return item ? platform::ToWindows1252(item->text().trimmed()) : std::string();
}

// The object name lets a widget be found by name without depending on its caption, which for many
// buttons comes from the message table.
QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

// The stored position is in twips, 1440 to the inch.
double TwipsPerPixel(const QWidget* w) { return 1440.0 / std::max(1, w->logicalDpiX()); }

}  // namespace

// Builds the widgets and connects them, but reads no plates: the grid stays blank until
// FillPlateGrid runs. The store may be null, in which case no position is restored or saved.
PlateWindow::PlateWindow(Machining& m, platform::AppStore* store, QWidget* parent)
    : QDialog(parent), m_(m), store_(store), db_(PlateDatabase::PathIn(suite::InstallationFolder())) {
    setObjectName("frmPlateDatabase");
    setWindowTitle(QString("SQLite (Qt %1)  ").arg(QT_VERSION_STR) + Text(ToldrawText::PlateDatabase744) +
                   platform::FromLocalPath(db_.Path()));
    auto* top = new QVBoxLayout(this);
    grid_ = new QTableWidget(15, 11, this);
    grid_->setObjectName("Grid1");
    // The columns follow the heading table from 0 to 10; only the SG heading, column 7, is
    // centred.
    for (int c = 0; c < 11; ++c) {
        auto* h = new QTableWidgetItem(Heading(c));
        h->setTextAlignment(c == 7 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        grid_->setHorizontalHeaderItem(c, h);
        grid_->setColumnWidth(c, static_cast<int>(Widths[c] / TwipsPerPixel(this)));
    }
    // The plate number stays in the grid for every operation on the row, out of sight.
    grid_->setColumnHidden(0, true);
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setMinimumSize(900, 380);
    top->addWidget(grid_);
    info_ = new QLabel(this);
    info_->setObjectName("Info");
    info_->setFrameShape(QFrame::Panel);
    top->addWidget(info_);

    // The edit panel holds both a text field and the two status choices. Modify shows the one that
    // suits the column, and the panel stays hidden while browsing.
    panel_ = new QGroupBox(this);
    panel_->setObjectName("Panel3d14");
    auto* edit = new QHBoxLayout(panel_);
    txtChange_ = new QLineEdit(panel_);
    txtChange_->setObjectName("txtChange");
    txtChange_->setMaxLength(255);
    options_[0] = new QRadioButton(Text(ToldrawText::Plate), panel_);
    options_[0]->setObjectName("Option3D1_0");
    options_[1] = new QRadioButton(Text(ToldrawText::Remnant), panel_);
    options_[1]->setObjectName("Option3D1_1");
    auto* ok = Button("Command7", Text(ToldrawText::Ok), panel_);
    auto* cancel = Button("Command5", Text(ToldrawText::Cancel), panel_);
    for (QWidget* w : {static_cast<QWidget*>(txtChange_), static_cast<QWidget*>(options_[0]),
                       static_cast<QWidget*>(options_[1]), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
        edit->addWidget(w);
    panel_->hide();
    top->addWidget(panel_);

    auto* row = new QHBoxLayout;
    modify_ = Button("Command2", Text(ToldrawText::Modify), this);
    delete_ = Button("Command6", Text(ToldrawText::Delete), this);
    load_ = Button("Command8", Text(ToldrawText::Load), this);
    auto* unload = Button("Command9", "UnLoad", this);
    add_ = Button("Command3", Text(ToldrawText::AddNew), this);
    auto* search = Button("Command10", Text(ToldrawText::Search), this);
    corner_ = Button("Command11", Text(ToldrawText::Corner), this);
    exit_ = Button("Command1", Text(ToldrawText::Exit), this);
    for (QPushButton* b : {modify_, delete_, load_, unload, add_, search, corner_, exit_}) row->addWidget(b);
    top->addLayout(row);
    // No row is chosen yet, so the buttons that need a plate start disabled.
    EnableForSelection(false);

    if (store_) {
        const double twips = TwipsPerPixel(this);
        const int topTwips = static_cast<int>(platform::Val(store_->Read(PositionSection, "Top")));
        const int leftTwips = static_cast<int>(platform::Val(store_->Read(PositionSection, "Left")));
        // The position is used only when both values are above zero; otherwise the dialog keeps
        // its default placement. A stored Left of 1500 twips at 96 dpi moves the window to x =
        // 100.
        if (topTwips > 0 && leftTwips > 0)
            move(static_cast<int>(leftTwips / twips), static_cast<int>(topTwips / twips));
    }

    connect(grid_, &QTableWidget::cellClicked, this, [this] { ShowPlateWeight(); });
    // ShowPlateWeight comes first because it copies the clicked cell into the edit field and
    // enables the buttons; Modify then works on that text.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        ShowPlateWeight();
        Modify();
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &PlateWindow::Sort);
    connect(modify_, &QPushButton::clicked, this, &PlateWindow::Modify);
    connect(ok, &QPushButton::clicked, this, &PlateWindow::SavePlateRow);
    connect(cancel, &QPushButton::clicked, this, &PlateWindow::CancelEdit);
    connect(delete_, &QPushButton::clicked, this, &PlateWindow::DeletePlate);
    connect(load_, &QPushButton::clicked, this, &PlateWindow::LoadPlate);
    connect(unload, &QPushButton::clicked, this, &PlateWindow::UnloadPlate);
    connect(add_, &QPushButton::clicked, this, [this] { AddOrSearch(false); });
    connect(search, &QPushButton::clicked, this, [this] { AddOrSearch(true); });
    connect(corner_, &QPushButton::clicked, this, &PlateWindow::Corner);
    connect(exit_, &QPushButton::clicked, this, &PlateWindow::Exit);
}

// When the list cannot be read, or the user declines a new database, the window never opens.
void PlateWindow::Run() {
    if (FillPlateGrid()) exec();
}

// Reads the list in the order last chosen by Sort, or by plate number while no heading has been
// clicked, and shows the total weight below it. Returns false when no list was shown; Run depends
// on that.
bool PlateWindow::FillPlateGrid() {
    std::vector<PlateRecord> plates;
    PlateResult result = db_.List(plates, sortColumn_ < 0 ? PlateOrder::Index : Orders[sortColumn_], descending_);
    // A file of no bytes holds no database yet (a copy that was emptied, a file made by hand):
    // making the table in it loses nothing, as for a missing file.
    const bool nothingStored = !db_.Exists() || QFileInfo(QString::fromStdString(db_.Path())).size() == 0;
    // A new database is offered only when reading failed and there is nothing to lose. A file with
    // bytes in it that cannot be read goes on to the error message below.
    if (result != PlateResult::Ok && nothingStored) {
        const auto answer = Box(this, QMessageBox::Question, platform::FromWindows1252(db_.Error()),
                                Text(ToldrawText::CreateNewDatabase), QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return false;
        // The fresh database is listed at once, so a failure in either step ends in the same error
        // box.
        result = db_.Create();
        if (result == PlateResult::Ok) result = db_.List(plates);
    }
    if (result != PlateResult::Ok) {
        // A locked file or one that is not a database is never replaced by a new one.
        Box(this, QMessageBox::Critical, Text(ToldrawText::Error437), platform::FromWindows1252(db_.Error()));
        return false;
    }
    ShowPlates(plates, true);
    info_->setText(Text(ToldrawText::TotalWeightAllPlate) + QString::fromStdString(WeightText(TotalWeight(plates))));
    return true;
}

// Fills one row in the column order of Headings. Status 0 shows as a plate and any other value as
// a remnant. With roundLength the length cell is rounded to a whole number, halves going to the
// even one by default: 2500.5 shows as 2500 and 2501.5 as 2502. The record itself is not changed.
void PlateWindow::SetRow(int row, const PlateRecord& p, bool roundLength) {
    const QString cells[11] = {Number(p.Plate_Index),
                               p.PlateStatus == 0 ? Text(ToldrawText::Plate) : Text(ToldrawText::Remnant),
                               Number(roundLength ? std::nearbyint(p.PlateLength) : p.PlateLength),
                               Number(p.PlateWidth),
                               Number(p.PlateThickness),
                               platform::FromWindows1252(p.PlateMaterial),
                               platform::FromWindows1252(p.PlateCastNumber),
                               Number(p.PlateSG),
                               Number(p.PlateCornerLength),
                               Number(p.PlateCornerWidth),
                               Number(p.PlateCorner)};
    // The table takes ownership of each new item and deletes the one it replaces, so refilling a
    // row leaks nothing.
    for (int c = 0; c < 11; ++c) grid_->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void PlateWindow::ShowPlates(const std::vector<PlateRecord>& plates, bool roundLength) {
    // One empty row always stands below the last plate.
    grid_->clearContents();
    // The grid never has fewer than 15 rows: 14 plates give 15 rows, 15 give 16 and 20 give 21.
    grid_->setRowCount(std::max<int>(15, static_cast<int>(plates.size()) + 1));
    for (size_t i = 0; i < plates.size(); ++i) SetRow(static_cast<int>(i), plates[i], roundLength);
    delete_->setEnabled(false);
    // The rows now hold other plates, so the buttons wait for a new click before they act on one.
    EnableForSelection(false);
}

// Only the buttons that act on a chosen plate are switched; add, search, unload and exit work
// without one.
void PlateWindow::EnableForSelection(bool selected) {
    for (QPushButton* b : {modify_, delete_, load_, corner_}) b->setEnabled(selected);
}

// Returns the plate number from the hidden column of the current row. Zero means no plate, either
// because no row is current or because the row is a blank one, and callers stop on it.
int PlateWindow::SelectedPlate() const {
    const int row = grid_->currentRow();
    const std::string number = row < 0 ? std::string() : CellText(grid_, row, 0);
    return number.empty() ? 0 : static_cast<int>(std::nearbyint(platform::Val(number)));
}

// Answers a click on a row. The buttons go off first, so a click on a blank row leaves them off
// and returns with the info line unchanged.
void PlateWindow::ShowPlateWeight() {
    EnableForSelection(false);
    const int row = grid_->currentRow();
    if (SelectedPlate() == 0) return;
    auto value = [&](int c) { return platform::Val(CellText(grid_, row, c)); };
    // The weight is worked out from the displayed cells without reading the database, so it uses
    // the length as the grid shows it.
    PlateRecord p;
    p.PlateLength = value(2), p.PlateWidth = value(3), p.PlateThickness = value(4), p.PlateSG = value(7);
    info_->setText(Text(ToldrawText::WeightOfPlate) + platform::FromWindows1252(CellText(grid_, row, 6)) + " = " +
                   QString::fromStdString(WeightText(PlateWeight(p))));
    // The clicked cell's text goes into the edit field now, ready for Modify to open the panel on
    // it.
    const QTableWidgetItem* clicked = grid_->currentItem();
    txtChange_->setText(clicked ? clicked->text().trimmed() : QString());
    EnableForSelection(true);
}

// Shows the database's own error text. Ok is silent, so callers can pass any result; a plate that
// was not found gets the search title instead of the error one.
void PlateWindow::Report(PlateResult result) {
    if (result == PlateResult::Ok) return;
    const QString title = result == PlateResult::NotFound ? Text(ToldrawText::Search) : Text(ToldrawText::Error437);
    Box(this, QMessageBox::Warning, title, platform::FromWindows1252(db_.Error()));
}

// Switches between browsing and editing. The grid is disabled while the panel is open, so a click
// cannot move the current cell away from the one being edited.
void PlateWindow::SetBrowsing(bool browsing) {
    panel_->setVisible(!browsing);
    grid_->setEnabled(browsing);
    for (QPushButton* b : {exit_, modify_, delete_, add_}) b->setEnabled(browsing);
}

// Remembers the row, column and plate number for SavePlateRow, then opens the panel. It does
// nothing without a plate or on column 0, since the plate number identifies the row and is not
// edited.
void PlateWindow::Modify() {
    editRow_ = grid_->currentRow(), editColumn_ = grid_->currentColumn(), editPlate_ = SelectedPlate();
    if (editPlate_ == 0 || editColumn_ < 1) return;
    SetBrowsing(false);
    // The status column is edited with the two radio buttons, every other column with the text
    // field.
    const bool status = editColumn_ == 1;
    txtChange_->setVisible(!status);
    options_[0]->setVisible(status);
    options_[1]->setVisible(status);
    if (status) {
        (txtChange_->text().contains('P') ? options_[0] : options_[1])->setChecked(true);
    } else {
        txtChange_->selectAll();
        txtChange_->setFocus();
    }
}

// Closes the panel and puts the text field back in place of the status choices. SavePlateRow uses
// it too, once the update has been tried.
void PlateWindow::CancelEdit() {
    options_[0]->hide();
    options_[1]->hide();
    txtChange_->show();
    SetBrowsing(true);
}

// Reads the whole record, replaces the one field that belongs to the edited column and writes the
// record back, so the other fields keep their stored values rather than the rounded ones in the
// grid. Typing 1250.5 in column 3 changes only PlateWidth.
void PlateWindow::SavePlateRow() {
    PlateRecord p;
    PlateResult result = db_.Get(editPlate_, p);
    if (result != PlateResult::Ok) return Report(result);  // the panel stays open
    const std::string typed = platform::ToWindows1252(txtChange_->text().trimmed());
    const double v = platform::Val(typed);
    switch (editColumn_) {
    case 1: p.PlateStatus = options_[0]->isChecked() ? 0 : 1; break;
    case 2: p.PlateLength = v; break;
    case 3: p.PlateWidth = v; break;
    case 4: p.PlateThickness = v; break;
    case 5: p.PlateMaterial = typed; break;
    case 6: p.PlateCastNumber = typed; break;
    case 7: p.PlateSG = v; break;
    case 8: p.PlateCornerLength = v; break;
    case 9: p.PlateCornerWidth = v; break;
    case 10: p.PlateCorner = static_cast<int>(std::nearbyint(v)); break;
    }
    result = db_.Update(editPlate_, p);
    // The panel closes whether or not the update succeeded, and before any error box appears, so
    // the grid is enabled again by the time the cell is selected below.
    CancelEdit();
    Report(result);
    // The row shows what the database holds, never a value it refused.
    if (db_.Get(editPlate_, p) == PlateResult::Ok) SetRow(editRow_, p, true);
    // Returns to the edited cell and refreshes the weight and the edit field from its new text.
    // The row keeps its place even if the sorted column changed.
    grid_->setCurrentCell(editRow_, editColumn_);
    ShowPlateWeight();
}

// Asks before removing the selected plate; any answer but Yes leaves the database alone.
void PlateWindow::DeletePlate() {
    const int number = SelectedPlate();
    if (number == 0) return;
    if (Box(this, QMessageBox::Question, Text(ToldrawText::Delete), Text(ToldrawText::DeleteThisPlate),
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const PlateResult result = db_.Remove(number);
    // A database that refused the delete (locked by another program) is said once; the
    // list would only fail to read it again and say the same a second time.
    if (result != PlateResult::Ok) return Report(result);
    // Reading the list again closes the gap in the grid and updates the total weight.
    FillPlateGrid();
}

// A first click on a heading sorts ascending, a second click on the same one descending, and a
// click on another heading starts ascending again. The choice is kept in the window, so later
// calls of FillPlateGrid use it too.
void PlateWindow::Sort(int column) {
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    std::vector<PlateRecord> plates;
    const PlateResult result = db_.List(plates, Orders[column], descending_);
    if (result != PlateResult::Ok) return Report(result);
    ShowPlates(plates, true);
}

// Draws the selected plate as an outline, taking its size, cut-out, corner and cast number from
// the cells of the row.
void PlateWindow::LoadPlate() {
    const int row = grid_->currentRow();
    if (SelectedPlate() == 0) return;
    auto value = [&](int c) { return platform::Val(CellText(grid_, row, c)); };
    PlateOutline plate;
    plate.Length = value(2), plate.Width = value(3), plate.CutLength = value(8), plate.CutWidth = value(9);
    plate.Corner = static_cast<int>(std::nearbyint(value(10)));
    plate.CastNumber = CellText(grid_, row, 6);
    // UnloadPlate passes the same LoadedPlateOutline state, which is how the outline loaded here
    // is found again.
    LoadPlateOutline(m_.D, plate, m_.State.LoadedPlateOutline);
    // The Auto Layout lays out on this plate.
    if (store_) {
        store_->Write("Plate", "Length", platform::NumberForm(plate.Length));
        store_->Write("Plate", "Width", platform::NumberForm(plate.Width));
    }
    // Hiding a dialog ends its exec loop, so Run returns to its caller once this handler is done.
    hide();
    m_.D.Host->ZoomFit();
}

// Needs no selected row, because it works on the recorded outline and not on the grid.
void PlateWindow::UnloadPlate() {
    UnloadPlateOutline(m_.D, m_.State.LoadedPlateOutline);
    hide();
    m_.D.Host->RefreshView();
}

// Converts pixels to twips, the reverse of the constructor: x = 100 at 96 dpi is stored as 1500.
// Both sides must use the same factor or the window would drift between sessions.
void PlateWindow::StorePosition() {
    if (!store_) return;
    const double twips = TwipsPerPixel(this);
    store_->Write(PositionSection, "Top", std::to_string(static_cast<int>(std::lround(y() * twips))));
    store_->Write(PositionSection, "Left", std::to_string(static_cast<int>(std::lround(x() * twips))));
}

void PlateWindow::Exit() {
    StorePosition();
    hide();
}

// Closing from the title bar stores the position just as the Exit button does.
void PlateWindow::closeEvent(QCloseEvent* e) {
    StorePosition();
    QDialog::closeEvent(e);
}

// One dialog serves both jobs: with search set it restores and uses the kept criteria, otherwise
// it collects a new plate. The handlers capture local variables by reference, which holds because
// exec does not return before the dialog is done.
void PlateWindow::AddOrSearch(bool search) {
    QDialog dialog(this);
    dialog.setObjectName("frmAdd");
    dialog.setWindowTitle(search ? Text(ToldrawText::Search) : Text(ToldrawText::AddNewPlate));
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new QGroupBox(search ? Text(ToldrawText::Find) : Text(ToldrawText::Details), &dialog);
    frame->setObjectName("Frame3D1");
    auto* form = new QFormLayout(frame);
    const char* lists[4] = {"Length", "Width", "Thickness", "Material"};
    // Points at the criteria in the same order as the lists, so one loop can restore them and the
    // Find handler can write them back.
    const std::string* kept[4] = {&criteria_.Length, &criteria_.Width, &criteria_.Thickness, &criteria_.Material};
    QComboBox* combos[4];
    for (int i = 0; i < 4; ++i) {
        combos[i] = new QComboBox(frame);
        combos[i]->setObjectName(QString("Combo1_%1").arg(i));
        combos[i]->setEditable(true);
        combos[i]->addItem("");
        // Suggestions come from numbered keys, Length0 to Length20 for the first list, and empty
        // ones are skipped. Without an ini the list holds just the blank entry, and values can
        // still be typed.
        for (int k = 0; k <= 20 && m_.Ini; ++k) {
            const std::string v = m_.Ini->ReadIni("Plate", std::string(lists[i]) + std::to_string(k));
            if (!v.empty()) combos[i]->addItem(platform::FromWindows1252(v));
        }
        if (search) combos[i]->setEditText(platform::FromWindows1252(*kept[i]));
        else combos[i]->setCurrentIndex(combos[i]->count() / 2);
        form->addRow(QString(" ") + lists[i], combos[i]);
    }
    auto* cast = new QLineEdit(search ? platform::FromWindows1252(criteria_.CastNumber) : QString(), frame);
    cast->setObjectName("txtTool");
    form->addRow(" Cast Number", cast);
    QRadioButton* status[3] = {new QRadioButton("Plate", frame), new QRadioButton("Remnant", frame),
                               new QRadioButton("Both", frame)};
    auto* statusRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        status[i]->setObjectName(QString("Option3D1_%1").arg(i));
        status[i]->setVisible(search);
        statusRow->addWidget(status[i]);
    }
    // The buttons stand in the order of the PlateCriteria::Status values, since the index is cast
    // both ways; reordering one side alone would search for the wrong status.
    status[static_cast<int>(criteria_.Which)]->setChecked(true);
    form->addRow(statusRow);
    layout->addWidget(frame);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = Button(search ? "Command2" : "Command7", search ? "Find" : "Ok", &dialog);
    QPushButton* showAll = Button("Command1", "Show All", &dialog);
    QPushButton* cancel = Button("Command5", "Cancel", &dialog);
    showAll->setVisible(search);
    for (QPushButton* b : {ok, showAll, cancel}) buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Lists every plate again and closes the dialog without touching the kept criteria.
    connect(showAll, &QPushButton::clicked, &dialog, [&] {
        FillPlateGrid();
        dialog.reject();
    });
    auto text = [](QComboBox* c) { return platform::ToWindows1252(c->currentText().trimmed()); };
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (search) {
            // The criteria are stored before the search runs, so they come back next time even
            // when nothing was found.
            for (int i = 0; i < 4; ++i) const_cast<std::string&>(*kept[i]) = text(combos[i]);
            criteria_.CastNumber = platform::ToWindows1252(cast->text().trimmed());
            for (int i = 0; i < 3; ++i)
                if (status[i]->isChecked()) criteria_.Which = static_cast<PlateCriteria::Status>(i);
            std::vector<PlateRecord> found;
            const PlateResult result = db_.Find(criteria_, found);
            // On an error the dialog stays open with its entries, so the user can change them and
            // try again.
            if (result != PlateResult::Ok) return Report(result);
            // Found plates show their exact length, unlike the full list, which rounds it.
            ShowPlates(found, false);
            info_->setText(" Total Weight for Plate found = " + QString::fromStdString(WeightText(TotalWeight(found))));
            dialog.accept();
            return;
        }
        PlateRecord p;
        p.PlateLength = platform::Val(text(combos[0]));
        p.PlateWidth = platform::Val(text(combos[1]));
        p.PlateThickness = platform::Val(text(combos[2]));
        // The material entry supplies two fields of the record, the material name and its SG.
        SplitMaterial(text(combos[3]), p.PlateMaterial, p.PlateSG);
        p.PlateCastNumber = platform::ToWindows1252(cast->text().trimmed());
        const PlateResult result = db_.Add(p);
        if (result != PlateResult::Ok) {
            QApplication::beep();
            return Report(result);
        }
        // The list is read again so that the new plate appears in the current sort order and
        // counts in the total weight.
        FillPlateGrid();
        dialog.accept();
    });
    // Adding a plate clears the criteria, so the next search starts blank.
    if (!search) criteria_ = PlateCriteria{};
    dialog.exec();
}

// Edits the corner type and cut-out size of the selected plate. Row and number are taken once at
// the start; the modal dialog keeps the grid from being clicked meanwhile.
void PlateWindow::Corner() {
    const int row = grid_->currentRow(), number = SelectedPlate();
    if (number == 0) return;
    QDialog dialog(this);
    dialog.setObjectName("frmCorner");
    dialog.setWindowTitle("Detail");
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new QGroupBox(QString::fromStdString(CellText(grid_, row, 6)), &dialog);
    frame->setObjectName("Frame3D1");
    auto* g = new QGridLayout(frame);
    const char* places[4] = {"Bottom left", "Bottom right", "Top right", "Top left"};
    // Row and column of each button in a three by three layout, which puts it where its corner
    // lies on the plate, with the size label in the middle cell.
    const int cells[4][2] = {{2, 0}, {2, 2}, {0, 2}, {0, 0}};
    QRadioButton* options[4];
    for (int i = 0; i < 4; ++i) {
        options[i] = new QRadioButton(places[i], frame);
        options[i]->setObjectName(QString("optCorner_%1").arg(i));
        g->addWidget(options[i], cells[i][0], cells[i][1]);
    }
    const int type = static_cast<int>(std::nearbyint(platform::Val(CellText(grid_, row, 10))));
    // Corner types run from 1 to 4 and the buttons from 0 to 3, so type 3 checks the top right
    // button. A value outside that range, such as 0, checks bottom left.
    options[type >= 1 && type <= 4 ? type - 1 : 0]->setChecked(true);
    auto* size = new QLabel(
        QString("Length %1  Width %2")
            .arg(QString::fromStdString(platform::FormatPicture("#######.0", platform::Val(CellText(grid_, row, 2)))),
                 QString::fromStdString(platform::FormatPicture("#######.0", platform::Val(CellText(grid_, row, 3))))),
        frame);
    g->addWidget(size, 1, 1);
    auto* form = new QFormLayout;
    auto* text1 = new QLineEdit(QString::fromStdString(CellText(grid_, row, 8)), &dialog);
    text1->setObjectName("Text1");
    auto* text2 = new QLineEdit(QString::fromStdString(CellText(grid_, row, 9)), &dialog);
    text2->setObjectName("Text2");
    form->addRow("Cut-out length", text1);
    form->addRow("Cut-out width", text2);
    layout->addWidget(frame);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    QPushButton* ok = Button("Command7", "Ok", &dialog);
    QPushButton* cancel = Button("Command5", "Cancel", &dialog);
    ok->setToolTip("Ok");
    cancel->setToolTip("Cancel");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        int corner = 1;
        for (int i = 0; i < 4; ++i)
            if (options[i]->isChecked()) corner = i + 1;
        const PlateResult result = db_.SetCorner(number, corner, platform::Val(text1->text().toStdString()),
                                                 platform::Val(text2->text().toStdString()));
        // A refused size gets its own message, and the dialog stays open so the cut-out can be
        // corrected.
        if (result == PlateResult::Refused) {
            QMessageBox::warning(&dialog, Text(ToldrawText::Error437), Text(ToldrawText::CornerMustLessThanPlate));
            QApplication::beep();
            return;
        }
        if (result != PlateResult::Ok) return Report(result);
        PlateRecord p;
        // The row is filled from the stored record rather than from the typed text, so it shows
        // what the database accepted.
        if (db_.Get(number, p) == PlateResult::Ok) SetRow(row, p, true);
        dialog.accept();
    });
    dialog.exec();
}

}  // namespace draw
