#pragma once
// frmMirror and frmXform: modal dialogs over the chained and grouped elements. Each is made on
// first use and only hidden afterwards, so it keeps its last options and texts.
namespace draw {

class MainWindow;

void ShowMirrorDialog(MainWindow& w);
void ShowXformDialog(MainWindow& w);
// The Click of mnuMMirrorChain and mnuMXformChain.
void WireTransformDialogs(MainWindow& w);

}  // namespace draw
