#pragma once
// frmOffset: the distance, repetitions, side and corner style of Offset Chain, asked after the
// chain was picked. Made on first use and only hidden afterwards, so it keeps its last texts.
namespace draw {

class ToldrawWindow;

// Shows the dialog modally for the chain the session picked; true once shown.
bool ShowOffsetDialog(ToldrawWindow& w);

}  // namespace draw
