#pragma once
// The value dialogs of Toldraw's main window: the prompts the commands open, the menus'
// dialogs, and the services their OK buttons reach in the window (views, stores, the
// machining side, the text loader). One lives beside the main window for the whole run.
#include "draw/window/values/value_dialogs.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace platform {
class AppStore;
}

namespace draw {

class ToldrawWindow;
class ValueDialog;

class ValueDialogs : public QObject {
    Q_OBJECT
public:
    ValueDialogs(ToldrawWindow& window, platform::AppStore& store);
    ~ValueDialogs() override;

    ValueSession& Values() { return *values_; }
    // After the start-up: the settings the dialogs keep.
    void ApplySettings();

    // A command's prompt, modal; true when it was shown.
    bool Open(const ValueRequest& request);
    // frmSingle with no pending action: the value typed, evaluated; nullopt when the prompt
    // was cancelled or hidden by Esc.
    std::optional<double> AskValue(const std::string& caption, const std::string& label, const std::string& proposed);
    // The menus.
    void PointValues();
    void LineValues();
    void CircleValues();
    void RectangleValues();
    void MachiningText();
    void DimensionFont();
    // A dialog that hid itself for a point gets it back and shows again shortly.
    bool ReturnPickedPoint(const std::string& form);
    void FollowArcWithText(double radius);

private:
    ValueDialog& Dialog(std::unique_ptr<ValueDialog>& slot, const char* name, int16_t number,
                        const std::vector<std::string>& design);
    // typed: where OK leaves the value when the prompt has no pending action of its own.
    void OpenSingle(const ValueRequest& request, std::optional<double>* typed = nullptr);
    void OpenDouble(const ValueRequest& request);
    void OpenPitchCircle();
    void OpenPointsOnLine();
    void AddChainOptions(ValueDialog& dialog);
    void ShowAgain(const std::string& form);

    class Services;
    ToldrawWindow& w_;
    platform::AppStore& store_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<ValueSession> values_;
    std::unique_ptr<ValueDialog> single_, double_, pcd_, pol_, points_, lines_, circles_, rect_, text_, fonts_;
    PromptForm singleForm_, doubleForm_;
    TextForm textForm_;
    int32_t lastCommand_ = 0;
    QTimer reshow_;
    std::string reshowForm_;
};

}  // namespace draw
