/*
 * Runs the colour commands, the loading of the named colours and the sums that place the parts of
 * the main window. A ColourScene joins a settings store in a temporary folder to a renderer over a
 * recording canvas and a host with fixed system colours. The command tests pass a lambda that
 * picks the new colour, then look for the result in the renderer, the store, the host or the
 * recorded canvas calls. The layout and twips tests need no scene and check plain arithmetic.
 */
#include "canvas_fixture.h"

#include "draw/geometry/canvas/colour_commands.h"
#include "draw/geometry/canvas/window_layout.h"
#include "platform/app_store.h"
#include "platform/testing/temp_folder.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace draw {
namespace {

using testing::Add;

// The system colours are fixed, so the expected values do not depend on the desktop the test runs
// on. windowBackground stays -1 until a command sets it.
struct RecordingColourHost : ColourHost {
    void SetMainWindowBackground(Rgb c) override { windowBackground = c; }
    Rgb SystemWindowColour() override { return PackRgb(250, 250, 250); }
    Rgb ButtonFaceColour() override { return PackRgb(212, 208, 200); }
    Rgb windowBackground = -1;
};

// The registry store in a folder of its own, pointed at before the store opens.
struct StoreFolder {
    StoreFolder() { qputenv("TOLMARA_STORE_DIR", QByteArray::fromStdString(folder.Path())); }
    platform::testing::TempFolder folder;
};

// StoreFolder is a base class, so its constructor sets the folder variable before the store member
// is built. The commands member stands last because it is built from r, store and host.
struct ColourScene : StoreFolder, testing::Scene {
    ColourScene() : store("Tolmara 2000"), commands{r, store, host} {}
    platform::AppStore store;
    RecordingColourHost host;
    ColourCommands commands;
};

TEST(ColourCommands, SameColourOrCancelWritesNothing) {
    ColourScene s;
    auto same = [](Rgb present) { return present; };
    EXPECT_FALSE(s.commands.ChangeNamedColour(20, same));
    EXPECT_TRUE(s.store.Keys("Colour").empty());

    EXPECT_TRUE(s.commands.ChangeNamedColour(20, [](Rgb) { return PackRgb(1, 2, 3); }));
    EXPECT_EQ(s.r.Colours[20], PackRgb(1, 2, 3));
    EXPECT_EQ(s.store.Read("Colour", "Rapid"), std::to_string(PackRgb(1, 2, 3)));
    EXPECT_TRUE(s.canvas.calls.empty());  // shown at the next drawing, not now
}

TEST(ColourCommands, BlackBackgroundIsStoredAsOneAndComesBack) {
    ColourScene s;
    EXPECT_TRUE(s.commands.ChangeBackground([](Rgb) { return Black; }));
    // The background is stored as the colour plus one, here 0 + 1. A stored 0 is read as no value
    // and keeps the default, so black without the offset would be lost on loading.
    EXPECT_EQ(s.store.Read("Colour", "Display"), "1");
    EXPECT_EQ(s.host.windowBackground, PaletteColour(15));
    ASSERT_FALSE(s.canvas.calls.empty());
    EXPECT_EQ(s.canvas.calls[0].kind, CanvasCall::Clear);
    EXPECT_EQ(s.canvas.calls[0].colour, Black);

    NamedColours next;
    LoadNamedColours(next, s.store);
    EXPECT_EQ(next.Background(), Black);
}

TEST(ColourCommands, ColourOneOneOneMeansTheSystemWindowColour) {
    ColourScene s;
    s.commands.ChangeBackground([](Rgb) { return PackRgb(1, 1, 1); });
    EXPECT_EQ(s.r.Colours.Background(), PackRgb(250, 250, 250));
    EXPECT_EQ(s.host.windowBackground, PaletteColour(0));  // a light background: dark window
}

TEST(ColourCommands, SystemSetsTheLayerColourTwelveAndStoresIt) {
    ColourScene s;
    s.d.CurrentLayer = 3;
    s.commands.SystemColours();
    EXPECT_EQ(s.d.CurrentColour, 12);
    EXPECT_EQ(s.d.Layers[3].Colour, 12);
    EXPECT_EQ(s.r.Colours.Background(), PackRgb(212, 208, 200));
    EXPECT_EQ(s.store.Read("Layer", "Colour3"), "12");
    EXPECT_EQ(s.store.Read("Colour", "Pen"), "12");
    EXPECT_EQ(s.store.Read("Colour", "Display"), std::to_string(PackRgb(212, 208, 200) + 1));
}

TEST(ColourCommands, InsidePlaneShowsAndSelectsItsHiddenLayer) {
    ColourScene s;
    s.Place(1, 0, 600);
    s.d.AutoLayerSelection = 1;
    s.d.Layers[1].Visible = 0;
    s.d.Layers[1].Colour = 9;
    // Z starts at 4 and layer 1 hidden, so the checks below can only pass if the command changed
    // them.
    s.d.CurrentZ = 4;
    Add(s.d, {TypeLine, {10, 10, 0, 20, 20, 0}, 9, 0, 1});
    s.commands.PlaneOption(true);
    EXPECT_EQ(s.d.CurrentLayer, 1);
    EXPECT_EQ(s.d.CurrentColour, 9);
    EXPECT_EQ(s.d.CurrentZ, 0);
    EXPECT_EQ(s.d.Layers[1].Visible, -1);
    EXPECT_EQ(s.d.Layers[1].Name, "Insides");
    EXPECT_EQ(s.d.AutoLayerSelection, 1);
    EXPECT_EQ(s.canvas.Of(CanvasCall::Line).size(), 1u);  // redrawn with the layer shown
}

TEST(NamedColours, MissingOrZeroValuesKeepTheDefaults) {
    StoreFolder folder;
    platform::AppStore store("Tolmara 2000");
    store.Write("Colour", "Chain", "0");
    // Red is the lowest byte of a packed colour, so 255 reads back as pure red, while the 0 for
    // Chain counts as missing.
    store.Write("Colour", "Feed", "255");
    NamedColours c;
    LoadNamedColours(c, store);
    EXPECT_EQ(c[17], PackRgb(224, 224, 128));
    EXPECT_EQ(c[21], PackRgb(255, 0, 0));
    EXPECT_EQ(c.Background(), DefaultBackground);
}

TEST(ArrangeMainWindow, SnapsToTheMinimumSize) {
    MainWindowSizes sizes;
    sizes.WindowWidth = 1000;
    sizes.WindowHeight = 2000;
    MainWindowLayout layout = ArrangeMainWindow(sizes);
    EXPECT_EQ(layout.WindowWidth, MinimumWindowWidth);
    EXPECT_EQ(layout.WindowHeight, MinimumWindowHeight);
}

TEST(ArrangeMainWindow, BarOnEitherSide) {
    MainWindowSizes sizes;
    sizes.WindowWidth = 12000;
    sizes.WindowHeight = 9000;
    sizes.FrameWidth = 120;
    sizes.FrameHeight = 600;
    sizes.BarWidth = 1500;
    sizes.MessageBoxHeight = 400;
    sizes.MessageBoxTop = 8000;
    sizes.Button0Width = 300;
    sizes.Button10Width = 350;
    sizes.ShowBarWidth = 6000;
    sizes.FunctionBarWidth = 5000;

    MainWindowLayout left = ArrangeMainWindow(sizes);
    // The inner width is 12000 - 120 = 11880 and the inner height 9000 - 600 = 8400. The drawing
    // overlaps the bar by 30 twips, 1500 - 30 = 1470, and is widened by the same 30, so its right
    // edge 1470 + 10410 lands exactly on 11880.
    EXPECT_EQ(left.DrawWindow.Left, 1470);
    EXPECT_EQ(left.DrawWindow.Width, 11880 - 1500 + 30);
    EXPECT_EQ(left.DrawWindow.Height, 8400 - 400);
    EXPECT_EQ(left.Button10Left, 300);
    EXPECT_EQ(left.ShowBarLeft, 1485);
    EXPECT_FALSE(left.HideMachiningBar);
    EXPECT_EQ(left.ProgressBarWidth, 11880 - 120);

    sizes.BarLeft = false;
    MainWindowLayout right = ArrangeMainWindow(sizes);
    EXPECT_EQ(right.DrawWindow.Left, 0);
    EXPECT_EQ(right.DrawWindow.Width, 11880 - 1500 + 15);
    EXPECT_EQ(right.Button10Left, 11880 - 1500 + 15);
    EXPECT_EQ(right.Button0Left, right.Button10Left + 350);
    EXPECT_EQ(right.ShowBarLeft, right.Button10Left - 6000);
    EXPECT_FALSE(right.HideMachiningBar);

    // Narrow enough that the machining bar would start left of the window.
    sizes.WindowWidth = 7000;
    // The sums above now give a drawing 6880 - 1500 + 15 = 5395 wide, and 5395 - 6000 puts the
    // left end of the show bar at -605.
    EXPECT_TRUE(ArrangeMainWindow(sizes).HideMachiningBar);
}

TEST(Twips, ConvertThroughTheLogicalDpi) {
    EXPECT_DOUBLE_EQ(TwipsPerPixel(96), 15);
    EXPECT_DOUBLE_EQ(TwipsPerPixel(120), 12);
    // A twip is 1/1440 inch, so 96 dpi gives 15 twips a pixel and 1830 / 15 = 122.
    EXPECT_EQ(TwipsToPixels(1830, 96), 122);
    EXPECT_EQ(PixelsToTwips(122, 96), 1830);
    EXPECT_DOUBLE_EQ(TwipsPerPixel(0), 15);  // no dpi known: the usual screen
}

}  // namespace
}  // namespace draw
