#include "post/ui/post_window.h"

#include "platform/file_lookup.h"
#include "platform/instance.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "post/post_processor.h"
#include "post/renumber.h"
#include "post/tolpost_session.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace post {

namespace {
using platform::FromWindows1252;
constexpr size_t kOutputBoxLimit = 24000;  // characters the output box keeps
constexpr size_t kOutputBoxCut = 3999;     // the oldest characters dropped when it is full
// An event pass costs microseconds even when there is nothing to do, and some steps of a run
// offer one for every record read: one in 20 ms keeps the window drawn and Cancel heard.
constexpr double kEventPassInterval = 0.02;
// Offered for every record, a look at the clock costs about what the record does: a run of
// bare offers looks at every 16th. The offers that follow a change of the box or the status
// line, which the run makes by its own clock, look at once.
constexpr int kOffersPerLook = 16;

// A panel of one line whose text may be longer than the window is wide (a path, a failed
// run's status): it shows what fits, elided, and the whole text in its tool tip. Sized to its
// text, a panel would widen the window past the screen and push the buttons off it.
class ElidingPanel : public QLabel {
public:
    ElidingPanel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }
    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect area = contentsRect().adjusted(margin(), 0, -margin(), 0);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), mode_, area.width()));
    }

private:
    Qt::TextElideMode mode_;
};

void SetPanelText(QLabel* panel, const QString& text) {
    panel->setText(text);
    panel->setToolTip(text);
}
}  // namespace

// The output box as the run fills it. Lines are kept here as they come, as the run's bytes,
// and reach the widget at FlushOutput, which the run calls by the clock: a widget update or a
// text conversion per line would cost more than the run itself. Windows-1252 gives a
// character for each byte, so the box's limits count the bytes as they would its characters.
// While a run goes on the widget holds only the newest lines, those in view: at full speed
// the box's whole text turns over between two updates, and laying out all of it each time
// would cost as much as the run. ShowWhole puts the whole text in once the run is over.
class PostWindow::WindowHost : public RunHost {
public:
    WindowHost(PostWindow& window, platform::UiHost& ui) : RunHost(ui), w_(window) {}
    void ProcessEvents() override {
        if (++offers_ < kOffersPerLook && !changed_) return;
        offers_ = 0;
        changed_ = false;
        const double now = RunClock().Seconds();
        if (passed_ && now - lastPass_ < kEventPassInterval) return;
        passed_ = true;
        lastPass_ = now;
        QApplication::processEvents();
    }
    void ShowLine(const std::string& line) override {
        if (text_.size() + line.size() >= kOutputBoxLimit) {
            text_.erase(0, std::min(text_.size(), kOutputBoxCut));
            cut_ = true;
        }
        if (!text_.empty()) text_ += '\n';
        text_ += line;
    }
    void FlushOutput() override {
        changed_ = true;
        QPlainTextEdit* term = w_.Term;
        if (whole_ && !cut_) {
            if (shownLength_ < text_.size()) {
                QTextCursor end(term->document());
                end.movePosition(QTextCursor::End);
                end.insertText(FromWindows1252(text_.substr(shownLength_)));
            }
        } else {
            const size_t from = NewestLinesFrom(LinesInView());
            whole_ = from == 0;
            newestFrom_ = from;
            // In place of the text it had: the box keeps its scroll bar as it was.
            QTextCursor all(term->document());
            all.select(QTextCursor::Document);
            all.insertText(FromWindows1252(text_.substr(from)));
        }
        cut_ = false;
        shownLength_ = text_.size();
        ShowNewest();
    }
    // The whole text in the widget, where only its newest lines were.
    void ShowWhole() {
        if (whole_) return;
        if (!cut_ && shownLength_ == text_.size()) {
            // The older lines go in above the newest, which the widget holds laid out.
            QTextCursor start(w_.Term->document());
            start.insertText(FromWindows1252(text_.substr(0, newestFrom_)));
        } else {
            w_.Term->setPlainText(FromWindows1252(text_));
        }
        whole_ = true;
        ShowNewest();
    }
    void ClearOutput() override {
        text_.clear();
        shownLength_ = 0;
        cut_ = false;
        whole_ = true;
        w_.Term->clear();
    }
    void SetStatus(const std::string& text) override {
        changed_ = true;
        SetPanelText(w_.Label1, FromWindows1252(text));
    }

private:
    // Enough lines to fill the box and scroll it: a line that wraps only takes more room.
    int LinesInView() const {
        const QPlainTextEdit* term = w_.Term;
        return term->viewport()->height() / std::max(1, term->fontMetrics().lineSpacing()) + 2;
    }
    // Where the newest `lines` lines of the text start.
    size_t NewestLinesFrom(int lines) const {
        size_t at = text_.size();
        while (lines-- > 0) {
            if (at == 0) return 0;
            at = text_.rfind('\n', at - 1);
            if (at == std::string::npos) return 0;
        }
        return at + 1;
    }
    // The newest lines stay in view, also after the oldest were dropped.
    void ShowNewest() {
        QPlainTextEdit* term = w_.Term;
        term->moveCursor(QTextCursor::End);
        term->verticalScrollBar()->setValue(term->verticalScrollBar()->maximum());
    }

    PostWindow& w_;
    std::string text_;        // what the box holds once flushed, in the run's bytes
    size_t shownLength_ = 0;  // how much of it the widget has been given
    bool cut_ = false;        // the oldest text was dropped since the last flush
    bool whole_ = true;       // the widget holds all of the text, not only its newest lines
    size_t newestFrom_ = 0;   // where the newest lines it holds start in the text
    bool passed_ = false;     // an event pass was made
    double lastPass_ = 0;     // when, by the run's clock
    int offers_ = kOffersPerLook - 1;  // passes offered since the clock was looked at
    bool changed_ = false;    // the box or the status line changed since
};

PostWindow::PostWindow(TolpostState& state, platform::QtUiHost& ui, platform::Launcher& launcher)
    : state_(state), ui_(ui), launcher_(launcher), host_(std::make_unique<WindowHost>(*this, ui)) {
    const auto& msg = state_.MessageTable;
    setWindowTitle("Post Processor v1.31");
    setObjectName("Form1");
    setAcceptDrops(true);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto button = [&](const char* name, int entry) {
        auto* b = new QPushButton(FromWindows1252(msg[entry]), central);
        b->setObjectName(name);
        return b;
    };
    auto* bar = new QHBoxLayout;
    Command7 = button("Command7", 105);
    Command8 = button("Command8", 111);
    Command6 = button("Command6", 104);
    Command3 = button("Command3", 101);
    Command2 = button("Command2", 100);
    Command1 = button("Command1", 99);
    for (auto* b : {Command7, Command8, Command6, Command3, Command2, Command1}) bar->addWidget(b);
    Command1->setVisible(false);
    layout->addLayout(bar);

    Panel3D1 = new QWidget(central);
    Panel3D1->setObjectName("Panel3D1");
    auto* grid = new QGridLayout(Panel3D1);
    Label2 = new ElidingPanel(Qt::ElideMiddle, Panel3D1);
    Label2->setObjectName("Label2");
    Label2->setFrameShape(QFrame::Panel);
    Label2->installEventFilter(this);
    Label3 = new ElidingPanel(Qt::ElideMiddle, Panel3D1);
    Label3->setObjectName("Label3");
    Label3->setFrameShape(QFrame::Panel);
    Command5 = new QPushButton(FromWindows1252(msg[TolpostText::Processor]), Panel3D1);
    Command5->setObjectName("Command5");
    Command4 = new QPushButton(FromWindows1252(msg[TolpostText::ToolPath]), Panel3D1);
    Command4->setObjectName("Command4");
    chkToolOut = new QCheckBox(FromWindows1252(msg[TolpostText::OutputToolingData]), Panel3D1);
    chkToolOut->setObjectName("chkToolOut");
    Check1 = new QCheckBox("Debug Info", Panel3D1);
    Check1->setObjectName("Check1");
    Check3 = new QCheckBox("Modify Post", Panel3D1);
    Check3->setObjectName("Check3");
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(Command5, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(Command4, 1, 1);
    auto* ticks = new QHBoxLayout;
    ticks->addWidget(chkToolOut);
    ticks->addWidget(Check1);
    ticks->addWidget(Check3);
    grid->addLayout(ticks, 2, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    layout->addWidget(Panel3D1);

    auto* statusRow = new QHBoxLayout;
    Label1 = new ElidingPanel(Qt::ElideRight, central);
    Label1->setObjectName("Label1");
    Label1->setFrameShape(QFrame::Panel);
    Check2 = new QCheckBox("Bytes", central);
    Check2->setObjectName("Check2");
    statusRow->addWidget(Label1, 1);
    statusRow->addWidget(Check2);
    layout->addLayout(statusRow);

    Term = new QPlainTextEdit(central);
    Term->setObjectName("Term");
    Term->setReadOnly(true);
    Term->setUndoRedoEnabled(false);  // a record of the replaced text would only grow
    Term->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Term->setAcceptDrops(false);
    layout->addWidget(Term, 1);
    setCentralWidget(central);
    resize(640, 480);

    connect(Command2, &QPushButton::clicked, this, &PostWindow::OnStart);
    connect(Command1, &QPushButton::clicked, this, [this] { state_.CancelRequest = 1; });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });
    connect(Command6, &QPushButton::clicked, this, &PostWindow::OnEdit);
    connect(Command8, &QPushButton::clicked, this, &PostWindow::OnComms);
    connect(Command7, &QPushButton::clicked, this, &PostWindow::OnRenumber);
    connect(Command4, &QPushButton::clicked, this, [this] {
        Panel3D1->setEnabled(false);
        SelectToolpath(state_, *host_, false);
        Panel3D1->setEnabled(true);
        Refresh();
    });
    connect(Command5, &QPushButton::clicked, this, [this] {
        Panel3D1->setEnabled(false);
        SelectPost(state_, *host_, false);
        Panel3D1->setEnabled(true);
        Refresh();
    });
    ui_.SetParent(this);
}

PostWindow::~PostWindow() = default;

RunHost& PostWindow::Host() { return *host_; }

void PostWindow::Refresh() {
    SetPanelText(Label2, platform::FromLocalPath(state_.PostProcessorUsed));
    SetPanelText(Label3, platform::FromLocalPath(state_.ToolFileUsed));
    const std::string bytes = state_.Ini.ReadIni("PostProcessor", "Bytes");
    Check2->setVisible(!bytes.empty() && platform::Val(bytes) != 0);
    Term->setVisible(state_.AllowDisplay != 0);
    // Without the output box the window is its bars and nothing below them.
    if (state_.AllowDisplay == 0) {
        // The box was hidden just now: the layouts must forget it before they are measured.
        centralWidget()->layout()->activate();
        layout()->invalidate();
        layout()->activate();
        resize(width(), minimumSizeHint().height());
    }
    Command2->setEnabled(StartAllowed(state_));
}

void PostWindow::SetRunning(bool running) {
    running_ = running;
    Command1->setVisible(running);
    Command2->setVisible(!running);
    Command3->setEnabled(!running);
}

void PostWindow::OnStart() {
    if (running_) return;
    state_.ToolingOnly = chkToolOut->isChecked();
    state_.CountBytes = Check2->isVisible() && Check2->isChecked();
    state_.DebugInfo = Check1->isChecked();
    SetRunning(true);
    RunOutcome outcome = StartRun(state_, *host_);
    host_->ShowWhole();
    SetPanelText(Label1, FromWindows1252(StatusAfterRun(state_)));
    SetRunning(false);
    Refresh();
    if (outcome.exitProgram) {
        QApplication::quit();
        return;
    }
    if (state_.OutputByteCount > 0) Term->setFocus();
    else Command2->setFocus();
}

void PostWindow::OnEdit() {
    QString editor = platform::Launcher::ProgramPath(FromWindows1252(state_.EditorPath));
    if (editor.isEmpty()) {
        ui_.MessageBox(state_.MessageTable[TolpostText::EditorNotFound] + "\r\n" +
                           state_.MessageTable[TolpostText::CheckTheINIFile],
                       "", platform::MsgButtons::Ok, platform::MsgIcon::None);
        return;
    }
    if (Check3->isChecked()) {
        launcher_.Start(editor, {platform::FromLocalPath(ProgramPath(state_, state_.PostProcessorUsed) + "/C")});
        state_.Post.PostReloadNeeded = true;
    } else {
        if (state_.LastOutputPath.empty()) state_.LastOutputPath = state_.ToolFileUsed;
        const EditChoice choice = EditTarget(state_);
        if (!choice.path.empty()) launcher_.Start(editor, {platform::FromLocalPath(choice.path)});
        if (!choice.note.empty()) {
            SetPanelText(Label1, FromWindows1252(choice.note));
            Refresh();
            return;  // the output box keeps what the run said
        }
    }
    host_->ClearOutput();
    Refresh();
}

void PostWindow::OnComms() {
    const std::string warning = CommsWarning(state_);
    if (!warning.empty()) {
        auto answer = ui_.MessageBox(warning, state_.MessageTable[TolpostText::Warning], platform::MsgButtons::YesNo,
                                     platform::MsgIcon::Exclamation);
        if (answer != platform::MsgAnswer::Yes) return;
    }
    if (platform::Instance::Send("Tolterm", platform::RaiseMessage)) return;
    QString terminal = platform::Launcher::ProgramPath("Tolterm.EXE");
    QStringList args;
    if (!state_.OutputPath.empty()) args << platform::FromLocalPath(state_.OutputPath);
    if (!terminal.isEmpty() && launcher_.Start(terminal, args) != 0) return;
    ui_.MessageBox(
        "[" + platform::PathInText(state_.ProgramFolder) + "Tolterm.EXE" + state_.MessageTable[TolpostText::NotFound],
        "", platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void PostWindow::OnRenumber() {
    const auto& msg = state_.MessageTable;
    // The programs the post writes, named as its runs name them; a post without an extension
    // writes "M" files. All Files for a program from elsewhere.
    std::string ext = WrittenExtension(state_);
    if (ext.empty()) ext = "M*";
    platform::FileChoice choice;
    choice.title = msg[TolpostText::RenumberFile];
    choice.filter = msg[TolpostText::Renumber96] + " *." + ext + "|*." + ext + "|" + msg[TolpostText::AllFiles] + " *.*|*.*";
    choice.defaultName = state_.LastOutputPath;
    choice.folder = RenumberFolder();
    auto chosen = ui_.ChooseOpenFile(choice);
    if (!chosen || chosen->empty()) return;
    if (!platform::FileExists(*chosen)) {
        ui_.MessageBox(msg[TolpostText::File] + *chosen + msg[TolpostText::NotFound], "", platform::MsgButtons::Ok,
                       platform::MsgIcon::None);
        return;
    }
    renumberSource_ = *chosen;
    if (!Form2) {
        Form2 = new QDialog(this);
        Form2->setObjectName("Form2");
        Form2->setWindowTitle("Renumber");
        auto* g = new QGridLayout(Form2);
        auto spin = [&](int entry, int row, int value, int max) {
            g->addWidget(new QLabel(FromWindows1252(msg[entry]), Form2), row, 0);
            auto* s = new QSpinBox(Form2);
            s->setRange(0, max);
            s->setValue(value);
            g->addWidget(s, row, 1);
            return s;
        };
        Text1 = spin(107, 0, 1, 32767);
        Text1->setObjectName("Text1");
        Text2 = spin(108, 1, 1, 32767);
        Text2->setObjectName("Text2");
        Text3 = spin(109, 2, 0, 9);
        Text3->setObjectName("Text3");
        RenumberSkipSlash = new QCheckBox(FromWindows1252(msg[TolpostText::DoNotRenumberSlashLines]), Form2);
        RenumberSkipSlash->setObjectName("Check1");
        g->addWidget(RenumberSkipSlash, 3, 0, 1, 2);
        auto* accept = new QPushButton(FromWindows1252(msg[TolpostText::Accept]), Form2);
        accept->setObjectName("Command1");
        auto* cancel = new QPushButton(FromWindows1252(msg[TolpostText::Cancel]), Form2);
        cancel->setObjectName("Command2");
        g->addWidget(accept, 4, 0);
        g->addWidget(cancel, 4, 1);
        connect(accept, &QPushButton::clicked, this, &PostWindow::OnAcceptRenumber);
        connect(cancel, &QPushButton::clicked, Form2, &QDialog::reject);
        // Start comes back when the dialog goes without a renumbering; after one, the end of
        // the renumbering brings it back.
        connect(Form2, &QDialog::rejected, Command2, &QWidget::show);
    }
    Command2->hide();
    Form2->show();
}

std::string PostWindow::RenumberFolder() const {
    // Where the last program went, else where this post writes, else beside the toolpath.
    auto folderOf = [this](const std::string& path) {
        const std::string p = ProgramPath(state_, path);
        const size_t slash = p.find_last_of("/\\");
        return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    };
    if (std::string f = folderOf(state_.LastOutputPath); !f.empty()) return f;
    if (!state_.Post.PostOutputFolder.empty()) return platform::WithTrailingSeparator(ProgramPath(state_, state_.Post.PostOutputFolder));
    if (std::string f = folderOf(state_.ToolFileUsed); !f.empty()) return f;
    return ToolpathFolder(state_);
}

void PostWindow::OnAcceptRenumber() {
    Form2->hide();
    RenumberSettings settings{Text1->value(), Text2->value(), Text3->value(), RenumberSkipSlash->isChecked()};
    SetRunning(true);
    RenumberNcFile(state_, renumberSource_, settings, *host_);
    host_->ShowWhole();
    SetRunning(false);
}

void PostWindow::HandleInstanceMessage(const QString& message) {
    if (message == platform::CloseMessage) {
        close();
        return;
    }
    if (message.startsWith(platform::RaiseMessage)) {
        QString rest = message.mid(platform::RaiseMessage.size());
        if (rest.startsWith('|')) rest = rest.mid(1);
        if (!rest.isEmpty()) DropMe(rest);
        showNormal();
        raise();
        activateWindow();
    }
}

void PostWindow::DropMe(const QString& path) {
    TakeFileArgument(state_, *host_, platform::ToLocalPath(path));
    Refresh();
}

void PostWindow::ShowPostInformation() {
    ui_.MessageBox(state_.Post.PostDescription, "Post Information", platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

void PostWindow::ChooseOutputFolder() {
    auto folder = ui_.ChooseFolder("Set Output Directory", state_.Post.PostOutputFolder);
    if (!folder || folder->empty()) return;
    state_.Post.PostOutputFolder = *folder;
    std::string label = state_.PostProcessorUsed;
    size_t slash = label.find_last_of("/\\");
    suite::CheckIniWrite(state_.Ini.WriteIni("PostProcessor", slash == std::string::npos ? label : label.substr(slash + 1), *folder),
                         state_.Ini, ui_);
}

bool PostWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label2) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            ShowPostInformation();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            ChooseOutputFolder();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void PostWindow::closeEvent(QCloseEvent* event) {
    if (running_) {
        // Closing during a run only asks the run to stop; it asks the user itself.
        state_.CancelRequest = 10;
        event->ignore();
        return;
    }
    event->accept();
}

void PostWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void PostWindow::dropEvent(QDropEvent* event) {
    const auto urls = event->mimeData()->urls();
    if (urls.isEmpty()) return;
    DropMe(urls.first().toLocalFile());
    event->acceptProposedAction();
}

}  // namespace post
