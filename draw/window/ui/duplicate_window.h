#pragma once
// The Modify menu's duplicate removal: both methods, with their progress shown in a bar
// beside the prompt line and a right press on the drawing window to stop.
class QProgressBar;

namespace draw {

class ToldrawWindow;

// Connects mnuMDeleteSimilarDuplicate and mnuDeleteExactDuplicate; the bar is made once,
// hidden, in the main window's status row (object name "ProgressBar").
void WireDuplicateRemoval(ToldrawWindow& w);
QProgressBar* MainProgressBar(ToldrawWindow& w);

}  // namespace draw
