#include "draw/paths/ui/plate_window.h"

#include "platform/app_store.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "suite/installation.h"
#include "suite/suite_settings.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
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

const char* const Headings[11] = {"Plate",      "Status",      " Length", " Width",   "Thickness", " Material",
                                  " Cast Number", "SG",        "C-Length", "C-Width", "Corner"};
const int Widths[11] = {1, 64, 57, 57, 57, 172, 286, 40, 50, 50, 40};  // pixels, from the twips widths
const PlateOrder Orders[11] = {PlateOrder::Index,     PlateOrder::Status,     PlateOrder::Length, PlateOrder::Width,
                               PlateOrder::Thickness, PlateOrder::Material,   PlateOrder::CastNumber,
                               PlateOrder::SG,        PlateOrder::Index,      PlateOrder::Index, PlateOrder::Index};

QString Number(double v) { return QString::fromStdString(platform::NumberForm(v)); }
std::string CellText(const QTableWidget* g, int row, int col) {
    const QTableWidgetItem* item = g->item(row, col);
    return item ? platform::ToWindows1252(item->text().trimmed()) : std::string();
}

QPushButton* Button(const char* name, const char* text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

}  // namespace

PlateWindow::PlateWindow(Machining& m, platform::AppStore* store, QWidget* parent)
    : QDialog(parent), m_(m), store_(store), db_(PlateDatabase::PathIn(suite::InstallationFolder())) {
    setObjectName("frmPlateDatabase");
    setWindowTitle(QString("SQLite (Qt %1)  Plate Database  %2").arg(QT_VERSION_STR, QString::fromStdString(db_.Path())));
    auto* top = new QVBoxLayout(this);
    grid_ = new QTableWidget(15, 11, this);
    grid_->setObjectName("Grid1");
    for (int c = 0; c < 11; ++c) {
        auto* h = new QTableWidgetItem(Headings[c]);
        h->setTextAlignment(c == 7 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        grid_->setHorizontalHeaderItem(c, h);
        grid_->setColumnWidth(c, Widths[c]);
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
    auto* row = new QHBoxLayout;
    modify_ = Button("Command2", "Modify", this);
    delete_ = Button("Command6", "Delete", this);
    load_ = Button("Command8", "Load", this);
    auto* unload = Button("Command9", "UnLoad", this);
    auto* add = Button("Command3", "Add New", this);
    auto* search = Button("Command10", "Search", this);
    corner_ = Button("Command11", "Corner", this);
    auto* exit = Button("Command1", "Exit", this);
    for (QPushButton* b : {modify_, delete_, load_, unload, add, search, corner_, exit}) row->addWidget(b);
    top->addLayout(row);
    // Drawing the plate into the drawing is not part of this build; Load only hands the
    // plate's size to the Auto Layout.
    unload->setEnabled(false);
    unload->setToolTip("Drawing plate outlines is not available in this build");
    EnableForSelection(false);

    connect(grid_, &QTableWidget::cellClicked, this, [this] { ShowPlateWeight(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] {
        ShowPlateWeight();
        Modify();
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &PlateWindow::Sort);
    connect(modify_, &QPushButton::clicked, this, &PlateWindow::Modify);
    connect(delete_, &QPushButton::clicked, this, &PlateWindow::DeletePlate);
    connect(load_, &QPushButton::clicked, this, &PlateWindow::LoadPlate);
    connect(add, &QPushButton::clicked, this, [this] { AddOrSearch(false); });
    connect(search, &QPushButton::clicked, this, [this] { AddOrSearch(true); });
    connect(corner_, &QPushButton::clicked, this, &PlateWindow::Corner);
    connect(exit, &QPushButton::clicked, this, &QDialog::hide);
}

void PlateWindow::Run() {
    if (FillPlateGrid()) exec();
}

bool PlateWindow::FillPlateGrid() {
    std::vector<PlateRecord> plates;
    PlateResult result = db_.List(plates, sortColumn_ < 0 ? PlateOrder::Index : Orders[sortColumn_], descending_);
    if (result != PlateResult::Ok && !db_.Exists()) {
        const auto answer = QMessageBox::question(this, QString::fromStdString(db_.Error()), "Create New Database",
                                                  QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) return false;
        result = db_.Create();
        if (result == PlateResult::Ok) result = db_.List(plates);
    }
    if (result != PlateResult::Ok) {
        // A locked file or one that is not a database is never replaced by a new one.
        QMessageBox::critical(this, "Error", QString::fromStdString(db_.Error()));
        return false;
    }
    ShowPlates(plates, true);
    info_->setText(" Total Weight for all Plate = " + QString::fromStdString(WeightText(TotalWeight(plates))));
    return true;
}

void PlateWindow::SetRow(int row, const PlateRecord& p, bool roundLength) {
    const QString cells[11] = {Number(p.Plate_Index),
                               p.PlateStatus == 0 ? "Plate" : "Remnant",
                               Number(roundLength ? std::nearbyint(p.PlateLength) : p.PlateLength),
                               Number(p.PlateWidth),
                               Number(p.PlateThickness),
                               platform::FromWindows1252(p.PlateMaterial),
                               platform::FromWindows1252(p.PlateCastNumber),
                               Number(p.PlateSG),
                               Number(p.PlateCornerLength),
                               Number(p.PlateCornerWidth),
                               Number(p.PlateCorner)};
    for (int c = 0; c < 11; ++c) grid_->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void PlateWindow::ShowPlates(const std::vector<PlateRecord>& plates, bool roundLength) {
    // One empty row always stands below the last plate.
    grid_->clearContents();
    grid_->setRowCount(std::max<int>(15, static_cast<int>(plates.size()) + 1));
    for (size_t i = 0; i < plates.size(); ++i) SetRow(static_cast<int>(i), plates[i], roundLength);
    delete_->setEnabled(false);
    EnableForSelection(false);
}

void PlateWindow::EnableForSelection(bool selected) {
    for (QPushButton* b : {modify_, delete_, load_, corner_}) b->setEnabled(selected);
}

int PlateWindow::SelectedPlate() const {
    const int row = grid_->currentRow();
    const std::string number = row < 0 ? std::string() : CellText(grid_, row, 0);
    return number.empty() ? 0 : static_cast<int>(std::nearbyint(platform::Val(number)));
}

void PlateWindow::ShowPlateWeight() {
    EnableForSelection(false);
    const int row = grid_->currentRow();
    if (SelectedPlate() == 0) return;
    auto value = [&](int c) { return platform::Val(CellText(grid_, row, c)); };
    PlateRecord p;
    p.PlateLength = value(2), p.PlateWidth = value(3), p.PlateThickness = value(4), p.PlateSG = value(7);
    info_->setText(QString(" Weight of Plate %1 = %2")
                       .arg(QString::fromStdString(CellText(grid_, row, 6)),
                            QString::fromStdString(WeightText(PlateWeight(p)))));
    EnableForSelection(true);
}

void PlateWindow::Report(PlateResult result) {
    if (result == PlateResult::Ok) return;
    const char* title = result == PlateResult::NotFound ? "Search" : "Error";
    QMessageBox::warning(this, title, QString::fromStdString(db_.Error()));
}

void PlateWindow::Modify() {
    const int row = grid_->currentRow(), col = grid_->currentColumn(), number = SelectedPlate();
    if (number == 0 || col < 1) return;
    PlateRecord p;
    PlateResult result = db_.Get(number, p);
    if (result != PlateResult::Ok) return Report(result);
    bool ok = false;
    if (col == 1) {
        const QString choice = QInputDialog::getItem(this, "Modify", "Status", {"Plate", "Remnant"},
                                                     p.PlateStatus == 0 ? 0 : 1, false, &ok);
        if (!ok) return;
        p.PlateStatus = choice == "Plate" ? 0 : 1;
    } else {
        const QString text = QInputDialog::getText(this, "Modify", Headings[col], QLineEdit::Normal,
                                                   grid_->item(row, col) ? grid_->item(row, col)->text() : "", &ok);
        if (!ok) return;
        const std::string typed = platform::ToWindows1252(text.trimmed()).substr(0, 255);
        const double v = platform::Val(typed);
        switch (col) {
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
    }
    result = db_.Update(number, p);
    Report(result);
    // The row shows what the database holds, never a value it refused.
    if (db_.Get(number, p) == PlateResult::Ok) SetRow(row, p, true);
    grid_->setCurrentCell(row, col);
    ShowPlateWeight();
}

void PlateWindow::DeletePlate() {
    const int number = SelectedPlate();
    if (number == 0) return;
    if (QMessageBox::question(this, "Delete", "Delete this Plate ?", QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    Report(db_.Remove(number));
    FillPlateGrid();
}

void PlateWindow::Sort(int column) {
    descending_ = column == sortColumn_ ? !descending_ : false;
    sortColumn_ = column;
    std::vector<PlateRecord> plates;
    const PlateResult result = db_.List(plates, Orders[column], descending_);
    if (result != PlateResult::Ok) return Report(result);
    ShowPlates(plates, true);
}

void PlateWindow::LoadPlate() {
    const int row = grid_->currentRow();
    if (SelectedPlate() == 0) return;
    if (store_) {
        store_->Write("Plate", "Length", platform::NumberForm(platform::Val(CellText(grid_, row, 2))));
        store_->Write("Plate", "Width", platform::NumberForm(platform::Val(CellText(grid_, row, 3))));
    }
    info_->setText("Plate size taken for the Auto Layout; drawing plate outlines is not available in this build");
}

void PlateWindow::AddOrSearch(bool search) {
    QDialog dialog(this);
    dialog.setObjectName("frmAdd");
    dialog.setWindowTitle(search ? "Search" : "Add New Plate");
    auto* layout = new QVBoxLayout(&dialog);
    auto* frame = new QGroupBox(search ? "Find" : "Details", &dialog);
    frame->setObjectName("Frame3D1");
    auto* form = new QFormLayout(frame);
    const char* lists[4] = {"Length", "Width", "Thickness", "Material"};
    const std::string* kept[4] = {&criteria_.Length, &criteria_.Width, &criteria_.Thickness, &criteria_.Material};
    QComboBox* combos[4];
    for (int i = 0; i < 4; ++i) {
        combos[i] = new QComboBox(frame);
        combos[i]->setObjectName(QString("Combo1_%1").arg(i));
        combos[i]->setEditable(true);
        combos[i]->addItem("");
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
    connect(showAll, &QPushButton::clicked, &dialog, [&] {
        FillPlateGrid();
        dialog.reject();
    });
    auto text = [](QComboBox* c) { return platform::ToWindows1252(c->currentText().trimmed()); };
    connect(ok, &QPushButton::clicked, &dialog, [&] {
        if (search) {
            for (int i = 0; i < 4; ++i) const_cast<std::string&>(*kept[i]) = text(combos[i]);
            criteria_.CastNumber = platform::ToWindows1252(cast->text().trimmed());
            for (int i = 0; i < 3; ++i)
                if (status[i]->isChecked()) criteria_.Which = static_cast<PlateCriteria::Status>(i);
            std::vector<PlateRecord> found;
            const PlateResult result = db_.Find(criteria_, found);
            if (result != PlateResult::Ok) return Report(result);
            ShowPlates(found, false);
            info_->setText(" Total Weight for Plate found = " + QString::fromStdString(WeightText(TotalWeight(found))));
            dialog.accept();
            return;
        }
        PlateRecord p;
        p.PlateLength = platform::Val(text(combos[0]));
        p.PlateWidth = platform::Val(text(combos[1]));
        p.PlateThickness = platform::Val(text(combos[2]));
        SplitMaterial(text(combos[3]), p.PlateMaterial, p.PlateSG);
        p.PlateCastNumber = platform::ToWindows1252(cast->text().trimmed());
        const PlateResult result = db_.Add(p);
        if (result != PlateResult::Ok) {
            QApplication::beep();
            return Report(result);
        }
        FillPlateGrid();
        dialog.accept();
    });
    if (!search) criteria_ = PlateCriteria{};
    dialog.exec();
}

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
    const int cells[4][2] = {{2, 0}, {2, 2}, {0, 2}, {0, 0}};
    QRadioButton* options[4];
    for (int i = 0; i < 4; ++i) {
        options[i] = new QRadioButton(places[i], frame);
        options[i]->setObjectName(QString("optCorner_%1").arg(i));
        g->addWidget(options[i], cells[i][0], cells[i][1]);
    }
    const int type = static_cast<int>(std::nearbyint(platform::Val(CellText(grid_, row, 10))));
    options[type >= 1 && type <= 4 ? type - 1 : 0]->setChecked(true);
    auto* size = new QLabel(QString("Length %1  Width %2")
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
        if (result == PlateResult::Refused) QApplication::beep();
        if (result != PlateResult::Ok) return Report(result);
        PlateRecord p;
        if (db_.Get(number, p) == PlateResult::Ok) SetRow(row, p, true);
        dialog.accept();
    });
    dialog.exec();
}

}  // namespace draw
