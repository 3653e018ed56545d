#pragma once
// The File menu, Import and Export, headless: the command sequences over the drawing, the
// recent-file list and the replace-or-merge question. The main window implements
// FileMenuWindow and calls the Click routines from its menu items.
#include "draw/geometry/element_table.h"
#include "draw/geometry/files/file_state.h"
#include "platform/ui_host.h"
#include "suite/suite_settings.h"

#include <array>
#include <optional>
#include <string>
#include <unordered_set>

namespace draw {

inline constexpr char RecentSeparator = '`';
inline constexpr const char* NewFileName = "New File.Geo";

struct FileMenuState {
    std::string CurrentFileName = NewFileName;
    bool RecentFilesOn = false;
    std::string RecentBaseFolder;  // GeometryFolder with its trailing separator
    bool DirectImport = false;
    std::string ImportFolder, ImportName, ExportName;
    int16_t ImportType = 0;
    int16_t GroupCount = 0;
    std::array<std::string, 4> RecentCaptions;  // mnuFRecentFile(0..3)
    bool RecentSeparatorVisible = false;
    std::string JobName;
    // File New applies this layer record text (key LayerDefault) while chkAutoLayer is ticked.
    std::string LayerDefault;
    bool AutoLayerTicked = false;
};

struct ChosenFile {
    std::string Path;
    int FilterIndex = 1;
};

// What the commands need of the main window and of the machining side.
class FileMenuWindow {
public:
    virtual ~FileMenuWindow() = default;
    // Shows the job window modal (0 open, 1 save); the job name, empty when cancelled.
    virtual std::string ChooseJob(int fileListMode) = 0;
    // Adds a saved job to the job window's list with today's date and time, unless listed.
    virtual void ListSavedFile(const std::string& /*job*/) {}
    // The common dialog; filterIndex in and out.
    virtual std::optional<ChosenFile> ChooseFile(bool save, const platform::FileChoice& choice) = 0;
    virtual void ClearCanvas() {}
    virtual void ZoomFit() {}
    virtual void CancelCommand() {}
    virtual void ResetView() {}                // File New: default scale, offsets at the centre
    virtual void ResetMachiningState() {}      // File New: toolpath, backplot, analysis
    virtual void ShowRecentMenu(const FileMenuState&) {}
    virtual void KillChains() {}               // every chain number free
    // A read the user may end with Esc must be able to give the chains back. Replacing:
    // what KillChains does, with the chain files set aside; merging: the chains are noted.
    // RestoreChains puts them back as they were (the read's chain files go), and
    // ForgetKeptChains lets what was set aside go.
    virtual void KeepChains(bool replacing) {
        if (replacing) KillChains();
    }
    virtual void RestoreChains() {}
    virtual void ForgetKeptChains() {}
    virtual int16_t NewChain() { return 0; }   // lowest free chain number, 0 when none
    virtual bool ChainFilesExist() { return false; }
    virtual void DeleteChainFiles() {}
    virtual bool ExportChains(const std::string& /*path*/) { return false; }
    // A toolpath's moves become elements. Before the drawing is touched the import asks why
    // the file could not be read ("" when it can); the default cannot read toolpaths.
    virtual std::string ToolpathImportProblem(const std::string& /*path*/) { return "Toolpath import: not available"; }
    virtual void BackplotImport(const std::string& /*path*/) {}
    // The tracer writes the traced outline as a geometry file at output; false when it is
    // not available.
    virtual bool TraceBitmap(const std::string& bitmap, const std::string& output);
    virtual int LastImportFilter() { return 0; }  // 0: none stored
    virtual void StoreImportFilter(int) {}
};

// What Open and Import change of the drawing before and while they read, kept so that a
// read ended with Esc leaves the drawing as it was.
struct KeptDrawing {
    bool Replaced = false;
    ElementTable Elements;  // the table a replace gave up; merging, the table stays
    ElementBuffer CurrentElement;
    LayerTable Layers;
    ElementCounters Counters;
    int32_t LastElementIndex = 0, ParkedLastIndex = 0, BuildParkedIndex = 0, CandidateCount = 0;
    int16_t CandidateMode = 0, DrawingModified = 0, CurrentLayer = 0, CurrentColour = 0;
    int32_t FirstPick = 0, SecondPick = 0;
    double ViewScale = 1, ViewAngle1 = 0, ViewAngle2 = 0, PickRadius = 1;
    Extents DrawingExtents;
    DeleteStack Deleted;
    OopsState Oops;
    std::unordered_set<int32_t> GroupMarkedSlots;
    // The file state and the window's view.
    std::string CurrentFileName, JobName, Caption;
    int16_t GroupCount = 0, SilentOverwrite = 0, HatchGroupCounter = 0, OlderLayoutLoaded = 0;
    double ViewOffsetX = 0, ViewOffsetY = 0;
    bool AxisVisible = true;
    RecordView View;
};

struct FileCommands {
    FileCommands(Drawing& drawing, DrawingFiles& files, FileMenuState& state, suite::SuiteIni& settings,
                 FileMenuWindow& window)
        : d(drawing), f(files), s(state), ini(settings), w(window) {}
    Drawing& d;
    DrawingFiles& f;
    FileMenuState& s;
    suite::SuiteIni& ini;
    FileMenuWindow& w;

    void New();
    void Open();
    void SaveAs();
    void Import();
    void Export();
    void RecentFileClick(int index);
    void DropFile(const std::string& path);
    void ShowRecentFiles();
    void PushRecentFile(bool geoSuffix = false);

private:
    bool AskToSave();
    // Import; false when it ended before anything was read and the drawing was touched.
    bool ImportFile();
    // Import of the file that a drop or the recent list names: the drawing keeps its own
    // name when the file is not read.
    void ImportNamed(const std::string& path);
    // true: replace, false: merge into one new window group.
    bool ReplaceOrMerge(bool speak);
    void ClearForReplace();
    void FinishMerge(bool merged);
    // Before the replace or merge: what the read may have to give back.
    void KeepDrawing();
    // After the read: a read ended with Esc gives everything back; any other lets it go.
    // True when it gave back.
    bool SettleRead(bool read);
    bool merging_ = false;
    std::optional<KeptDrawing> kept_;
};

// What an import reads a file as, from its extension (table of the Import dialog).
int16_t ImportTypeFor(const std::string& name, bool fromDialog, int filterPosition);

}  // namespace draw
