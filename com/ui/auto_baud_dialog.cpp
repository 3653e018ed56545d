/*
 * Shows a baud rate detector in a modal window and hands it button clicks and timer ticks. The
 * model holds the detector's state, and Redraw paints it into the widgets after a tick, after
 * "Resample" or "Stop", and when the detector itself reports a change. ShowModal is the way in: it
 * readies the model and starts the timer before the event loop blocks. The window ends through
 * "Close" or through reject, and byButton_ records which.
 */
#include "com/ui/auto_baud_dialog.h"

#include "com/core/tolcom.h"
#include "platform/text8.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tolcom {

namespace {
// Often enough for the detector's one-second status delay to show on time.
constexpr int kTickMs = 50;
}

// model_ keeps working with pump_, which the class declares first so that it is built before the
// model and outlives it.
AutoBaudDialog::AutoBaudDialog(Tolcom& terminal, platform::SerialPort& port, QWidget* parent)
    : QDialog(parent), model_(terminal, port, terminal.ClockSource(), pump_) {
    setObjectName("frmAutoBaud");
    setWindowTitle("Autobaud");
    setModal(true);
    auto* frame = new QGroupBox("Settings");
    auto* grid = new QGridLayout(frame);
    const std::vector<QStringList> rows = {{"9600", "4800", "2400", "1200", "600", "300", "110"},
                                           {"Even", "Odd", "None"},
                                           {"7", "8"},
                                           {"1", "2"}};
    for (size_t r = 0; r < rows.size(); ++r) {
        rows_.emplace_back();
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* b = new QRadioButton(rows[r][c]);
            // All buttons share one parent, so auto-exclusion would allow a single check across
            // the four rows. Mouse and focus are off because the rows only display.
            b->setAutoExclusive(false);
            b->setAttribute(Qt::WA_TransparentForMouseEvents);
            b->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(b, static_cast<int>(r), c);
            rows_.back().push_back(b);
        }
    }
    info_ = new QLabel;
    info_->setObjectName("Info");
    info_->setFrameShape(QFrame::Panel);
    info_->setFrameShadow(QFrame::Sunken);
    // The note can list every setting the port refused: it wraps, so the window keeps its
    // width and its buttons and options stay on the screen.
    info_->setWordWrap(true);
    text_ = new QPlainTextEdit;
    text_->setObjectName("Text1");
    text_->setReadOnly(true);
    auto* resample = new QPushButton("Resample");
    resample->setObjectName("cmdResample");
    auto* close = new QPushButton("Close");
    close->setObjectName("cmdClose");
    stop_ = new QPushButton("Stop");
    stop_->setObjectName("cmdStop");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(resample);
    buttons->addWidget(stop_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(info_);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    resize(460, 360);

    model_.detector.changed = [this] { Redraw(); };
    connect(resample, &QPushButton::clicked, this, [this] {
        model_.Resample();
        Redraw();
    });
    connect(stop_, &QPushButton::clicked, this, [this] {
        model_.StopStart();
        Redraw();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        model_.Close();
        byButton_ = true;
        accept();
    });
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, [this] {
        model_.Tick();
        // Text held back since the last draw goes out on this tick: an invalid timer makes Redraw
        // skip its wait.
        if (textDirty_) textDrawn_.invalidate();
        Redraw();
    });
}

// The callback captures this, so it is cleared before the members are destroyed.
AutoBaudDialog::~AutoBaudDialog() { model_.detector.changed = nullptr; }

void AutoBaudDialog::ShowModal() {
    byButton_ = false;
    model_.Showing();
    Redraw();
    timer_->start();
    exec();
    timer_->stop();
}

void AutoBaudDialog::reject() {
    // The "Close" handler has already closed the model, so it is told here only for the other ways
    // out.
    if (!byButton_) model_.TitleBarClose();
    QDialog::reject();
}

void AutoBaudDialog::Redraw() {
    info_->setText(platform::FromWindows1252(model_.detector.Info()));
    // The text grows by a character per event; setting all of it each time would make a
    // machine's burst take the square of its length. It is drawn at most once per tick.
    if (!textDrawn_.isValid() || textDrawn_.elapsed() >= kTickMs) {
        textDrawn_.start();
        textDirty_ = false;
        const QString text = platform::FromWindows1252(model_.detector.TermText());
        if (text_->toPlainText() != text) {
            text_->setPlainText(text);
            // Setting the text puts the cursor at the start; moving it to the end keeps the newest
            // characters in view.
            text_->moveCursor(QTextCursor::End);
        }
    } else {
        textDirty_ = true;
    }
    const term::AutoBaudChoice& c = model_.detector.Shown();
    // The order must match rows_. Choice {3, 0, 0, 1} checks 1200, Even, 7 and 2; an index outside
    // its row leaves that row unchecked.
    const int picked[] = {c.baud, c.parity, c.dataBits, c.stopBits};
    for (size_t r = 0; r < rows_.size(); ++r)
        for (size_t k = 0; k < rows_[r].size(); ++k) rows_[r][k]->setChecked(static_cast<int>(k) == picked[r]);
    stop_->setText(model_.detector.Port().PortOpen() ? "Stop" : "Start");
}

}  // namespace tolcom
