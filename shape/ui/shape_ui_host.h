#pragma once
// The Qt host of Tolshape: its input boxes stand below the main window, where they leave
// the message lines (the element just built, an error and its macro line) in sight.
#include "platform/ui/qt_ui_host.h"

class QWidget;

namespace shape {

class ShapeUiHost : public platform::QtUiHost {
public:
    void SetWindow(QWidget* window) {
        window_ = window;
        SetParent(window);
    }
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;

private:
    QWidget* window_ = nullptr;
};

}  // namespace shape
