#pragma once
// The UiHost of the windowed programs: Qt message boxes, input boxes and file dialogs, and a
// status callback that the main window sets.
#include "platform/ui_host.h"

#include <QFileDialog>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

struct ChosenFileAndFilter {
    std::string path;
    int filterIndex = 1;
};

// The file dialog's options for a choice.
QFileDialog::Options FileDialogOptions(const FileChoice& choice);

class QtUiHost : public UiHost {
public:
    explicit QtUiHost(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    void SetStatusSink(std::function<void(const std::string&)> sink) { status_ = std::move(sink); }

    MsgAnswer MessageBox(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    // The chosen path and the one-based index of the filter it was chosen under.
    std::optional<ChosenFileAndFilter> ChooseFileAndFilter(bool save, const FileChoice& choice);
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;
    std::optional<std::string> ChooseSaveFile(const FileChoice& choice) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) override;
    void SetStatus(const std::string& text) override { if (status_) status_(text); }
    void Beep(int soundType) override;

private:
    QWidget* parent_;
    std::function<void(const std::string&)> status_;
};

// "Text *.txt|*.txt|All *.*|*.*" in Qt's filter form "Text *.txt (*.txt);;All *.* (*.*)".
QString QtFilterFromPipes(const std::string& filter);

}  // namespace platform
