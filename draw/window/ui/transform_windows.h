#pragma once
// frmMirror and frmXform: modal dialogs over the chained and grouped elements. Each is made on
// first use and only hidden afterwards, so it keeps its last options and texts.
#include "draw/window/transform_dialogs.h"

namespace draw {

class MainWindow;

// The value dialogs' evaluation of a typed entry (the named values of the element analysed
// last included), for the transform and offset dialogs.
EntryEvaluator DialogEntries(MainWindow& w);

void ShowMirrorDialog(MainWindow& w);
void ShowXformDialog(MainWindow& w);
// The Click of mnuMMirrorChain and mnuMXformChain.
void WireTransformDialogs(MainWindow& w);

}  // namespace draw
