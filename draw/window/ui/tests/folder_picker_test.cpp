// frmDir as its callers show it: the list opens on the folder it was given, unfolded down to
// it, and the desktop's folder dialog behind "..." starts there too.
#include "draw/window/ui/folder_picker.h"

#include "platform/testing/temp_folder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <cstdlib>

namespace draw {
namespace {

TEST(FolderPicker, OpensUnfoldedAtTheStartFolder) {
    platform::testing::TempFolder folder;
    const QString start = QDir::cleanPath(QString::fromStdString(folder.Path()) + "Burn Toolpath/Ann");
    ASSERT_TRUE(QDir().mkpath(start));
    FolderPicker picker(start.toStdString(), false);
    picker.show();
    QApplication::processEvents();
    auto* list = picker.findChild<QTreeView*>("Dir1");
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->filePath(list->currentIndex()), start);
    for (QModelIndex up = list->currentIndex().parent(); up.isValid(); up = up.parent())
        EXPECT_TRUE(list->isExpanded(up)) << model->filePath(up).toStdString();
    EXPECT_EQ(picker.findChild<QGroupBox*>("fraDir")->title(), start);
    EXPECT_EQ(picker.Folder(), start.toStdString());
    EXPECT_FALSE(picker.findChild<QComboBox*>("Drive1")->currentText().isEmpty());
    if (const char* shots = std::getenv("GROUP_SHOTS")) picker.grab().save(QString(shots) + "/folder-picker.png");

    // "...": the desktop's dialog starts at the same folder; cancelling it is a cancelled choice.
    QString dialogStart;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialogStart = QDir::cleanPath(dialog->directory().absolutePath());
        dialog->reject();
    });
    picker.findChild<QPushButton*>("cmdNetwork")->click();
    EXPECT_EQ(dialogStart, start);
    EXPECT_TRUE(picker.Aborted());
}

// The list fills from the disc after the picker opens, one folder at a time: once every
// folder on the way down has its rows, the start folder is still the one in view, however
// many folders come before it on each level.
TEST(FolderPicker, TheStartFolderIsInViewOnceTheListHasFilled) {
    platform::testing::TempFolder folder;
    constexpr int Levels = 5, Siblings = 30;
    QString start = QDir::cleanPath(QString::fromStdString(folder.Path()));
    for (int level = 0; level < Levels; ++level) {
        for (int k = 0; k < Siblings; ++k) ASSERT_TRUE(QDir().mkpath(start + QStringLiteral("/f%1").arg(k, 2, 10, QChar('0'))));
        start += QStringLiteral("/f%1").arg(Siblings - 1);
    }
    FolderPicker picker(start.toStdString(), false);
    picker.show();
    auto* list = picker.findChild<QTreeView*>("Dir1");
    auto* model = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(model, nullptr);
    // Every folder from the root down to the start folder's own has read its sub-folders.
    auto filled = [&] {
        for (QModelIndex up = model->index(start).parent(); up.isValid(); up = up.parent()) {
            const QString path = model->filePath(up);
            const int onDisc = static_cast<int>(QDir(path).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).size());
            if (model->canFetchMore(up) || model->rowCount(up) < onDisc) return false;
        }
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor(filled, 30000));
    // The model sorts what it read on a timer of its own and the list lays its rows out on
    // another, each a turn of the event loop or more behind on a busy machine: the list
    // settles once they have run.
    const QModelIndex at = model->index(start);
    auto inView = [&] { return list->viewport()->rect().contains(list->visualRect(at)); };
    QTest::qWaitFor(inView, 5000);
    EXPECT_EQ(list->currentIndex(), at);
    const QRect shown = list->visualRect(at);
    EXPECT_TRUE(inView()) << shown.y() << " in " << list->viewport()->height();
}

}  // namespace
}  // namespace draw
