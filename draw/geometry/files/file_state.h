#pragma once
// The state the drawing-file readers and writers share with their callers: the caller flags
// set before a load or save, the view values the geometry file carries, the import settings,
// and the window services a load or save needs beyond the element drawing of DrawingHost.
#include "draw/geometry/element_table.h"

#include <array>
#include <cstdint>
#include <string>

namespace draw {

struct ChainBlockSink;
class ChainNumbers;

// Outcome of writing a thumbnail picture.
enum class PictureWrite { Written, FolderMissing, Failed };

// The values of the view record that belong to the window's canvas.
struct RecordView {
    double OffsetX = 0, OffsetY = 0, Scale = 1;
    bool AxesVisible = true;
};

// Window services of the file routines. The default does nothing, which is what the
// thumbnail builder and the tests want; the main window implements it.
class FilesHost {
public:
    virtual ~FilesHost() = default;
    virtual void ShowProgress(int32_t /*value*/, int32_t /*maximum*/) {}
    virtual void SetProgress(int32_t /*value*/) {}
    virtual void HideProgress() {}
    virtual void SetCaption(const std::string& /*caption*/) {}
    // The caption shown now; "" when the host does not know it.
    virtual std::string Caption() { return {}; }
    // Before a file is created or replaced; false when the user refused to clear a
    // read-only mark.
    virtual bool EnsureWritable(const std::string& /*path*/) { return true; }
    virtual void DrawAxesGrid() {}
    virtual void MakeScreenFont() {}
    // The layers dialog, the layer button and the colour bar show the drawing's layers again.
    virtual void LayersChanged() {}
    // Registry section "Layer" of the application's store.
    virtual void StoreLayerSetting(const std::string& /*key*/, const std::string& /*value*/) {}
    virtual void CheckMenu(const std::string& /*name*/, bool /*checked*/) {}
    // The view record shows and stores what the window shows: the drawing canvas's offsets and
    // scale and whether the axes are drawn. Without a window the record's own values stand.
    virtual void ReadCanvasView(RecordView& /*view*/) {}
    // A loaded view record turns the axes on or off and sets the view angles.
    virtual void ShowAxes(bool /*on*/) {}
    virtual void SetViewAngles(double /*angle1*/, double /*angle2*/) {}
    // A loaded view record puts the drawing canvas where the drawing was saved.
    virtual void ShowView(double /*offsetX*/, double /*offsetY*/, double /*scale*/) {}
    // Renders the drawing into the thumbnail canvas and saves it as a bitmap at path.
    virtual PictureWrite WriteThumbnailPicture(const std::string& /*path*/, std::string& /*error*/) {
        return PictureWrite::Written;
    }
};

FilesHost& SilentFilesHost();

struct DrawingFiles {
    DrawingFiles();

    // Caller flags.
    int16_t SilentOverwrite = 0;
    int16_t SaveCopyOnly = 0;     // -1 while the job save writes a copy
    int32_t ThumbnailBase = 0;    // non-zero while a missing thumbnail is built
    int16_t QuietLoad = 0;
    int16_t ColourByLayer = 0;
    int16_t HatchGroupCounter = 0;
    int16_t OlderLayoutLoaded = 0;  // 2 after a file of an older layout

    // The view the geometry file carries (ViewScale and the angles live in the Drawing).
    double ViewOffsetX = 0, ViewOffsetY = 0;
    double ThumbnailOffsetX = 0, ThumbnailOffsetY = 0, ThumbnailScale = 1;
    double Canvas0Width = 1, ThumbnailWidth = 1;
    double YSign = 1;
    Extents ViewWindow, ZoomWindow;
    bool AxisVisible = true;
    double GravityPixels = 5;

    // Settings read at start by the window.
    int16_t AnnotateHeights = 0;
    int16_t MaximumChains = 99;
    bool DXFPolyline = false;
    bool DXFText = false;
    bool FlatDXF = false;
    bool SuppressHeader = false;
    std::string WorkFolder;      // ends with a separator
    std::string ProgramFolder;   // ends with a separator
    std::string GeometryFolder;  // no trailing separator needed
    std::string TitlePrefix = "Toldraw";

    // Machining-font text (set by the text dialog and the arc pick before a font load).
    double MachiningTextHeight = 10;
    double MachiningTextSpacing = 2;
    int16_t ArcTextMode = 0;  // 0 straight, 1 round the top of a circle, -1 round the bottom
    double ArcTextRadius = 0;
    int16_t TextAsGroup = 0;
    int16_t CurrentChain = 0;
    // Elements of the last geometry file read that were not loaded because a value of theirs
    // lay beyond ValueLimit.
    int32_t ElementsBeyondLimit = 0;
    // Elements of the last file read that were left out because a field of theirs held no
    // number ("nan", "1.2.3"): read as 0 they would be another part than the file's.
    int32_t ElementsWithoutNumber = 0;

    FilesHost* Host;
    ChainNumbers* Numbers = nullptr;  // chain numbers for chain blocks and grouped text
    ChainBlockSink* Chains = nullptr;  // reads chain blocks back; none: they load as elements
};

// The name after the last separator, less a three-letter extension: what captions and
// prompts show of a drawing ("Part" for ".../Jobs/Part.geo"; "archive.gz" stays).
std::string BaseFileName(const std::string& path);

// Whether a layer name can be stored in the layer record (it cannot hold a comma).
bool LayerNameAcceptable(const std::string& name);

}  // namespace draw
