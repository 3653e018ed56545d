#pragma once
// frmAnalyse: the small always-on-top window that shows the analysis of an element, a
// distance, or the backplot's read-out and statistics. It never keeps the keyboard: the
// drawing canvas gets the focus back shortly after the window took it.
#include "draw/window/commands/analysis.h"
#include "draw/window/commands/command_session.h"
#include "draw/window/toldraw_state.h"
#include "platform/app_store.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <string>

class QLabel;

namespace draw {

class CanvasWidget;

// What the window reaches of the main window.
struct AnalysisInputs {
    QWidget& mainWindow;          // its owner, which gets the keyboard back
    CanvasWidget& canvas;         // the drawing canvas: focused after a show, redrawn on close
    CommandSession& session;      // LanguageLoaded, and the analysis panel closed with the window
    ToldrawState& state;          // Settings.AnalyseHeight; ProgramFolder for the analysis log
    platform::AppStore& store;    // section "frmAnalyse": Top and Left
    std::function<bool()> logOn;  // the analysis log switched by Ctrl+O
    // The prompt, quiet, when the log cannot be written.
    std::function<void(const std::string&)> prompt;
};

class AnalysisWindow : public QDialog {
public:
    explicit AnalysisWindow(AnalysisInputs in);

    // ShowAnalysis: the text laid out, the window sized to it and shown, the log written.
    // An empty caption keeps the one the window has.
    void Show(const AnalysisText& text, const std::string& layerLine, const std::string& caption = "");
    // AnalyseShown.
    bool Shown() const { return shown_; }
    // CloseAnalyse's part of the window: hidden, no longer shown.
    void HideAnalysis();

protected:
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place();
    void SavePlace();
    void CopyText();

    AnalysisInputs in_;
    QLabel* panel_ = nullptr;
    QTimer timer1_;
    bool placed_ = false;
    bool shown_ = false;
};

}  // namespace draw
