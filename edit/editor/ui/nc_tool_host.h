#pragma once
// What the find, replace, renumber, axis transform and extents windows need of the NC tools
// that own them: the search they share, the active document window, the step of a long run
// and the way a failure is told. The NC tools implement it.
#include "edit/tools/nc/find_replace.h"
#include "edit/tools/nc/tool_document.h"

#include <functional>
#include <string>

namespace toledit {

class EditorWindow;
class FrameHost;

class NcToolHost {
public:
    // The find and replace windows' texts and options, kept between their showings.
    edit_tools::SearchState Search;

    virtual FrameHost& Frame() = 0;
    virtual EditorWindow* Active() const = 0;
    // The step of a long run: the percentage on the progress panel, the window's events, and
    // the cancel flag that Esc or a Cancel button sets.
    virtual edit_tools::ToolStep Step(const bool& cancel) = 0;
    // A failure of a tool run: "Error:" with the reason.
    virtual void Failure(const std::string& reason) = 0;
    // Runs a tool; when memory runs out it says so and the document stays as it was.
    virtual void Guarded(const std::function<void()>& run) = 0;

    // The buttons of the find and replace windows.
    virtual void FindNextInActive() = 0;
    virtual void ReplaceAllInActive() = 0;
    virtual void VerifyInActive() = 0;

protected:
    ~NcToolHost() = default;
};

}  // namespace toledit
