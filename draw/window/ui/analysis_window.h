#pragma once
// frmAnalyse: the small always-on-top window that shows the analysis of an element, a
// distance, or the backplot's read-out and statistics. It never keeps the keyboard: the
// drawing canvas gets the focus back shortly after the window took it.
#include "draw/window/commands/analysis.h"

#include <QDialog>
#include <QTimer>

class QLabel;

namespace draw {

class ToldrawWindow;

class AnalysisWindow : public QDialog {
public:
    explicit AnalysisWindow(ToldrawWindow& w);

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

    ToldrawWindow& w_;
    QLabel* panel_ = nullptr;
    QTimer timer1_;
    bool placed_ = false;
    bool shown_ = false;
};

}  // namespace draw
