#pragma once
// frmFiles: Toldraw's job chooser. Thin over the headless job routines: it lists the jobs of
// the drawing folder, shows the selected job's thumbnail (building a missing one from the
// job's drawing), renames and deletes jobs, and returns a job name without folder or
// extension. It stays alive between uses so the list and the last name survive.
#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"
#include "draw/geometry/files/job_window.h"
#include "draw/window/toldraw_state.h"
#include "platform/app_store.h"

#include <QDialog>
#include <QImage>

#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace draw {

struct JobWindowContext {
    Drawing& drawing;
    DrawingFiles& files;   // the loader's flags and the drawing folder for a missing thumbnail
    Renderer& renderer;    // draws a missing thumbnail; canvas 4 is used when wired
    ToldrawState& state;   // GeometryFolder, ToolpathFolder, UserName, Ini, LanguageLoaded
    platform::AppStore& store;  // section "frmFiles": Top and Left
};

class JobWindowDialog : public QDialog {
    Q_OBJECT
public:
    JobWindowDialog(JobWindowContext context, QWidget* parent = nullptr);
    ~JobWindowDialog() override;

    // Shows the window modal in FileListSave (1) or FileListOpen (0) mode; returns the chosen
    // job name, "" when cancelled. showProgramNumber shows fraProg for a machining job.
    std::string Choose(int fileListMode, bool showProgramNumber = false, const std::string& title = {});

    std::string ProgramNumber() const;
    // Adds a freshly saved job to the list unless it is listed.
    void ListSavedFile(const std::string& name);
    // What the machining side saves as the thumbnail of an empty drawing.
    QImage PlaceholderPicture() const;

    // The list as it stands, for the settings dialog and the login after a folder change.
    void ReloadJobs();
    const JobList& Jobs() const { return jobs_; }

public slots:
    // Cancel: the window's result becomes "".
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Load();
    void Activate();
    void FillList();
    void SelectIndex(int index);
    void ItemClicked(QTreeWidgetItem* item);
    void ShowThumbnail(const std::string& job, bool build);
    void Ok();
    void Cancel();
    void StartRename();
    void RenameEdited(QTreeWidgetItem* item);
    void Delete();
    void ColumnClicked(int column);
    void ChangeFolder();
    void SavePosition();
    void RestorePosition();

    std::string GeometryFolder() const { return c_.state.GeometryFolder; }
    JobFolders Folders() const { return {c_.state.GeometryFolder, c_.state.ToolpathFolder}; }
    int FindJob(const std::string& name) const;
    void TakeSelected();

    JobWindowContext c_;
    int mode_ = FileListOpen;
    std::string title_;
    JobList jobs_;
    JobSort sort_;
    int selectedJobIndex_ = 0;  // 0-based row; the list's first item when the name is not listed
    std::string renaming_;      // the label before an in-place edit, "" when none is running
    bool loaded_ = false;
    bool buildingThumbnail_ = false;

    QTreeWidget* lstFiles_;
    QLineEdit* txtFilename_;
    QPushButton* cmdOk_;
    QPushButton* cmdClose_;
    QPushButton* picBMP_;
    QLabel* imgPlaceholder_;
    QGroupBox* fraProg_;
    QLineEdit* txtProgNo_;
    QGroupBox* fraDirectory_;
    QLabel* lblDirectory_;
    QPushButton* cmdChange_;
    QMenu* popup_;
    QWidget* listPanel_;
};

}  // namespace draw
