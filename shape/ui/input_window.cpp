#include "shape/ui/input_window.h"

#include "platform/text8.h"
#include "shape/shape_messages.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace shape {

namespace {

// The window is laid out in twips; 15 make a pixel.
int Px(int twips) { return twips / 15; }
constexpr int RowStep = 360;
constexpr int Width = 5955;
// Below the last row's step down to the buttons' band, and the band with the buttons.
constexpr int RowsBottom = 120;
constexpr int ButtonsBand = 960;

}  // namespace

InputWindow::InputWindow(ShapeState& state, QWidget* parent) : QDialog(parent), state_(state) {
    setObjectName("frmInput");
    setWindowTitle("Input");
    move(Px(525), Px(4290));
    // The rows stand in an area of their own, which scrolls only when a long list of prompts
    // would make the window taller than the screen: OK and Exit stay in reach below it.
    rows_ = new QScrollArea(this);
    rows_->setObjectName("rowArea");
    rows_->setFrameShape(QFrame::NoFrame);
    rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowPanel_ = new QWidget;
    rows_->setWidget(rowPanel_);
    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    cmdOK_->setDefault(true);
    cmdCancel_ = new QPushButton(platform::FromWindows1252(state_.Messages[msg::Exit]), this);
    cmdCancel_->setObjectName("cmdCancel");
    connect(cmdOK_, &QPushButton::clicked, this, &InputWindow::Ok);
    connect(cmdCancel_, &QPushButton::clicked, this, &InputWindow::reject);
}

bool InputWindow::Ask() {
    if (state_.InputCount <= 0) return true;
    state_.InputCancelled = false;
    const size_t rows = size_t(state_.InputCount);
    while (txtInput_.size() < rows) {
        const int k = static_cast<int>(txtInput_.size());
        auto* panel = new QLabel(rowPanel_);
        panel->setObjectName(QString("pnlInput%1").arg(k));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setGeometry(Px(90), Px(90 + RowStep * k), Px(4605), Px(285));
        auto* box = new QLineEdit(rowPanel_);
        box->setObjectName(QString("txtInput%1").arg(k));
        box->setGeometry(Px(4770), Px(90 + RowStep * k), Px(1065), Px(285));
        box->installEventFilter(this);
        pnlInput_.push_back(panel);
        txtInput_.push_back(box);
    }
    for (size_t k = 0; k < txtInput_.size(); ++k) {
        const bool shown = k < rows && k < state_.PromptShown.size() && state_.PromptShown[k];
        if (k < rows) {
            pnlInput_[k]->setText(platform::FromWindows1252(k < state_.Prompts.size() ? state_.Prompts[k] : ""));
            txtInput_[k]->setText(platform::FromWindows1252(k < state_.Answers.size() ? state_.Answers[k] : ""));
        }
        pnlInput_[k]->setVisible(shown);
        txtInput_[k]->setVisible(shown);
    }
    LayOut();
    exec();
    return !state_.InputCancelled;
}

void InputWindow::LayOut() {
    const int rowsHeight = Px(state_.InputCount * RowStep + RowsBottom);
    const int width = Px(Width);
    rowPanel_->setFixedSize(width, rowsHeight);
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // The frame the window system adds, as the main window has it; a guess before any shows.
    const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
    const int frame = main && main->isVisible() ? main->frameGeometry().height() - main->height() : 40;
    const int most = area.height() - frame;
    const int buttonsBand = Px(ButtonsBand);
    const bool fits = rowsHeight + buttonsBand <= most;
    const int shownRows = fits ? rowsHeight : std::max(Px(RowStep), most - buttonsBand);
    const int scrollBar = fits ? 0 : rows_->verticalScrollBar()->sizeHint().width();
    rows_->setGeometry(0, 0, width + scrollBar, shownRows);
    const int height = shownRows + buttonsBand;
    setFixedSize(width + scrollBar, height);
    cmdOK_->setGeometry(Px(4770) + scrollBar, height - Px(960), Px(1065), Px(375));
    cmdCancel_->setGeometry(Px(3630) + scrollBar, height - Px(960), Px(1065), Px(375));
    // The window keeps its place unless that would put its foot below the screen.
    const int top = std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - height - frame));
    if (top != y()) move(x(), top);
}

void InputWindow::showEvent(QShowEvent* event) {
    setWindowTitle(platform::FromWindows1252(state_.Messages[msg::VariableInput]));
    cmdCancel_->setText(platform::FromWindows1252(state_.Messages[msg::Exit]));
    QDialog::showEvent(event);
    for (QLineEdit* box : txtInput_)
        if (box->isVisible()) {
            box->setFocus();
            break;
        }
}

bool InputWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // The first 50 characters are selected, so that typing replaces the old value.
            QTimer::singleShot(0, box, [box] { box->setSelection(0, 50); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

void InputWindow::Ok() {
    for (size_t k = 0; k < txtInput_.size() && k < size_t(state_.InputCount); ++k) {
        if (state_.Answers.size() <= k) state_.Answers.resize(k + 1);
        state_.Answers[k] = platform::ToWindows1252(txtInput_[k]->text());
    }
    state_.UseFormAnswers = true;
    hide();
    accept();
}

void InputWindow::reject() {
    state_.InputCancelled = true;
    // The rows and their answers go with the window.
    for (std::string& a : state_.Answers) a.clear();
    QDialog::reject();
}

}  // namespace shape
