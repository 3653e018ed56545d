/*
 * Drives the layer and colour dialogs without a screen and checks what reaches the drawing, the
 * main window and the settings store. A test activates a dialog, makes the user's choices, accepts
 * or cancels, and then reads the results from the drawing, the recording host and a store in a
 * temporary folder. The colour dialog runs inside the call that opens it: the host calls a
 * function planted by ColourChoice, and that function works the same LayerDialogs object.
 */
#include "draw/window/layer_dialogs.h"

#include "draw/geometry/adding.h"
#include "draw/geometry/drawing_host.h"
#include "platform/app_store.h"
#include "platform/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <functional>
#include <memory>

namespace draw {
namespace {

// Keeps the last caption, plane option and colour, and counts redraws. Without a planted function
// the colour dialog closes at once with no choice made.
struct RecordingLayerHost : LayerDialogHost {
    void SetLayerBoxCaption(const std::string& c) override { caption = c; }
    void SetColourBar(int16_t c) override { colourBar = c; }
    void SelectPlaneOption(bool inside) override { plane = inside ? "optUV" : "optXY"; }
    void RedrawDrawing() override { ++redraws; }
    void ShowColourDialog() override {
        if (colourDialog) colourDialog();
    }
    void FocusCanvas() override {}
    std::string caption, plane;
    int16_t colourBar = -1;
    int redraws = 0;
    std::function<void()> colourDialog;  // what the user does in frmColour
};

class LayerDialogsTest : public ::testing::Test {
protected:
    LayerDialogsTest() {
        // Set before the store is built, so that store and dialogs work in the temporary folder
        // from the start.
        qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(storeDir.Path()));
        store = std::make_unique<platform::AppStore>("Tolmara 2000");
        d.Host = &drawingHost;
        for (int i = 0; i < UserLayers; ++i) {
            d.Layers[static_cast<size_t>(i)].Name = "Layer " + std::to_string(i);
            // Layer i has colour i, so a colour seen later tells which layer it came from.
            d.Layers[static_cast<size_t>(i)].Colour = static_cast<int16_t>(i);
        }
        dialogs = std::make_unique<LayerDialogs>(d, *store, host);
        dialogs->Load();  // as the start-up does
    }
    // The variable belongs to the whole process and would reach later tests. Store and dialogs
    // still exist while this body runs; members are destroyed after it.
    ~LayerDialogsTest() override { qunsetenv("TOLMARA_STORE_DIR"); }

    // The user picks a colour in frmColour and accepts it (or cancels).
    void ColourChoice(int16_t colour, bool accept = true) {
        // This just plants the choice; it runs when ShowColourDialog is called, and again on later
        // calls until replaced. The values are captured by copy because ColourChoice has returned
        // by then. Accepting has no call of its own: DeactivateColour applies the pick unless
        // CancelColour came first.
        host.colourDialog = [this, colour, accept] {
            dialogs->ActivateColour();
            dialogs->ClickColour(colour);
            if (!accept) dialogs->CancelColour();
            dialogs->DeactivateColour();
        };
    }
    void OnLayer(int16_t layer, int16_t colour) {
        d.CurrentLayer = layer;
        d.CurrentColour = colour;
    }

    // Members are destroyed in reverse order: the dialogs go first, while the drawing, store and
    // host they use still exist, and the folder goes last.
    platform::testing::TempFolder storeDir;
    std::unique_ptr<platform::AppStore> store;
    DrawingHost drawingHost;
    Drawing d;
    RecordingLayerHost host;
    std::unique_ptr<LayerDialogs> dialogs;
};

TEST_F(LayerDialogsTest, LoadShowsTheCurrentLayerAndColourAndAutomaticSelectionNamesTheFirstTwo) {
    d.CurrentLayer = 3;
    d.CurrentColour = 3;
    dialogs->Load();
    EXPECT_EQ(host.caption, "Layer 3");
    EXPECT_EQ(host.colourBar, 3);
    dialogs->ApplyAutoLayerSelection();
    EXPECT_EQ(dialogs->Layer().Names[0], "Layer 0");  // off: nothing renamed or locked
    EXPECT_FALSE(dialogs->Layer().NameLocked[0]);

    // Turned on, the selection moves the drawing from layer 3 to layer 0, the outside one, renames
    // the first two layers and locks their names.
    d.AutoLayerSelection = 1;
    dialogs->ApplyAutoLayerSelection();
    EXPECT_EQ(dialogs->Layer().Names[0], "Outsides");
    EXPECT_EQ(dialogs->Layer().Names[1], "Insides");
    EXPECT_EQ(d.CurrentLayer, 0);
    EXPECT_EQ(host.caption, "Outsides");
    EXPECT_EQ(host.plane, "optXY");
    EXPECT_EQ(store->Read("Layer", "LayerOn"), "0");
    EXPECT_EQ(d.AutoLayerSelection, 1);
    dialogs->EditName(1, "Renamed");
    EXPECT_EQ(dialogs->Layer().Names[1], "Insides");  // locked

    // Accepting layer 1 selects the inside plane option on the main window.
    dialogs->ActivateLayers();
    dialogs->ChooseLayer(1, true);
    dialogs->AcceptLayers();
    EXPECT_EQ(host.plane, "optUV");
    EXPECT_EQ(d.CurrentLayer, 1);
    EXPECT_EQ(d.CurrentColour, 1);
    EXPECT_EQ(host.colourBar, 1);
}

TEST_F(LayerDialogsTest, HidingALayerIsUndoneByCancelAndRedrawnByOk) {
    dialogs->ActivateLayers();
    dialogs->SetVisible(3, false);
    EXPECT_EQ(d.Layers[3].Visible, 0);  // at once, while the dialog is open
    // Cancel has to put the -1 back, since the box has already written 0 to the drawing; the
    // redraw is left to OK.
    dialogs->CancelLayers();
    dialogs->DeactivateLayers();
    EXPECT_EQ(d.Layers[3].Visible, -1);
    EXPECT_EQ(host.redraws, 0);

    dialogs->ActivateLayers();
    dialogs->SetVisible(3, false);
    dialogs->AcceptLayers();
    EXPECT_EQ(d.Layers[3].Visible, 0);
    EXPECT_EQ(host.redraws, 1);

    // Nothing changed: no redraw.
    dialogs->ActivateLayers();
    dialogs->AcceptLayers();
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(LayerDialogsTest, TheVisibilityHeaderInvertsOrHidesAllButTheSelected) {
    d.CurrentLayer = 4;
    dialogs->ActivateLayers();
    dialogs->SetVisible(2, false);
    dialogs->VisibilityHeaderPress(false);  // left: every box inverted
    // Layer 2 was the one hidden box, so after the inversion it is the one shown.
    for (int i = 0; i < UserLayers; ++i) EXPECT_EQ(d.Layers[static_cast<size_t>(i)].Visible != 0, i == 2) << i;
    dialogs->VisibilityHeaderPress(true);  // right: all hidden but the selected
    for (int i = 0; i < UserLayers; ++i) EXPECT_EQ(d.Layers[static_cast<size_t>(i)].Visible != 0, i == 4) << i;
    dialogs->VisibilityHeaderPress(true);  // again: all shown
    for (int i = 0; i < UserLayers; ++i) EXPECT_NE(d.Layers[static_cast<size_t>(i)].Visible, 0) << i;
}

TEST_F(LayerDialogsTest, EditedNamesAreStoredOnOkCutToSixteenCharacters) {
    dialogs->ActivateLayers();
    dialogs->EditName(2, "A very long layer name indeed");
    dialogs->ChooseLayer(2, false);
    dialogs->AcceptLayers();
    EXPECT_EQ(host.caption, "A very long laye");
    EXPECT_EQ(store->Read("Layer", "Name2"), "A very long laye");
    EXPECT_EQ(store->Read("Layer", "Name5"), "Layer 5");
    EXPECT_EQ(d.Layers[2].Name, "A very long laye");
    dialogs->NextLayer();
    EXPECT_EQ(dialogs->Layer().Selected, 3);
    // Seven steps from 3: 4, 5, 6, 7, 8, 9, then 0.
    for (int i = 0; i < 7; ++i) dialogs->NextLayer();
    EXPECT_EQ(dialogs->Layer().Selected, 0);  // after 9 comes 0
}

TEST_F(LayerDialogsTest, TheColourSelectorSetsTheColourOfTheCurrentLayer) {
    OnLayer(2, 2);
    ColourChoice(2);  // the colour already current: nothing written
    host.ShowColourDialog();
    EXPECT_TRUE(store->Keys("Colour").empty());
    EXPECT_TRUE(store->Keys("Layer").empty());

    ColourChoice(6, false);  // cancelled
    host.ShowColourDialog();
    EXPECT_EQ(d.CurrentColour, 2);

    ColourChoice(6);
    host.ShowColourDialog();
    EXPECT_EQ(d.CurrentColour, 6);
    EXPECT_EQ(d.Layers[2].Colour, 6);
    EXPECT_EQ(host.colourBar, 6);
    EXPECT_EQ(store->Read("Layer", "Colour2"), "6");
    EXPECT_EQ(store->Read("Colour", "Pen"), "6");
}

TEST_F(LayerDialogsTest, TheLayersColourButtonAndSwatchChangeTheLayerAndRedrawOnOk) {
    // The current layer is 0 and the selected one will be 5, so the checks tell the two apart: the
    // colour must go to the selected layer.
    OnLayer(0, 0);
    dialogs->ActivateLayers();
    dialogs->ChooseLayer(5, false);
    ColourChoice(11);
    dialogs->ColourButton();
    EXPECT_EQ(d.Layers[5].Colour, 11);
    EXPECT_EQ(store->Read("Layer", "Colour5"), "11");
    // Closing the nested colour dialog must not count as cancelling the layer dialog it was opened
    // from.
    EXPECT_FALSE(dialogs->Cancelled());
    dialogs->AcceptLayers();
    dialogs->DeactivateLayers();
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(d.CurrentLayer, 5);
    EXPECT_EQ(d.CurrentColour, 11);

    // A double click on a swatch; a cancelled colour leaves the layer as it was.
    dialogs->ActivateLayers();
    dialogs->ChooseLayer(7, false);
    ColourChoice(9, false);
    dialogs->SwatchDoubleClick(7);
    EXPECT_EQ(d.Layers[7].Colour, 7);
    ColourChoice(9);
    dialogs->SwatchDoubleClick(7);
    EXPECT_EQ(d.Layers[7].Colour, 9);
    EXPECT_EQ(store->Read("Layer", "Colour7"), "9");
    EXPECT_EQ(d.CurrentLayer, 5);  // given back after the colour dialog
}

TEST_F(LayerDialogsTest, DeleteModeDeletesByLayerOrByColourOnVisibleLayers) {
    auto put = [this](int16_t layer, int16_t colour) {
        d.CurrentLayer = layer;
        d.CurrentColour = colour;
    };
    double z = 0;
    // The elements are numbered from 11. Layer 2 gets a point, a line, an arc and a text, and
    // layers 3 and 4 a line each; the shared colour 4 lets the second half delete by colour across
    // layers.
    put(2, 4);
    AddPoint(d, 1, 1, 0);                 // 11
    AddLine(d, 0, 0, z, 10, 0, 0);        // 12
    AddArc(d, 5, 5, 0, 2, 0, 90);         // 13
    AddText(d, 3, 3, "Keep");             // 14
    put(3, 4);
    AddLine(d, 0, 5, z, 10, 5, 0);        // 15
    put(4, 4);
    AddLine(d, 0, 9, z, 10, 9, 0);        // 16, on a hidden layer
    d.Layers[4].Visible = 0;
    // This command at pick step 1 puts both dialogs in delete mode, where a choice deletes
    // elements.
    d.Command.CommandCode = DeleteByPickCommand;
    d.Command.PickStep = 1;

    OnLayer(0, 0);
    dialogs->ActivateLayers();
    EXPECT_TRUE(dialogs->Layer().DeleteCaption);
    dialogs->ChooseLayer(2, false);
    dialogs->AcceptLayers();
    dialogs->DeactivateLayers();
    // A deleted element keeps its slot with a negative type. The text is spared although it lies
    // on layer 2.
    for (int32_t j : {11, 12, 13}) EXPECT_LT(d.Elements[j].Type(), 0) << j;
    EXPECT_EQ(d.Elements[14].Type(), TypeText);
    EXPECT_EQ(d.Elements[15].Type(), TypeLine);

    OnLayer(0, 0);
    dialogs->ActivateColour();
    EXPECT_TRUE(dialogs->Colour().DeleteCaption);
    // The double click answers false, yet colour 4 is taken, and the line on visible layer 3 is
    // gone by the end of DeactivateColour.
    EXPECT_FALSE(dialogs->DoubleClickColour(4));  // no accepting in delete mode
    dialogs->DeactivateColour();
    EXPECT_LT(d.Elements[15].Type(), 0);
    EXPECT_EQ(d.Elements[16].Type(), TypeLine);  // its layer is hidden
    EXPECT_EQ(d.CurrentColour, 0);               // the current colour is not changed
    EXPECT_TRUE(store->Keys("Colour").empty());
}

TEST_F(LayerDialogsTest, PlaneOptionsChooseAndShowTheOutsideOrInsideLayer) {
    dialogs->PlaneOption(true);  // without automatic selection only the level changes
    EXPECT_EQ(d.CurrentLayer, 0);

    d.AutoLayerSelection = 1;
    d.CurrentZ = 4;
    d.Layers[1].Visible = 0;
    dialogs->PlaneOption(true);
    EXPECT_EQ(d.CurrentZ, 0);
    EXPECT_EQ(d.CurrentLayer, 1);
    EXPECT_EQ(d.Layers[1].Visible, -1);
    EXPECT_EQ(dialogs->Layer().Names[1], "Insides");
    EXPECT_EQ(host.caption, "Insides");
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(d.AutoLayerSelection, 1);

    // A layer shown again elsewhere (File New) is not hidden by stale boxes.
    d.Layers[5].Visible = 0;
    dialogs->ActivateLayers();
    // The dialog was activated while layer 5 was hidden, so its box is out of date here;
    // PlaneOption must not write that box back to the drawing.
    d.Layers[5].Visible = -1;
    dialogs->PlaneOption(false);
    EXPECT_EQ(d.CurrentLayer, 0);
    EXPECT_EQ(d.Layers[5].Visible, -1);
}

TEST_F(LayerDialogsTest, TheAutoLayerBoxIsStoredAndReadBack) {
    dialogs->AutoLayerClick(true);
    EXPECT_EQ(store->Read("Layer", "AutoLayer"), "1");
    LayerDialogs again(d, *store, host);
    again.Load();
    EXPECT_TRUE(again.Layer().AutoLayerTicked);
}

}  // namespace
}  // namespace draw
