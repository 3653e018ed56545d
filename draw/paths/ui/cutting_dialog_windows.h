#pragma once
// frmBurn and frmHole: the Qt windows of the two cutting dialogs, thin over the form values
// and handlers of the cutting side. Each keeps its place in the application store.
#include "draw/paths/cutting/cutting_session.h"
#include "draw/paths/cutting/cutting_windows.h"

#include <QDialog>
#include <functional>

namespace platform {
class AppStore;
}

namespace draw {

class CuttingDialogWindow : public QDialog {
    Q_OBJECT
public:
    CuttingDialogWindow(const char* objectName, platform::AppStore* store, QWidget* parent);
    // Form Load once, then Form Activate, then modal until hidden.
    void Run(CuttingSession& session);
    // The session's dialog is to be shown again after the re-show delay.
    std::function<void()> RequestReshow;

protected:
    void hideEvent(QHideEvent* e) override;
    virtual void Load() = 0;
    virtual void Activate() = 0;
    // Form values into the controls and back.
    virtual void Show() = 0;
    virtual void Take() = 0;
    void PlaceFromStore();
    void Stop();
    void ChangePath();
    void Select(MachiningFormKind form);
    void Finish(OkOutcome outcome);
    CuttingSession* session_ = nullptr;

private:
    platform::AppStore* store_;
    bool loaded_ = false;
};

class BurnWindow : public CuttingDialogWindow {
    Q_OBJECT
public:
    BurnWindow(platform::AppStore* store, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Activate() override;
    void Show() override;
    void Take() override;

private:
    void Ok();
};

class HoleWindow : public CuttingDialogWindow {
    Q_OBJECT
public:
    HoleWindow(platform::AppStore* store, QWidget* parent = nullptr);

protected:
    void Load() override;
    void Activate() override;
    void Show() override;
    void Take() override;

private:
    void Ok();
    void ChangeTool();
};

// The main window's re-show timer: shows the dialog in use again 150 ms after a repeat
// request or a tool change.
class CuttingDialogs : public CuttingWindows {
public:
    explicit CuttingDialogs(platform::AppStore* store, QWidget* parent = nullptr);
    ~CuttingDialogs() override;
    void ShowProfileCutting(CuttingSession& session) override;
    void ShowHoleCutting(CuttingSession& session) override;
    bool HasLayoutWindows() const override { return true; }
    void ShowAutoLayout(Machining& m) override;
    void ShowPlateDatabase(Machining& m) override;

    BurnWindow* Burn() { return burn_; }
    HoleWindow* Hole() { return hole_; }

private:
    void Reshow(CuttingSession& session);
    BurnWindow* burn_;
    HoleWindow* hole_;
    platform::AppStore* store_;
    QWidget* parent_;
};

}  // namespace draw
