#pragma once
// The job of a cutting run: its drawing, thumbnail and toolpath file named alike, chosen or
// created before an operation, and whether the next operation starts the toolpath or adds to
// it.
#include "draw/paths/cutting/cutting_session.h"

#include <array>
#include <functional>
#include <string>

namespace draw {

// Once per program run before the first machining operation or backplot.
void StartToolpathSession(CuttingSession& s);
// Chooses the job for the next operation; JobName is empty when none was chosen.
void ChooseToolpathFile(CuttingSession& s);
// Mode -1: the open mode of the job window; any other value the save mode. Result in JobName.
void AskToolpathName(CuttingSession& s, int mode);
// "Continue" or "Start" + " [" + JobName + "]" on the dialog in use.
void SetOperationCaption(CuttingSession& s);

// The drawing, thumbnail and toolpath of a job.
std::string JobDrawingPath(const Machining& m, const std::string& name);
std::string JobThumbnailPath(const Machining& m, const std::string& drawingPath);
// The job name a drawing path proposes: its file part before ".geo" (any case) or else before
// its last "."; "New File" when it has no "." at all.
std::string ProposedToolpathJobName(const std::string& drawingPath);

// The inputs of the backplot's tool read-out.
struct ToolReadoutInput {
    std::string AxisLabel1 = "X", AxisLabel2 = "Y";
    double X = 0, Y = 0, Z = 0;
    bool DiameterInput = false;
    bool BackplotButtonRun = false;
    bool HoleCycleActive = false;
    int CurrentToolNumber = 0;
    double CycleDepth = 0;
    bool ToolChangeReadout = false;
    double* LowestLevel = nullptr;  // reset to 999999 after a tool change read-out
    std::function<std::string(double)> Format;  // the value-field form of a number
};
// Lines 1 to 3 of the read-out (index 0 not used).
std::array<std::string, 4> ToolReadoutText(const ToolReadoutInput& in);

}  // namespace draw
