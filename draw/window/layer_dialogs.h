#pragma once
// The layer dialog (frmLayer) and the colour selector (frmColour), headless: what each control
// does to the layers, the current layer and colour, the registry and the main window. The two
// windows show this state and call these routines; both are modal and are only hidden between
// uses, so the names, colours and boxes live here for the run.
#include "draw/geometry/element_table.h"

#include <array>
#include <cstdint>
#include <string>

namespace platform {
class AppStore;
}

namespace draw {

inline constexpr int16_t UserLayers = 10;
inline constexpr int16_t PaletteSize = 16;
inline constexpr size_t LayerNameLimit = 16;
inline constexpr const char* LayerNameRefusal = "A layer name cannot contain \",\".";
// The delete-by-pick command: while it is armed both dialogs delete instead of choosing.
inline constexpr int32_t DeleteByPickCommand = 10001;

// What the dialogs change on the main window.
class LayerDialogHost {
public:
    virtual ~LayerDialogHost() = default;
    virtual void SetLayerBoxCaption(const std::string&) = 0;       // LayerBox
    virtual void SetColourBar(int16_t paletteIndex) = 0;           // ColourBar
    virtual void SelectPlaneOption(bool inside) = 0;               // optUV (inside) or optXY
    // View 0, every element, the axes and grid, and the toolpath shown over them.
    virtual void RedrawDrawing() = 0;
    // frmColour, modal; the dialog calls the colour routines below.
    virtual void ShowColourDialog() = 0;
    virtual void FocusCanvas() = 0;
};

// frmLayer's controls, by layer.
struct LayerDialogState {
    int16_t Selected = 0;                       // selLayerOn
    std::array<std::string, UserLayers> Names;  // txtLayer
    std::array<bool, UserLayers> NameLocked{};  // txtLayer disabled
    std::array<bool, UserLayers> VisibleBox{};  // chkVisable
    std::array<bool, UserLayers> ActivationVisible{};
    std::array<bool, UserLayers> HoldsElements{};  // pctData yellow
    bool NamesEdited = false;
    bool ColourChanged = false;
    bool AllVisible = true;   // the right press on the visibility header
    bool AutoLayerTicked = false;
    bool DeleteCaption = false;  // OK reads "Delete" in delete mode
};

struct ColourDialogState {
    int16_t Selected = 0;
    int16_t Activation = 0;
    bool DeleteCaption = false;
};

class LayerDialogs {
public:
    LayerDialogs(Drawing& d, platform::AppStore& store, LayerDialogHost& host) : d_(d), store_(store), host_(host) {}

    // Start-up: the names and colours the settings read, the registry's AutoLayer box, the
    // current layer on LayerBox and its colour on ColourBar; then the automatic layer
    // selection (layers 0 and 1 renamed and locked, layer 0 chosen).
    void Load();
    void ApplyAutoLayerSelection();
    // The names of layers 0 and 1 locked (their names are set automatically) or free.
    void LockAutomaticNames(bool locked);

    // frmLayer.
    void ActivateLayers();
    // A click of selLayerOn (option true), txtLayer or pctColour of layer i; true when the
    // choice accepted the dialog at once (automatic selection during start-up).
    bool ChooseLayer(int16_t layer, bool option);
    void NextLayer();
    void SetVisible(int16_t layer, bool ticked);
    void VisibilityHeaderPress(bool right);
    void EditName(int16_t layer, const std::string& name);
    void AutoLayerClick(bool ticked);
    void SwatchDoubleClick(int16_t layer);
    void ColourButton();
    // The first layer whose typed name the geometry file cannot keep (its header separates
    // the names by commas), -1 when every name can be kept. OK refuses such a name.
    int16_t RefusedLayerName() const;
    void AcceptLayers();
    void CancelLayers();
    // After the dialog was hidden: the deleting of delete mode.
    void DeactivateLayers();

    // frmColour.
    void ActivateColour();
    void ClickColour(int16_t colour);
    // A double click accepts unless in delete mode; true when it did.
    bool DoubleClickColour(int16_t colour);
    void CancelColour();
    // After the dialog was hidden: the colour taken, or the deleting of delete mode.
    void DeactivateColour();

    // optXY and optUV: the outside or the inside layer under automatic selection.
    void PlaneOption(bool inside);

    const LayerDialogState& Layer() const { return layer_; }
    const ColourDialogState& Colour() const { return colour_; }
    bool Cancelled() const { return cancel_; }
    int16_t LayerColour(int16_t layer) const { return d_.Layers[static_cast<size_t>(layer)].Colour; }
    bool DeleteMode() const;

private:
    void TakeVisibility(int16_t layer, bool ticked);
    void RefreshMarkers();
    void UseColour(int16_t colour);

    Drawing& d_;
    platform::AppStore& store_;
    LayerDialogHost& host_;
    LayerDialogState layer_;
    ColourDialogState colour_;
    bool cancel_ = false;  // LayerDialogCancel
};

}  // namespace draw
