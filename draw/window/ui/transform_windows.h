#pragma once
// frmMirror and frmXform: modal dialogs over the chained and grouped elements. Each is made on
// first use and only hidden afterwards, so it keeps its last options and texts.
#include "draw/window/transform_dialogs.h"

namespace draw {

class ToldrawWindow;

// The value dialogs' evaluation of a typed entry (the named values of the element analysed
// last included), for the transform and offset dialogs.
EntryEvaluator DialogEntries(ToldrawWindow& w);

void ShowMirrorDialog(ToldrawWindow& w);
void ShowXformDialog(ToldrawWindow& w);
// The Click of mnuMMirrorChain and mnuMXformChain.
void WireTransformDialogs(ToldrawWindow& w);

}  // namespace draw
