/*
 * Asks a yes/no question in a small fixed window and has it spoken when a voice is given. AskYesNo
 * fills in the texts, places the window from the store and blocks until it closes; the buttons
 * leave their code in answer_, which it returns. Hiding the window writes its place to the store,
 * where the next question reads it.
 */
#include "draw/window/ui/question_window.h"

#include "draw/window/ui/twips.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace draw {

QuestionWindow::QuestionWindow(platform::AppStore& store, platform::Voice* voice, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), store_(store), voice_(voice) {
    setObjectName("frmMessage");
    setFixedSize(TwipsToPixels(4680, this), TwipsToPixels(1635, this));
    auto* layout = new QVBoxLayout(this);
    auto* msg = new QLabel(this);
    // AskYesNo finds this label and the Yes button by object name, so a changed name would make
    // findChild return null there.
    msg->setObjectName("Msg");
    msg->setWordWrap(true);
    layout->addWidget(msg, 1);
    auto* row = new QHBoxLayout;
    auto* yes = new QPushButton("Yes", this);
    yes->setObjectName("btnYes");
    yes->setToolTip("Yes");
    yes->setDefault(true);
    auto* no = new QPushButton("No", this);
    no->setObjectName("btnNo");
    no->setToolTip("No");
    row->addStretch(1);
    row->addWidget(yes);
    row->addWidget(no);
    layout->addLayout(row);
    connect(yes, &QPushButton::clicked, this, [this] { answer_ = YesAnswer; accept(); });
    connect(no, &QPushButton::clicked, this, [this] { answer_ = NoAnswer; reject(); });
}

void QuestionWindow::PlaceFromStore() {
    std::string top = store_.Read("frmMessage", "Top"), left = store_.Read("frmMessage", "Left");
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1024, 768);
    if (top.empty() && left.empty()) {
        move(screen.x() + (screen.width() - width()) / 2, screen.y() + (screen.height() - height()) / 2);
        return;
    }
    // A missing or non-numeric edge counts as 0, and a negative one is raised to 0.
    auto twips = [](const std::string& t) {
        if (!platform::IsNumeric(t)) return 0;
        double v = platform::Val(t);
        return v < 0 ? 0 : static_cast<int>(v);
    };
    int y = TwipsToPixels(twips(top), this), x = TwipsToPixels(twips(left), this);
    // The upper limit is applied before the lower, so a window larger than the screen starts at 0.
    y = std::min(y, screen.height() - height());
    x = std::min(x, screen.width() - width());
    move(std::max(0, x), std::max(0, y));
}

int QuestionWindow::AskYesNo(const std::string& message, const std::string& caption) {
    findChild<QLabel*>("Msg")->setText(platform::FromWindows1252(message));
    setWindowTitle(platform::FromWindows1252(caption));
    PlaceFromStore();
    if (voice_) {
        voice_->Speak(caption);
        voice_->Speak(message);
    }
    // Reset for each question, since Esc closes the window without passing a button and an earlier
    // Yes would remain.
    answer_ = NoAnswer;
    findChild<QPushButton*>("btnYes")->setFocus();
    exec();
    return answer_;
}

void QuestionWindow::hideEvent(QHideEvent* e) {
    // At 15 twips per pixel, a window at y 100 stores 1500 + 300 = 1800 and next opens at 120.
    store_.Write("frmMessage", "Top", std::to_string(PixelsToTwips(y(), this) + 300));
    store_.Write("frmMessage", "Left", std::to_string(PixelsToTwips(x(), this)));
    QDialog::hideEvent(e);
}

}  // namespace draw
