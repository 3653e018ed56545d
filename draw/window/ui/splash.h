#pragma once
// frmSplash: the first window, shown on top while the start-up runs; a click hides it, its
// timer unloads it after the start-up.
#include <QTimer>
#include <QWidget>

namespace draw {

class Splash : public QWidget {
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);
    void StartHideTimer() { timerHide_.start(); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override { hide(); }

private:
    QTimer timerHide_;
};

}  // namespace draw
