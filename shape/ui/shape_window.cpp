#include "shape/ui/shape_window.h"

#include "platform/file_lookup.h"
#include "platform/instance.h"
#include "platform/text8.h"
#include "shape/shape_messages.h"
#include "shape/shape_startup.h"
#include "shape/shape_text.h"
#include "shape/ui/input_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace shape {

namespace {

int Px(int twips) { return twips / 15; }
using platform::FromWindows1252;

QPushButton* Button(QWidget* parent, const char* name, int x, int y, int w, int h) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setGeometry(Px(x), Px(y), Px(w), Px(h));
    b->hide();
    return b;
}

QLabel* Label(QWidget* parent, const char* name, int x, int y) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->move(Px(x), Px(y));
    return l;
}

}  // namespace

ShapeWindow::ShapeWindow(ShapeState& state, platform::UiHost& ui, HandOverChannel& channel, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      state_(state),
      ui_(ui),
      channel_(channel),
      interpreter_(state, *this, ui) {
    setObjectName("Form1");
    setWindowTitle("Macro v3.09");
    setFixedSize(Px(6330), Px(2490));
    command2_ = Button(this, "Command2", 150, 120, 1335, 405);
    command3_ = Button(this, "Command3", 1710, 120, 1335, 405);
    command4_ = Button(this, "Command4", 3300, 120, 1335, 405);
    command5_ = Button(this, "Command5", 4830, 120, 1335, 405);
    command1_ = Button(this, "Command1", 1710, 1110, 975, 495);
    list1_ = new QListWidget(this);
    list1_->setObjectName("List1");
    list1_->setSortingEnabled(true);
    list1_->setGeometry(Px(150), Px(720), Px(1335), Px(1620));
    list1_->hide();
    label4_ = Label(this, "Label4", 1710, 750);
    label2_ = Label(this, "Label2", 1710, 1770);
    label1_ = Label(this, "Label1", 1710, 2100);
    timer1_ = new QTimer(this);
    timer1_->setObjectName("Timer1");
    timer1_->setInterval(5000);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, [this] { ShowProgressWindow(); });

    command2_->setText(FromWindows1252(M(msg::Macro)));
    command3_->setText(FromWindows1252(M(msg::LoadGeo)));
    command4_->setText(FromWindows1252(M(msg::LoadDoc)));
    command5_->setText(FromWindows1252(M(msg::Exit)));
    for (QPushButton* b : {command2_, command3_, command4_, command5_}) b->show();

    connect(command2_, &QPushButton::clicked, this, &ShapeWindow::FillList);
    connect(command1_, &QPushButton::clicked, this, &ShapeWindow::RunSelected);
    connect(command3_, &QPushButton::clicked, this, [this] { LoadFile(true); });
    connect(command4_, &QPushButton::clicked, this, [this] { LoadFile(false); });
    connect(command5_, &QPushButton::clicked, this, [this] { close(); });
    // The highlighted macro is the one Run runs, however it came to be highlighted: a click,
    // the arrow keys, Home or End. With none highlighted (Ctrl and a click take it away)
    // there is nothing to run. A click on the one already highlighted selects it again, so
    // that Run shows once more after a run.
    connect(list1_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> picked = list1_->selectedItems();
        if (!picked.isEmpty()) {
            SelectMacro(picked.first()->text());
        } else if (list1_->isVisible()) {
            command1_->hide();
            label4_->setText(FromWindows1252(M(msg::SelectMacro)));
            label4_->adjustSize();
        }
    });
    connect(list1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item->isSelected()) SelectMacro(item->text());
    });
    connect(list1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        SelectMacro(item->text());
        RunSelected();
    });
    // Key preview: the interpreter reads the last key to let Esc stop a loop.
    qApp->installEventFilter(this);
}

ShapeWindow::~ShapeWindow() { qApp->removeEventFilter(this); }

bool ShapeWindow::eventFilter(QObject* watched, QEvent* event) {
    // Keys of this window only: an Esc that cancels an input box or the prompt window must
    // not stay behind as the key that stops the next run's loop.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) state_.LastKey = 27;
        else if (!key->text().isEmpty()) state_.LastKey = key->text().at(0).unicode() & 0xFF;
    }
    return QWidget::eventFilter(watched, event);
}

void ShapeWindow::closeEvent(QCloseEvent* event) {
    // A macro running under this window stops at its next look at the window, and the
    // program ends with its window (a tool window does not end it by itself).
    state_.StopRequested = true;
    QWidget::closeEvent(event);
    if (endProgram) endProgram();
}

void ShapeWindow::Start(const std::string& commandText, bool runAtOnce) {
    commandText_ = commandText;
    if (runAtOnce) {
        RunSelected();
        return;
    }
    FillList();
}

void ShapeWindow::FillList() {
    command1_->hide();
    label4_->clear();
    list1_->clear();
    bool found = false;
    // The macros are files: their names are the file system's, in its own letters.
    for (const std::string& name : ListMacros(state_.ProgramFolder, found)) list1_->addItem(platform::FromLocalPath(name));
    if (found) {
        list1_->show();
        label4_->setText(FromWindows1252(M(msg::SelectMacro)));
        label4_->adjustSize();
        YieldEvents();
        command1_->setText(FromWindows1252(M(msg::Run)));
        listPrefix_ = M(msg::MacroFile);
        listExtension_ = ".SHP";
    } else {
        label4_->setText(FromWindows1252(M(msg::NoMacroFiles)));
        label4_->adjustSize();
        YieldEvents();
    }
}

void ShapeWindow::SelectMacro(const QString& name) {
    const std::string n = platform::ToLocalPath(name);
    label4_->setText(FromWindows1252(listPrefix_) + name + FromWindows1252(M(msg::Selected)));
    label4_->adjustSize();
    command1_->show();
    commandText_ = n + listExtension_;
}

InputWindow& ShapeWindow::Prompts() {
    if (!input_) input_ = std::make_unique<InputWindow>(state_, this);
    return *input_;
}

void ShapeWindow::RunSelected() {
    command1_->hide();
    if (state_.CommandLineMacro.empty()) {
        std::string bytes;
        const std::string path = platform::ResolvePath(state_.ProgramFolder + commandText_);
        if (!commandText_.empty() && platform::FileExists(path) && platform::ReadFileBytes(path, bytes)) {
            ScanPrompts(state_, bytes);
            if (state_.InputCount > 0 && !Prompts().Ask()) return;
        }
    }
    ShapeState start = state_;
    Finish(interpreter_.RunCommand("LOAD " + commandText_), std::move(start));
}

void ShapeWindow::LoadFile(bool geometry) {
    platform::FileChoice choice;
    choice.title = geometry ? M(msg::LoadGeoFile) : M(msg::LoadDocFile);
    choice.filter = geometry ? M(msg::GeoFiles) + " *.GEO|*.GEO|TLM Files *.TLM|*.TLM"
                             : M(msg::DocFiles) + " *.DOC|*.DOC|All Files *.*|*.*";
    const bool runVisible = command1_->isVisible();
    command1_->hide();
    label4_->hide();
    const auto chosen = ui_.ChooseOpenFile(choice);
    if (chosen) {
        commandText_ = Upper(*chosen);
        ShapeState start = state_;
        const RunEnd end = interpreter_.RunCommand("LOAD " + commandText_);
        if (end != RunEnd::Returned && Finish(end, std::move(start))) return;
    }
    command1_->setVisible(runVisible);
    label4_->show();
}

bool ShapeWindow::Finish(RunEnd end, ShapeState start) {
    if (end == RunEnd::Returned) return false;
    if (end == RunEnd::Cancelled) {
        // Run stays at hand for the same macro with the values the prompt window kept.
        command1_->setVisible(!commandText_.empty());
        return false;
    }
    const HandOverResult handed = end == RunEnd::HandOver ? HandOverShape(state_, channel_, ui_) : HandOverResult::Delivered;
    if (handed == HandOverResult::NotWritten || handed == HandOverResult::BeyondLimit) {
        // The program stays, so that the user can make room or correct a value and run the
        // macro again; the shape of this run is taken back, or the next run would hand it
        // over twice.
        ReturnToRunStart(state_, std::move(start));
        command1_->setVisible(!commandText_.empty());
        return false;
    }
    close();
    return true;
}

void ShapeWindow::SetLabel1(const std::string& text) {
    label1_->setText(FromWindows1252(text));
    label1_->adjustSize();
}

void ShapeWindow::SetLabel2(const std::string& text) {
    label2_->setText(FromWindows1252(text));
    label2_->adjustSize();
}

void ShapeWindow::SetProgress(const std::string& text) {
    if (progressPanel_) progressPanel_->setText(FromWindows1252(text));
}

void ShapeWindow::StartProgressTimer() { timer1_->start(); }

void ShapeWindow::ShowProgressWindow() {
    if (!frmLabel_) {
        frmLabel_ = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
        frmLabel_->setObjectName("frmLabel");
        frmLabel_->setWindowTitle("Progress");
        frmLabel_->setFixedSize(Px(4065), Px(345));
        frmLabel_->move(Px(90), Px(660));
        progressPanel_ = new QLabel(frmLabel_.get());
        progressPanel_->setObjectName("Label");
        progressPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        progressPanel_->setGeometry(0, 0, Px(4065), Px(345));
    }
    if (!frmLabel_->isVisible()) frmLabel_->show();
}

void ShapeWindow::YieldEvents() { QCoreApplication::processEvents(); }

void InstanceChannel::Settle() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
}

bool InstanceChannel::Send(const std::string& program, const std::string& text) {
    return platform::Instance::Send(FromWindows1252(program), FromWindows1252(text));
}

}  // namespace shape
