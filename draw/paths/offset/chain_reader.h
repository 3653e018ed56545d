#pragma once
// Loading a chain file into the machining side's chain buffer, reversing it, orienting one
// element towards a point while chains are assembled, and Auto Direction before profile
// cutting.
#include "draw/paths/machining.h"

#include <string>
#include <vector>

namespace draw {

// The chain files of the work folder (names ending ".CB$" in any case), sorted by name, the
// order every run takes them in.
std::vector<std::string> ChainFileNames(const std::string& workFolder);

// Loads WorkFolder + Read.CurrentChainFile into m.Buffer (emptied first unless Read.Append).
// Read.Quiet: no progress prompts. Esc (AbortFlag) stops it with Read.ChainReadCancelled 27.
// False when the file is missing (silently: it reads as empty), cannot be read or is
// damaged (both reported, the buffer left as it was), or the read was cancelled.
bool ReadChainFile(Machining& m);
void ReverseChainBuffer(Machining& m);
// Rewrites Read.CurrentChainFile with the buffer reversed (layer Read.ChainLayer); false
// when it could not (reported). Under Reverse Chain it shows the reversed elements and arms
// the chain pick again.
bool SaveChainReversed(Machining& m);
// dStart and dEnd are results; fills the element end registers of the drawing.
void OrientElementToPoint(Machining& m, double& dStart, double& dEnd, double x, double y);
// Auto Direction of the profile dialog; leftCompensation: Left is chosen there.
void OrientChains(Machining& m, bool leftCompensation);
// "Maximum number of elements exceeded".
void ReportTooManyElements(Machining& m);
// The prompt of the move-by-mouse transform; whether copy mode was on.
bool ShowXformStatus(Machining& m);

}  // namespace draw
