#pragma once
// frmSplash, Tolterm's own: on the screen while the start-up runs, naming the port that the
// probe is trying; it has no timer, the start-up hides it, and a click hides it earlier.
#include <QWidget>

#include <string>

class QLabel;

namespace tolterm {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    SplashWindow();
    // Shows the window centred on the screen under the hourglass pointer and lets it paint.
    void Load();
    // The start-up runs no events until the main window shows, so the label paints at once.
    void ShowPort(const std::string& text);

    QLabel* image1;
    QLabel* lblPort;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PaintPicture();
};

}  // namespace tolterm
