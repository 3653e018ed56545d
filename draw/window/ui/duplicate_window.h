#pragma once
// The Modify menu's duplicate removal: both methods, with their progress shown in a bar
// beside the prompt line and a right press on the drawing window to stop.
class QProgressBar;
class QWidget;

namespace draw {

class ToldrawWindow;

// Connects mnuMDeleteSimilarDuplicate and mnuDeleteExactDuplicate.
void WireDuplicateRemoval(ToldrawWindow& w);
// The bar beside the prompt line of the main window's status row (object name "ProgressBar"),
// made once, hidden; null while the window has no status row.
QProgressBar* MainProgressBar(QWidget& mainWindow);

}  // namespace draw
