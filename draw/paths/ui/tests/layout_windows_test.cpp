// frmLayout and frmPlateDatabase under the offscreen platform, driven through their controls.
// With TOLMARA_SHOTS naming a folder, the windows are also saved there as pictures.
#include "draw/paths/layout/tests/layout_copies.h"
#include "draw/paths/ui/layout_window.h"
#include "draw/paths/ui/plate_window.h"
#include "draw/paths/ui/preview_canvas.h"

#include "draw/geometry/chains/chain_state.h"
#include "draw/geometry/drawing_host.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/testing/scripted_ui_host.h"
#include "platform/testing/temp_folder.h"
#include "platform/ui/window_title.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRadioButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

namespace draw {
namespace {

std::string Fixture(const std::string& name) {
    // The layout's own fixtures, beside the module's tests.
    const QString path = QDir::cleanPath(QString(TEST_DATA_DIR) + "/../../../layout/tests/data/" + name.c_str());
    return platform::testing::ReadTestData(path.toStdString());
}

void Shot(QWidget* w, const char* name) {
    const QString folder = qEnvironmentVariable("TOLMARA_SHOTS");
    if (!folder.isEmpty()) w->grab().save(folder + "/" + name + ".png");
}

// Bumped at the end of every test: an answer armed for a box that never came up must not
// stay waiting and click into the next test's box (or its text into a variable gone).
int answersOfTest = 0;

void AnswerBoxOfTest(int test, QMessageBox::StandardButton button, std::string* text) {
    QTimer::singleShot(0, [test, button, text] {
        if (test != answersOfTest) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return AnswerBoxOfTest(test, button, text);
        if (text) *text = box->text().toStdString();
        if (QAbstractButton* b = box->button(button)) b->click();
        else ADD_FAILURE() << "the box has no such button: " << box->text().toStdString();
    });
}

// Answers the next message box with `button` as soon as it is up.
void AnswerNextBox(QMessageBox::StandardButton button, std::string* text = nullptr) {
    AnswerBoxOfTest(answersOfTest, button, text);
}

class LayoutWindowsTest : public ::testing::Test {
protected:
    LayoutWindowsTest() {
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        qputenv("TOLMARA_HOME", QByteArray::fromStdString(home.Path()));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        m.Settings.ToolpathFolder = work.Path() + "paths";
        m.Settings.GeometryFolder = work.Path() + "geo";
        d.Ui = &ui;
        d.Host = &host;
    }
    ~LayoutWindowsTest() override {
        ++answersOfTest;
        qunsetenv("TOLMARA_STORE_DIR");
        qunsetenv("TOLMARA_HOME");
    }
    // A new database holding one steel plate, listed in the window.
    bool OnePlate(PlateWindow& w, double length, double width, double thickness, const std::string& cast) {
        AnswerNextBox(QMessageBox::Yes);
        if (!w.FillPlateGrid()) return false;
        PlateRecord p;
        p.PlateLength = length, p.PlateWidth = width, p.PlateThickness = thickness;
        p.PlateMaterial = "Steel", p.PlateCastNumber = cast;
        return w.Database().Add(p) == PlateResult::Ok && w.FillPlateGrid();
    }
    // The window shown, the fixture its input and Layout.pst its output.
    std::unique_ptr<LayoutWindow> Shown(const std::string& fixture) {
        work.Write(fixture, Fixture(fixture));
        auto w = std::make_unique<LayoutWindow>(m, store.get());
        w->resize(1100, 600);
        w->show();
        w->SetInput(work.File(fixture));
        w->SetOutput(work.File("Layout.pst"));
        return w;
    }
    template <typename W>
    W* Get(QWidget* parent, const char* name) {
        W* w = parent->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Counts what the windows ask of the main window.
    struct MainWindow : DrawingHost {
        int fits = 0, redraws = 0;
        void ZoomFit() override { ++fits; }
        void RefreshView() override { ++redraws; }
    };

    platform::testing::TempFolder storeDir, home, work;
    std::unique_ptr<platform::AppStore> store;
    platform::testing::ScriptedUiHost ui;
    MainWindow host;
    Drawing d;
    ChainState chains;
    Machining m{d, chains};
};

TEST_F(LayoutWindowsTest, AutoLayoutProposesTheCountsAndWritesTheAcceptedLayout) {
    const std::unique_ptr<LayoutWindow> shown = Shown("plate_job_300x200.pst");
    LayoutWindow& w = *shown;
    EXPECT_EQ(Get<QLabel>(&w, "lblMaxX")->text(), "300.0");
    EXPECT_EQ(Get<QLabel>(&w, "lblMaxY")->text(), "200.0");
    EXPECT_EQ(Get<QLabel>(&w, "Label1")->text(), " 10");
    Shot(&w, "plate23-layout-input");

    Get<QLineEdit>(&w, "txtTool_1")->setText("1000");  // length of plate, along Y
    Get<QLineEdit>(&w, "txtTool_2")->setText("2000");
    Get<QPushButton>(&w, "cmdProcess")->click();
    EXPECT_TRUE(Get<QGroupBox>(&w, "fraNumber")->isVisible());
    EXPECT_EQ(Get<QLineEdit>(&w, "txtX")->text(), "6");
    EXPECT_EQ(Get<QLineEdit>(&w, "txtY")->text(), "4");

    AnswerNextBox(QMessageBox::Yes);
    Get<QPushButton>(&w, "cmdOK")->click();
    Shot(&w, "plate23-layout-copies");
    EXPECT_FALSE(Get<QGroupBox>(&w, "fraNumber")->isVisible());
    EXPECT_EQ(Get<QLabel>(&w, "prompt")->text().toStdString(),
              "Number in X 6,  Number in Y 4,  Unused Plate  X80,  Y120");
    const std::string out = work.Read("Layout.pst");
    EXPECT_NE(out.find("62\r\n6 4\r\n"), std::string::npos);
    EXPECT_EQ(store->Read("Plate", "Length"), "1000");
    EXPECT_EQ(m.State.JobName, work.File("Layout.pst"));
    EXPECT_EQ(m.State.ContinueMark, 1);
    EXPECT_FALSE(Get<QLineEdit>(&w, "txtTool_0")->isEnabled());
    // The job list shows the layout by its thumbnail: the copies drawn on white.
    const QImage thumbnail(QString::fromStdString(work.File("geo/tmb/LAYOUT.TMB")), "BMP");
    ASSERT_FALSE(thumbnail.isNull());
    EXPECT_EQ(thumbnail.size(), QSize(91, 67));
    int drawn = 0;
    for (int y = 0; y < thumbnail.height(); ++y)
        for (int x = 0; x < thumbnail.width(); ++x) drawn += thumbnail.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(drawn, 50);
}

// A plate whose slot the arranger put first: the number panel proposes the copies of the
// whole plate, and the accepted layout keeps each slot in its own plate.
TEST_F(LayoutWindowsTest, AutoLayoutOfAnArrangedPlateProposesCopiesThatDoNotOverlap) {
    const std::unique_ptr<LayoutWindow> shown = Shown("plate_200x100_slot_first.pst");
    LayoutWindow& w = *shown;
    EXPECT_EQ(Get<QLabel>(&w, "lblMaxX")->text(), "200.0");
    Get<QLineEdit>(&w, "txtTool_1")->setText("1000");
    Get<QLineEdit>(&w, "txtTool_2")->setText("2000");
    Get<QPushButton>(&w, "cmdProcess")->click();
    EXPECT_EQ(Get<QLineEdit>(&w, "txtX")->text(), "9");
    EXPECT_EQ(Get<QLineEdit>(&w, "txtY")->text(), "8");
    AnswerNextBox(QMessageBox::Yes);
    Get<QPushButton>(&w, "cmdOK")->click();
    Shot(&w, "plate23-layout-arranged");
    const auto copies = testing::CopyBoxes(work.Read("Layout.pst"));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies.back().size(), 72u);
    EXPECT_TRUE(testing::CopiesKeepTheirShapeApart(copies, 80, 45, 1e-9));
}

TEST_F(LayoutWindowsTest, EscInTheNumberPanelEndsTheRunAndHidesTheWindow) {
    work.Write("part.pst", Fixture("plate_job_300x200.pst"));
    LayoutWindow w(m, store.get());
    w.show();
    w.SetInput(work.File("part.pst"));
    w.SetOutput(work.File("Layout.pst"));
    Get<QPushButton>(&w, "cmdProcess")->click();
    ASSERT_TRUE(Get<QGroupBox>(&w, "fraNumber")->isVisible());
    QTest::keyClick(Get<QPushButton>(&w, "cmdOK"), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(d.Command.AbortFlag, 0) << "the flag is spent with the run";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work.File("Layout.pst"))));

    // Shown again, the next Ok starts a new run at once.
    w.show();
    EXPECT_FALSE(Get<QGroupBox>(&w, "fraNumber")->isVisible());
    Get<QPushButton>(&w, "cmdProcess")->click();
    EXPECT_TRUE(Get<QGroupBox>(&w, "fraNumber")->isVisible());
}

TEST_F(LayoutWindowsTest, ReadOnlyOutputRefusedWriteAccessIsLeftAlone) {
    work.Write("part.pst", Fixture("plate_job_300x200.pst"));
    work.Write("Layout.pst", "kept\r\n");
    QFile::setPermissions(QString::fromStdString(work.File("Layout.pst")), QFile::ReadOwner);
    LayoutWindow w(m, store.get());
    w.SetInput(work.File("part.pst"));
    w.SetOutput(work.File("Layout.pst"));
    Get<QPushButton>(&w, "cmdProcess")->click();
    ui.answers.push_back(platform::MsgAnswer::No);
    Get<QPushButton>(&w, "cmdOK")->click();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Layout.pst"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(work.Read("Layout.pst"), "kept\r\n");
    EXPECT_TRUE(platform::IsReadOnly(work.File("Layout.pst")));
    EXPECT_FALSE(Get<QGroupBox>(&w, "fraNumber")->isVisible());
    EXPECT_TRUE(Get<QPushButton>(&w, "cmdProcess")->isEnabled());
}

TEST_F(LayoutWindowsTest, DecliningTheLayoutLeavesNoOutput) {
    work.Write("part.pst", Fixture("plate_job_300x200.pst"));
    LayoutWindow w(m, store.get());
    w.SetInput(work.File("part.pst"));
    w.SetOutput(work.File("Layout.pst"));
    Get<QPushButton>(&w, "cmdProcess")->click();
    std::string asked;
    AnswerNextBox(QMessageBox::No, &asked);
    Get<QPushButton>(&w, "cmdOK")->click();
    EXPECT_EQ(asked, "Accept Toolpath");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(work.File("Layout.pst"))));
    EXPECT_TRUE(m.State.JobName.empty());
}

// What a message box of these windows showed, and where, noted as it comes up.
struct BoxSeen {
    QString title;
    QWidget* owner = nullptr;
    bool titleWhole = false;
};

// Answers the next box with `button` once it is shown and laid out, noting what it was.
void NoteNextBox(QMessageBox::StandardButton button, BoxSeen& seen) {
    QTimer::singleShot(20, [button, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return NoteNextBox(button, seen);
        seen.title = box->windowTitle();
        seen.owner = box->parentWidget();
        seen.titleWhole = box->width() >= platform::TitleFitWidth(box->windowTitle(), *box);
        box->button(button)->click();
    });
}

// The title bar cuts a title wider than its box ("Mach... Start" over "Accept Toolpath").
TEST_F(LayoutWindowsTest, TheAcceptQuestionShowsItsWholeTitle) {
    work.Write("part.pst", Fixture("plate_job_300x200.pst"));
    LayoutWindow w(m, store.get());
    w.SetInput(work.File("part.pst"));
    w.SetOutput(work.File("Layout.pst"));
    Get<QPushButton>(&w, "cmdProcess")->click();
    BoxSeen seen;
    NoteNextBox(QMessageBox::No, seen);
    Get<QPushButton>(&w, "cmdOK")->click();
    EXPECT_EQ(seen.title, "Machining Start");
    EXPECT_TRUE(seen.titleWhole);
}

// The database is read before its window is shown: a box then opens over the window that
// opened it, not at the screen's corner as a box over a hidden window does.
TEST_F(LayoutWindowsTest, PlateDatabaseBoxesOpenOverTheShownOwner) {
    QWidget main;
    main.resize(800, 600);
    main.show();
    PlateWindow w(m, store.get(), &main);
    BoxSeen seen;
    NoteNextBox(QMessageBox::Yes, seen);
    ASSERT_TRUE(w.FillPlateGrid());
    EXPECT_EQ(seen.owner, &main);
    EXPECT_TRUE(seen.titleWhole);
}

TEST_F(LayoutWindowsTest, PlateDatabaseOffersANewDatabaseThenListsTheStockWithWeights) {
    PlateWindow w(m, store.get());
    w.resize(1000, 520);
    AnswerNextBox(QMessageBox::Yes);
    ASSERT_TRUE(w.FillPlateGrid());
    EXPECT_EQ(Get<QLabel>(&w, "Info")->text(), " Total Weight for all Plate = 0.0");
    PlateDatabase& db = w.Database();
    PlateRecord plates[3];
    const double sizes[3][3] = {{4000, 2000, 10}, {3000, 1500, 5}, {2500, 1250, 12}};
    for (int i = 0; i < 3; ++i) {
        plates[i].PlateLength = sizes[i][0], plates[i].PlateWidth = sizes[i][1], plates[i].PlateThickness = sizes[i][2];
        plates[i].PlateMaterial = "Steel";
        plates[i].PlateCastNumber = "C-" + std::to_string(i + 1);
        ASSERT_EQ(db.Add(plates[i]), PlateResult::Ok) << db.Error();
    }
    ASSERT_EQ(db.SetCorner(3, 2, 500, 400), PlateResult::Ok);
    ASSERT_TRUE(w.FillPlateGrid());
    QTableWidget* grid = w.Grid();
    EXPECT_EQ(grid->item(0, 2)->text(), "4000");
    EXPECT_EQ(grid->item(2, 1)->text(), "Remnant");
    EXPECT_EQ(grid->item(2, 10)->text(), "2");
    // 0.632 + 0.177750 + 0.29625 (every plate steel at 7.9)
    EXPECT_EQ(Get<QLabel>(&w, "Info")->text(), " Total Weight for all Plate = 1.106");
    grid->setCurrentCell(0, 6);
    emit grid->cellClicked(0, 6);
    EXPECT_EQ(Get<QLabel>(&w, "Info")->text(), " Weight of Plate C-1 = 0.632");
    // Thickness twice: ascending, then descending.
    emit grid->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(grid->item(0, 4)->text(), "5");
    emit grid->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(grid->item(0, 4)->text(), "12");
    w.show();
    Shot(&w, "plate23-plates");
}

// The edit panel over a cell: typed values are stored, the status column takes the two
// options, and a value the table refuses is reported while the row keeps what is stored.
TEST_F(LayoutWindowsTest, PlateEditPanelStoresTheCellOrShowsWhatTheTableKept) {
    PlateWindow w(m, store.get());
    ASSERT_TRUE(OnePlate(w, 4000, 2000, 10, "C-1"));
    PlateRecord p;
    w.show();
    QTableWidget* grid = w.Grid();
    auto* panel = Get<QGroupBox>(&w, "Panel3d14");
    auto* text = Get<QLineEdit>(&w, "txtChange");
    auto edit = [&](int column) {
        grid->setCurrentCell(0, column);
        emit grid->cellClicked(0, column);
        Get<QPushButton>(&w, "Command2")->click();
    };

    edit(3);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(grid->isEnabled());
    EXPECT_FALSE(Get<QPushButton>(&w, "Command1")->isEnabled());
    EXPECT_EQ(text->text(), "2000");
    EXPECT_EQ(text->selectedText(), "2000");
    text->setText("2100");
    Get<QPushButton>(&w, "Command7")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(grid->isEnabled());
    EXPECT_EQ(grid->item(0, 3)->text(), "2100");
    ASSERT_EQ(w.Database().Get(1, p), PlateResult::Ok);
    EXPECT_EQ(p.PlateWidth, 2100);

    edit(1);
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(Get<QRadioButton>(&w, "Option3D1_0")->isChecked()) << "the cell reads Plate";
    Get<QRadioButton>(&w, "Option3D1_1")->setChecked(true);
    Get<QPushButton>(&w, "Command7")->click();
    EXPECT_EQ(grid->item(0, 1)->text(), "Remnant");
    ASSERT_EQ(w.Database().Get(1, p), PlateResult::Ok);
    EXPECT_EQ(p.PlateStatus, 1);

    edit(5);
    text->setText(QString(41, 'x'));
    std::string shown;
    AnswerNextBox(QMessageBox::Ok, &shown);
    Get<QPushButton>(&w, "Command7")->click();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(grid->item(0, 5)->text(), "Steel");

    edit(4);
    text->setText("99");
    Get<QPushButton>(&w, "Command5")->click();
    EXPECT_EQ(grid->item(0, 4)->text(), "10");
    EXPECT_TRUE(Get<QPushButton>(&w, "Command1")->isEnabled());
}

TEST_F(LayoutWindowsTest, LoadDrawsThePlateForTheLayoutAndUnLoadTakesItAway) {
    PlateWindow w(m, store.get());
    ASSERT_TRUE(OnePlate(w, 1000, 2000, 8, "K-9"));
    w.move(150, 120);
    w.show();
    QTableWidget* grid = w.Grid();
    grid->setCurrentCell(0, 2);
    emit grid->cellClicked(0, 2);
    Get<QPushButton>(&w, "Command8")->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(host.fits, 1);
    EXPECT_EQ(d.Counters.Lines, 4);
    EXPECT_EQ(d.Counters.Annotations, 3);
    EXPECT_EQ(m.State.LoadedPlateOutline.size(), 7u);
    EXPECT_EQ(store->Read("Plate", "Length"), "1000");
    EXPECT_EQ(store->Read("Plate", "Width"), "2000");

    w.show();
    Get<QPushButton>(&w, "Command9")->click();
    EXPECT_EQ(d.Counters.Lines, 0);
    EXPECT_EQ(d.Counters.Annotations, 0);
    EXPECT_EQ(host.redraws, 1);

    // Exit keeps the window's place for the next opening.
    w.show();
    const QPoint place = w.pos();
    Get<QPushButton>(&w, "Command1")->click();
    PlateWindow again(m, store.get());
    EXPECT_EQ(again.pos(), place);
}

// An emptied file is offered a new table as a missing one is; the stock then lives in it.
TEST_F(LayoutWindowsTest, EmptyPlateDatabaseFileIsOfferedANewTable) {
    home.Write(PlateDatabaseFileName, "");
    PlateWindow w(m, store.get());
    std::string asked;
    AnswerNextBox(QMessageBox::Yes, &asked);
    ASSERT_TRUE(w.FillPlateGrid());
    EXPECT_EQ(asked, "Create New Database");
    EXPECT_EQ(Get<QLabel>(&w, "Info")->text(), " Total Weight for all Plate = 0.0");
    EXPECT_TRUE(OnePlate(w, 4000, 2000, 10, "C-1"));
    EXPECT_EQ(w.Grid()->item(0, 6)->text(), "C-1");
}

TEST_F(LayoutWindowsTest, PlateDatabaseThatIsNotADatabaseIsReportedAndKept) {
    home.Write(PlateDatabaseFileName, "not a database at all, just some words of a letter to a friend\n");
    PlateWindow w(m, store.get());
    std::string shown;
    AnswerNextBox(QMessageBox::Ok, &shown);
    EXPECT_FALSE(w.FillPlateGrid());
    EXPECT_NE(shown.find("not a database"), std::string::npos) << shown;
    EXPECT_EQ(home.Read(PlateDatabaseFileName), "not a database at all, just some words of a letter to a friend\n");
}

// Another program holds the database: the refused delete is said once, not again by the
// list that could not be read either.
TEST_F(LayoutWindowsTest, DeleteOnALockedPlateDatabaseIsReportedOnce) {
    PlateWindow w(m, store.get());
    ASSERT_TRUE(OnePlate(w, 4000, 2000, 10, "C-1"));
    w.show();
    w.Grid()->setCurrentCell(0, 1);
    // As the user's click on the plate's row: the buttons for a chosen plate come on.
    const QRect cell = w.Grid()->visualItemRect(w.Grid()->item(0, 1));
    QTest::mouseClick(w.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_TRUE(Get<QPushButton>(&w, "Command6")->isEnabled());
    std::vector<std::string> boxes;
    QPointer<QWidget> last;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == last) return;
        last = box;
        boxes.push_back(box->text().toStdString());
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        QTimer::singleShot(0, box, [box, yes] { (yes ? yes : box->button(QMessageBox::Ok))->click(); });
    });
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "locker");
        other.setDatabaseName(QString::fromStdString(w.Database().Path()));
        ASSERT_TRUE(other.open());
        QSqlQuery lock(other);
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        poll.start();
        Get<QPushButton>(&w, "Command6")->click();
        poll.stop();
        lock.exec("ROLLBACK");
        other.close();
    }
    QSqlDatabase::removeDatabase("locker");
    const auto reports = std::count_if(boxes.begin(), boxes.end(),
                                       [](const std::string& text) { return text.find("locked") != std::string::npos; });
    EXPECT_EQ(reports, 1) << (boxes.empty() ? "" : boxes.back());
}

}  // namespace
}  // namespace draw
