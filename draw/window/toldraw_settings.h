#pragma once
// Every option Toldraw reads when it starts, with its default. Two stores: the suite settings
// file (sections with the user's name appended for per-user keys) and the per-application
// store "Tolmara 2000".
#include "platform/app_store.h"
#include "suite/suite_settings.h"

#include <array>
#include <cstdint>
#include <string>

namespace draw {

struct DrawSettings {
    // Early keys.
    double Aspect = 1;
    std::string AppPath;
    std::string CurrentUser;
    bool AllowPathChanges = false;
    std::string GeometryDirectory;  // as read, before the folder rule
    std::string ToolPathDirectory;
    bool AllowTools = false;

    // Group A.
    bool BarLeft = false;
    bool NoEscMenu = false;
    bool ZoomDotted = false;
    bool RecentFiles = false;
    double PrinterScaleModifier = 205;
    int MakeRapidsLine = 0;
    int AnnotateHeights = 0;
    int ForceRapids = 0;
    double BackPlotDelay = 0.1;
    double DrawDelay = 10;
    int Timer2Interval = 10;        // milliseconds
    int AnalyseHeight = 0;          // 0: the window's own
    int ScaleDimensions = 0;
    int SelectTools = 0;

    // Group B.
    bool PointerFinger = false;
    bool AxesDotted = true;
    double ChainingTolerance = 0.001;
    double GeometricEpsilon = 0.0002;
    int MaximumChains = 99;
    double DefaultScale = 2;
    std::string TempDirectory;      // empty: the program folder
    int MaximumElements = 2000;
    float ArcDrawStep = 0.25f;
    double ChordalDeviation = 0.01;
    int MouseCursor = 2;
    double GravityField = 8;
    bool AxesDisplay = true;
    double MaximumRad = 100000;
    bool ShowOutline = false;
    bool OpenTool = false;

    // Single keys read later.
    std::string FontName = "Arial";
    std::string MachiningFonts = "Text,Roman,Solid";
    bool AutoLayerSelection = false;
    bool HideMenus = false;

    // Group C.
    bool LineStyle = false;
    int ErrorSoundType = 32;
    bool FlatDXF = false;
    bool DXFPolyline = false;
    bool DXFText = false;
    bool GeometryRequired = true;
    bool ScreenRotation = false;
    int WindowChainByLayer = 0;

    // Group D.
    bool ColourLayer = false;
    bool AutoAnalyse = false;
    std::string LayerDefault;
    bool Macro = false;
    bool Voice = false;
    bool TextFocus = false;
    bool ChangeDirectory = false;
    bool WaitMouseUp = false;
    int32_t ColourFudge = 104;
    bool AllowPointEnd = false;
    bool LeaveOriginal = false;
    long FeedPoints = 1;
    bool OrderByElement = false;
    bool BigScreen = false;
    bool AllowSpline = true;

    // Per-application store.
    double Grid = 0;  // the named colours are the renderer's (LoadNamedColours)
    double HatchSpacing = 5;
    double HatchAngle = 45;
    double DimHeight = 10;
    int DimPlaces = 3;
    std::array<std::string, 10> LayerNames;
    std::array<int, 10> LayerColours{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    int BurnToolInUse = 1;
    long AutoFit = 0;
    long WindowSize = 0;            // 0 normal, 1 minimised, 2 maximised
    long CurrentLayer = 0;
    long CurrentColour = 0;
};

// Where the keys are read from, and the user whose sections apply.
struct SettingSources {
    const suite::SuiteIni& ini;
    platform::AppStore& store;
    std::string user;
};

// The groups in the order the start-up reads them. Each function only sets the values of
// its own keys; a value that does not convert keeps the default it had.
void ReadEarlyKeys(DrawSettings& s, SettingSources& src);
void ReadGroupA(DrawSettings& s, SettingSources& src, bool ntFamily, suite::SuiteIni& writable);
void ReadGroupB(DrawSettings& s, SettingSources& src);
void ReadLaterKeys(DrawSettings& s, SettingSources& src);
void ReadGroupC(DrawSettings& s, SettingSources& src);
void ReadGroupD(DrawSettings& s, SettingSources& src);
void ReadRegistryValues(DrawSettings& s, SettingSources& src, const std::string& layerWord);

}  // namespace draw
