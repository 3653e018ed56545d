/*
 * Carries choices from the layer and colour dialogs to the drawing, the store and the main window.
 * A dialog's Activate routine fills its state from the drawing, keeps the starting values for
 * comparison and clears cancel_; clicks then change that state, and Deactivate runs last, doing
 * nothing after a cancel. Visibility ticks reach the drawing at once and are undone from the
 * starting values, whereas names wait for acceptance. In delete mode Deactivate deletes by layer
 * or colour instead. Both dialogs share cancel_, so a layer routine that opens the colour dialog
 * must reset it.
 */
#include "draw/window/layer_dialogs.h"

#include "draw/geometry/deleting.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/app_store.h"

#include <algorithm>

namespace draw {

namespace {

constexpr const char* LayerSection = "Layer";
// Members of a bulk deletion carry their group less 2000: those are gone already.
constexpr int16_t LowestLiveGroup = -999;
constexpr int16_t OutsideLayer = 0;
constexpr int16_t InsideLayer = 1;

// Falls back to 0 rather than to the nearest bound: with a count of 10, 9 stays 9 but 10 and -1
// both give 0.
int16_t Clamp(int16_t value, int16_t count) { return value < 0 || value >= count ? int16_t{0} : value; }

size_t At(int16_t layer) { return static_cast<size_t>(layer); }

}  // namespace

bool LayerDialogs::DeleteMode() const { return d_.Command.CommandCode == DeleteByPickCommand; }

void LayerDialogs::Load() {
    for (int16_t i = 0; i < UserLayers; ++i) {
        layer_.Names[At(i)] = d_.Layers[At(i)].Name.substr(0, LayerNameLimit);
        layer_.VisibleBox[At(i)] = d_.Layers[At(i)].Visible != 0;
    }
    const std::string autoLayer = store_.Read(LayerSection, "AutoLayer");
    // A missing entry leaves the tick as it is; any stored text other than 0 counts as ticked.
    if (!autoLayer.empty()) layer_.AutoLayerTicked = autoLayer != "0";
    layer_.Selected = Clamp(d_.CurrentLayer, UserLayers);
    host_.SetLayerBoxCaption(layer_.Names[At(layer_.Selected)]);
    host_.SetColourBar(d_.CurrentColour);
}

void LayerDialogs::LockAutomaticNames(bool locked) {
    layer_.NameLocked[OutsideLayer] = layer_.NameLocked[InsideLayer] = locked;
}

void LayerDialogs::ApplyAutoLayerSelection() {
    // Done before the early return, so the names are free to edit when automatic selection is off.
    LockAutomaticNames(false);
    if (d_.AutoLayerSelection <= 0) return;
    for (const auto& [layer, message] : {std::pair<int16_t, int>{OutsideLayer, 677}, {InsideLayer, 524}}) {
        layer_.Names[At(layer)] = Msg(message);
        d_.Layers[At(layer)].Name = Msg(message);
    }
    // 2 makes ChooseLayer accept at once; 1 is the normal automatic state, restored afterwards.
    // ActivateLayers has to come first, because accepting writes the visibility boxes back to the
    // layers. It also clears NamesEdited, so the automatic names are not written to the store.
    d_.AutoLayerSelection = 2;
    ActivateLayers();
    ChooseLayer(OutsideLayer, true);
    d_.AutoLayerSelection = 1;
    // The outside layer is the current one from the start: its plane option shows it, as
    // accepting that layer later would.
    host_.SelectPlaneOption(false);
    LockAutomaticNames(true);
}

void LayerDialogs::ActivateLayers() {
    layer_.Selected = Clamp(d_.CurrentLayer, UserLayers);
    for (int16_t i = 0; i < UserLayers; ++i) {
        // The second copy is what AcceptLayers compares with and CancelLayers restores.
        layer_.VisibleBox[At(i)] = layer_.ActivationVisible[At(i)] = d_.Layers[At(i)].Visible != 0;
    }
    RefreshMarkers();
    layer_.NamesEdited = false;
    layer_.DeleteCaption = DeleteMode();
    // A cancel left from an earlier use would make DeactivateLayers return early.
    cancel_ = false;
}

void LayerDialogs::RefreshMarkers() {
    for (int16_t i = 0; i < UserLayers; ++i) layer_.HoldsElements[At(i)] = d_.Layers[At(i)].Used != 0;
}

// Returns true only when the choice was accepted on the spot; a layer out of range changes
// nothing.
bool LayerDialogs::ChooseLayer(int16_t layer, bool option) {
    if (layer < 0 || layer >= UserLayers) return false;
    layer_.Selected = layer;
    // During the automatic selection at start, choosing a layer is accepting it.
    if (!option || d_.AutoLayerSelection != 2) return false;
    AcceptLayers();
    DeactivateLayers();
    return true;
}

// Wraps round: after layer 9 comes layer 0.
void LayerDialogs::NextLayer() { layer_.Selected = static_cast<int16_t>((layer_.Selected + 1) % UserLayers); }

// Writes box and layer together so that they cannot drift apart. A visible layer holds -1, a
// hidden one 0. The index is not checked here, so callers must pass a valid one.
void LayerDialogs::TakeVisibility(int16_t layer, bool ticked) {
    layer_.VisibleBox[At(layer)] = ticked;
    d_.Layers[At(layer)].Visible = ticked ? -1 : 0;
}

void LayerDialogs::SetVisible(int16_t layer, bool ticked) {
    if (layer >= 0 && layer < UserLayers) TakeVisibility(layer, ticked);
}

void LayerDialogs::VisibilityHeaderPress(bool right) {
    if (right) {
        // AllVisible starts true, so the first right press hides all layers but the selected one,
        // which the last line of this branch turns on again. A left press inverts each layer
        // separately, the selected one included.
        layer_.AllVisible = !layer_.AllVisible;
        for (int16_t i = 0; i < UserLayers; ++i) TakeVisibility(i, layer_.AllVisible);
        TakeVisibility(layer_.Selected, true);
    } else {
        for (int16_t i = 0; i < UserLayers; ++i) TakeVisibility(i, !layer_.VisibleBox[At(i)]);
    }
    RefreshMarkers();
}

void LayerDialogs::EditName(int16_t layer, const std::string& name) {
    if (layer < 0 || layer >= UserLayers || layer_.NameLocked[At(layer)]) return;
    // Changes only the dialog's copy; the layer itself gets the name in AcceptLayers.
    layer_.Names[At(layer)] = name.substr(0, LayerNameLimit);
    layer_.NamesEdited = true;
}

void LayerDialogs::AutoLayerClick(bool ticked) {
    layer_.AutoLayerTicked = ticked;
    // Stored immediately, so cancelling the dialog does not undo it.
    store_.Write(LayerSection, "AutoLayer", ticked ? "1" : "0");
}

void LayerDialogs::SwatchDoubleClick(int16_t layer) {
    if (DeleteMode() || layer < 0 || layer >= UserLayers) return;
    d_.CurrentColour = d_.Layers[At(layer)].Colour;
    // UseColour colours the current layer, so the selected layer takes that place while the colour
    // dialog is open.
    const int16_t kept = d_.CurrentLayer;
    d_.CurrentLayer = layer_.Selected;
    host_.ShowColourDialog();
    d_.CurrentLayer = kept;
    if (!cancel_ && d_.Layers[At(layer)].Colour != d_.CurrentColour) {
        d_.Layers[At(layer)].Colour = d_.CurrentColour;
        store_.Write(LayerSection, "Colour" + std::to_string(layer), std::to_string(d_.CurrentColour));
        layer_.ColourChanged = true;
    }
    // Back in the layer dialog, which activates again.
    cancel_ = false;
}

void LayerDialogs::ColourButton() {
    d_.CurrentLayer = layer_.Selected;
    const int16_t before = d_.Layers[At(layer_.Selected)].Colour;
    d_.CurrentColour = before;
    cancel_ = true;
    host_.ShowColourDialog();
    // Comparing the layer's colour before and after shows whether it changed, without relying on
    // cancel_.
    if (d_.Layers[At(layer_.Selected)].Colour != before) layer_.ColourChanged = true;
    // Otherwise a cancelled colour dialog would make DeactivateLayers treat the layer dialog as
    // cancelled too.
    cancel_ = false;
}

int16_t LayerDialogs::RefusedLayerName() const {
    for (int16_t i = 0; i < UserLayers; ++i)
        if (layer_.Names[At(i)].find(',') != std::string::npos) return i;
    return -1;
}

// Does not check the names itself: the caller has to consult RefusedLayerName first.
void LayerDialogs::AcceptLayers() {
    const int16_t layer = layer_.Selected;
    d_.CurrentLayer = layer;
    host_.SetLayerBoxCaption(layer_.Names[At(layer)]);
    d_.CurrentColour = d_.Layers[At(layer)].Colour;
    host_.SetColourBar(d_.CurrentColour);
    store_.Write(LayerSection, "LayerOn", std::to_string(layer));
    bool visibilityChanged = false;
    for (int16_t i = 0; i < UserLayers; ++i) {
        d_.Layers[At(i)].Visible = layer_.VisibleBox[At(i)] ? -1 : 0;
        // Compares with the state at activation, so a box ticked and unticked again causes no
        // redraw.
        visibilityChanged |= layer_.VisibleBox[At(i)] != layer_.ActivationVisible[At(i)];
    }
    if (layer_.NamesEdited) {
        for (int16_t i = 0; i < UserLayers; ++i) {
            d_.Layers[At(i)].Name = layer_.Names[At(i)];
            store_.Write(LayerSection, "Name" + std::to_string(i), layer_.Names[At(i)]);
        }
    }
    // Comes after the layers are updated, so the redraw sees the new visibility.
    if (visibilityChanged || layer_.ColourChanged) host_.RedrawDrawing();
    layer_.ColourChanged = false;
    // Skipped while the value is 2, because then the routine that forced the choice deals with the
    // plane option itself.
    if (d_.AutoLayerSelection == 1 && (layer == OutsideLayer || layer == InsideLayer)) {
        host_.SelectPlaneOption(layer == InsideLayer);
    }
}

void LayerDialogs::CancelLayers() {
    layer_.ColourChanged = false;
    // Restores the layers as well as the boxes, since ticks had already reached the drawing.
    for (int16_t i = 0; i < UserLayers; ++i) TakeVisibility(i, layer_.ActivationVisible[At(i)]);
    cancel_ = true;
}

void LayerDialogs::DeactivateLayers() {
    if (cancel_) return;
    // Elements are deleted only at pick step 1 and only from a visible layer.
    if (DeleteMode() && d_.Command.PickStep == 1 && d_.Layers[At(layer_.Selected)].Visible != 0) {
        for (int32_t j = FirstDrawingSlot; j <= d_.LastElementIndex; ++j) {
            const ElementRecord& e = d_.Elements[j];
            if (e.Layer() != layer_.Selected || e.Group < LowestLiveGroup) continue;
            // The delete routines get no index, so the element must be made the picked one first.
            d_.Pick.PickedIndex = d_.Pick.PickedElement = j;
            switch (e.Type()) {
            case TypePoint: DeletePoint(d_, DeleteByLayerOrColour); break;
            case TypeLine: DeleteLine(d_, DeleteByLayerOrColour); break;
            case TypeArc: DeleteArc(d_, DeleteByLayerOrColour); break;
            // Thick lines share DeleteLine but need their own mode.
            case TypeThickLine: DeleteLine(d_, DeleteThickByLayer); break;
            case TypeLinearDimension:
            case TypeAngularDimension: DeleteDimension(d_); break;
            default: break;  // hatch lines and texts stay
            }
        }
    }
    host_.FocusCanvas();
}

void LayerDialogs::ActivateColour() {
    cancel_ = false;
    // DeactivateColour compares the two to see whether another colour was chosen.
    colour_.Selected = colour_.Activation = Clamp(d_.CurrentColour, PaletteSize);
    colour_.DeleteCaption = DeleteMode();
}

void LayerDialogs::ClickColour(int16_t colour) {
    if (colour >= 0 && colour < PaletteSize) colour_.Selected = colour;
}

bool LayerDialogs::DoubleClickColour(int16_t colour) {
    ClickColour(colour);
    return !DeleteMode();
}

void LayerDialogs::CancelColour() { cancel_ = true; }

// A new colour goes to the current layer as well as the pen, and both are stored.
void LayerDialogs::UseColour(int16_t colour) {
    d_.CurrentColour = colour;
    host_.SetColourBar(colour);
    const int16_t layer = Clamp(d_.CurrentLayer, UserLayers);
    d_.Layers[At(layer)].Colour = colour;
    store_.Write(LayerSection, "Colour" + std::to_string(layer), std::to_string(colour));
    store_.Write("Colour", "Pen", std::to_string(colour));
}

void LayerDialogs::DeactivateColour() {
    if (cancel_) return;
    if (!DeleteMode()) {
        // Choosing the same colour again writes nothing.
        if (colour_.Selected == colour_.Activation) return;
        UseColour(colour_.Selected);
        host_.FocusCanvas();
        return;
    }
    if (d_.Command.PickStep != 1) return;
    for (int32_t j = FirstDrawingSlot; j <= d_.LastElementIndex; ++j) {
        const ElementRecord& e = d_.Elements[j];
        // Copied before deleting, so the tests below do not read a record that a delete routine
        // may have changed.
        const int16_t type = e.Type();
        if (e.Colour != colour_.Selected || e.Group < LowestLiveGroup) continue;
        // The range test must precede the lookup, as it guards the index into Layers. Elements on
        // hidden layers are spared.
        if (e.Layer() >= LayerCount || d_.Layers[At(e.Layer())].Visible == 0) continue;
        d_.Pick.PickedIndex = d_.Pick.PickedElement = j;
        // Narrower than deleting by layer: thick lines and dimensions of this colour stay.
        if (type == TypePoint) DeletePoint(d_, DeleteByLayerOrColour);
        else if (type == TypeLine) DeleteLine(d_, DeleteByLayerOrColour);
        else if (type == TypeArc) DeleteArc(d_, DeleteByLayerOrColour);
    }
}

void LayerDialogs::PlaneOption(bool inside) {
    // Reset even when automatic selection is off.
    d_.CurrentZ = 0;
    if (d_.AutoLayerSelection > 0) {
        const int16_t layer = inside ? InsideLayer : OutsideLayer;
        d_.AutoLayerSelection = 2;
        layer_.Names[At(layer)] = d_.Layers[At(layer)].Name =
            Msg(inside ? ToldrawText::Insides : ToldrawText::Outsides);
        // The boxes follow the layers as they are now, as the dialog's activation takes them.
        ActivateLayers();
        // Accepts at once because the value is 2, which also keeps AcceptLayers from setting the
        // plane option again.
        ChooseLayer(layer, true);
        d_.AutoLayerSelection = 1;
        // The chosen layer may have been hidden; it is shown so that work on it can be seen.
        if (d_.Layers[At(layer)].Visible == 0) {
            TakeVisibility(layer, true);
            host_.RedrawDrawing();
        }
    }
    host_.FocusCanvas();
}

}  // namespace draw
