#pragma once
// Scripted answers to the modal windows that a command brings up, for window tests that run
// a whole command: each step answers one window by its object name.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace draw::testing {

// Answers the modal windows as they come up, each by a step of its name; a window the
// script has no step for is closed, so that nothing waits for ever.
class ModalScript : public QObject {
public:
    explicit ModalScript(std::vector<std::pair<std::string, std::function<void(QWidget*)>>> steps)
        : steps_(std::move(steps)) {
        timer_.setInterval(30);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    std::vector<std::string> seen;

private:
    void Poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) last_ = nullptr;  // the same window may come back
        if (!w || w == last_) return;
        last_ = w;
        seen.push_back(w->objectName().isEmpty() ? w->metaObject()->className() : w->objectName().toStdString());
        if (!steps_.empty() && steps_.front().first == seen.back()) {
            auto step = steps_.front().second;
            steps_.erase(steps_.begin());
            QTimer::singleShot(0, w, [step, w] { step(w); });
        } else {
            QTimer::singleShot(0, w, [w] { w->close(); });
        }
    }
    std::vector<std::pair<std::string, std::function<void(QWidget*)>>> steps_;
    QTimer timer_;
    // Guarded: the next window may be built where the last one was freed.
    QPointer<QWidget> last_;
};

inline void Click(QWidget* w, const char* button) { w->findChild<QPushButton*>(button)->click(); }

}  // namespace draw::testing
