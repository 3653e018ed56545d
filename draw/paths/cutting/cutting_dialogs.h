#pragma once
// The event handlers of frmBurn (profile cutting) and frmHole (holes on a chain of points),
// over the plain form values of the session. The windows call them and then show the form
// values again; hiding and re-showing a dialog is the window's part.
#include "draw/paths/cutting/cutting_session.h"

#include <string>
#include <vector>

namespace draw {

inline constexpr const char* CuttingStoreSection = "ToolPathBurn";
inline constexpr int PointPickCommand = 5111;

// Whether the work folder holds a chain file.
bool ChainFileExists(const Machining& m);

// ---- frmBurn ----
void BurnFormLoad(CuttingSession& s);
void BurnFormActivate(CuttingSession& s);
void BurnEntryClick(CuttingSession& s, int index);
void BurnCompClick(CuttingSession& s, int index);
OkOutcome BurnOk(CuttingSession& s);
std::vector<ControlText> BurnLanguageTexts();

// ---- frmHole ----
void HoleFormLoad(CuttingSession& s);
void HoleFormActivate(CuttingSession& s);
OkOutcome HoleOk(CuttingSession& s);
std::vector<ControlText> HoleLanguageTexts();

// ---- Both ----
// cmdStop: the caller hides the dialog.
void CuttingStopClick(CuttingSession& s);
// cmdChangePath: a new job for the dialog in use; true when one was chosen.
bool CuttingChangePathClick(CuttingSession& s);
// cmdSelect: arms the point pick for the dialog's home point; the caller hides the dialog.
void CuttingSelectClick(CuttingSession& s, MachiningFormKind form);
// The point picked after Select Point becomes the stored home point, which the next
// activation of either dialog puts into its fields.
void StorePickedHomePoint(CuttingSession& s, double x, double y);

}  // namespace draw
