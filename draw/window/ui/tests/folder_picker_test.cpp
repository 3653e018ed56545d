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

}  // namespace
}  // namespace draw
