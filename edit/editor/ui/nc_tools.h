#pragma once
// The NC tools of the document windows: find and replace, renumbering, the axis transform and
// the extents. The frame owns one of these; its windows stay loaded for the whole run of the
// editor and always act on the active document window.
#include "edit/editor/ui/nc_tool_host.h"
#include "edit/tools/nc/axis_transform.h"
#include "edit/tools/nc/find_replace.h"
#include "edit/tools/nc/tool_document.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace toledit {

class FrameHost;
class EditorWindow;
class FindTextWindow;
class ReplaceTextWindow;
class ReplaceConfirmWindow;
class RenumberWindow;
class AxisTransformWindow;
class ExtentsDisplay;

class NcTools : public QObject, public NcToolHost {
    Q_OBJECT
public:
    explicit NcTools(FrameHost& frame);
    ~NcTools() override;

    // Search menu.
    void Find(EditorWindow& doc);
    void FindNext(EditorWindow& doc);
    void Replace(EditorWindow& doc);
    void Extents(EditorWindow& doc);
    // Edit menu.
    void Renumber(EditorWindow& doc);
    void AxisXform(EditorWindow& doc);

    void FindNextInActive() override;
    void ReplaceAllInActive() override;
    void VerifyInActive() override;

    edit_tools::ToolStep Step(const bool& cancel) override;
    FrameHost& Frame() override { return frame_; }
    EditorWindow* Active() const override;
    // Tells the user "Text "..." not found!".
    void NotFound();
    void Failure(const std::string& reason) override;
    void Guarded(const std::function<void()>& run) override;

    FindTextWindow* FindWindow() const;
    ReplaceTextWindow* ReplaceWindow() const;
    ReplaceConfirmWindow* ConfirmWindow() const;
    RenumberWindow* RenumWindow() const;
    AxisTransformWindow* ScaleWindow() const;
    ExtentsDisplay* ExtentsWindow() const;

private:
    void NextConfirmation();
    void Reply(int reply);
    void EndConfirmation();
    bool eventFilter(QObject* watched, QEvent* event) override;

    FrameHost& frame_;
    QPointer<FindTextWindow> frmFind_;
    QPointer<ReplaceTextWindow> frmReplace_;
    QPointer<ReplaceConfirmWindow> Form1_;
    QPointer<RenumberWindow> frmRenum_;
    QPointer<AxisTransformWindow> frmScale_;
    QPointer<ExtentsDisplay> extents_;
    // The confirmed replacement under way, and the window it works in.
    std::unique_ptr<edit_tools::ConfirmedReplace> confirm_;
    QPointer<EditorWindow> confirmDoc_;
};

}  // namespace toledit
