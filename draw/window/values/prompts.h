#pragma once
// frmSingle and frmDouble, the one- and two-field prompts the picks of the drawing commands
// open: what each state shows and what its OK and Cancel do.
#include "draw/window/values/value_frame.h"

#include <array>
#include <string>

namespace draw {

// The prompt as the window shows it. Texts keep what was typed last: a state whose default
// is "the last text" leaves them alone.
struct PromptForm {
    std::string Caption;
    std::array<std::string, 2> Labels;
    std::array<std::string, 2> Texts{"0", "0"};
    bool SecondEnabled = true;
};

// The opener's part: caption, labels and default of the request's state.
void OpenSinglePrompt(ValueSession& v, const ValueRequest& request, PromptForm& form);
void OpenDoublePrompt(ValueSession& v, const ValueRequest& request, PromptForm& form);

// OK and Cancel, acting on InputState or DoubleInputState.
PromptOutcome SingleOk(ValueSession& v, const PromptForm& form);
void SingleCancel(ValueSession& v);
PromptOutcome DoubleOk(ValueSession& v, const PromptForm& form);
void DoubleCancel(ValueSession& v);

// After the candidates of a circle through a point touching an arc: when the candidates in
// slots 2, 3 and 4 have the same angles, the one in slot 4 is turned half round, so that the
// user sees the other side, and the prompt says so for a moment.
void TurnRepeatedPointArcCandidate(ValueSession& v);

// Leaving the first chamfer field: the second takes the same text.
void DoubleFirstFieldLeft(ValueSession& v, PromptForm& form);

}  // namespace draw
