#pragma once
// frmMessage: the yes/no question window of the machining side. It keeps its place between
// questions, 300 twips lower each time until it reaches the bottom of the screen.
#include "platform/app_store.h"
#include "platform/voice.h"

#include <QDialog>
#include <string>

namespace draw {

enum { YesAnswer = 6, NoAnswer = 7 };

class QuestionWindow : public QDialog {
    Q_OBJECT
public:
    QuestionWindow(platform::AppStore& store, platform::Voice* voice, QWidget* parent = nullptr);
    // Shows the question modally; 6 Yes, 7 No (also for any other way of closing it).
    int AskYesNo(const std::string& message, const std::string& caption);

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void PlaceFromStore();
    platform::AppStore& store_;
    platform::Voice* voice_;
    int answer_ = NoAnswer;
};

}  // namespace draw
