/*
 * Drags parts with the mouse, to move, copy, turn or nest them with an allowance.
 * MoveByMouseWindow holds the drag's state and the entry points, and the palette forwards its
 * controls to it. RunMouse gathers the parts and shows the palette. Nest goes through draw::Nest,
 * whose host can chain the groups and call RunMouse back. The session's NestKerf tells the two
 * apart: nonzero is a nesting drag, zero a plain one.
 */
#include "draw/window/ui/move_palette.h"

#include "draw/geometry/canvas/renderer.h"
#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/toldraw_messages.h"
#include "draw/geometry/transform.h"
#include "draw/window/nesting.h"
#include "draw/window/ui/canvas_widget.h"
#include "draw/window/ui/toldraw_window.h"
#include "draw/window/ui/twips.h"
#include "draw/window/ui/value_dialog.h"
#include "draw/window/ui/value_dialogs_window.h"
#include "draw/window/values/value_frame.h"
#include "platform/app_store.h"
#include "platform/file_lookup.h"
#include "platform/fnlib.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace draw {

using platform::FromWindows1252;

namespace {

constexpr const char* PaletteSection = "frmMove";
constexpr const char* NestSection = "Nest";
constexpr int PaletteWidthTwips = 1270;
// The palette hands the keyboard back to the drawing this long after it took the focus.
constexpr int FocusBackMilliseconds = 100;


// The drawing again without the ghost.
void Repaint(ToldrawWindow& w) {
    RedrawAll(w.TheRenderer());
    DrawAxesGrid(w.TheRenderer());
}

// A typed value, or nothing while the text is not (yet) a valid expression: the fields act
// as they are typed, so a half-typed entry is passed over without a message. A value beyond
// the coordinate limit is no value either; beyond tells the caller which it was.
std::optional<double> Typed(ToldrawWindow& w, const std::string& text, bool* beyond = nullptr) {
    int16_t status = 0;
    std::string copy = text;
    const double value = fnlib::KFRVAL(copy, w.ValueDialogsOf().Values().Entries, status);
    // A positive status drops the text without touching beyond, so the caller can tell a
    // half-typed entry from a number that is too large.
    if (status > 0) return std::nullopt;
    // The finite test has to stand beside the limit: a NaN compares false with ValueLimit and
    // would pass. A value equal to the limit is accepted. beyond is set here but not cleared, so
    // the caller starts it at false.
    if (!std::isfinite(value) || std::fabs(value) > ValueLimit) {
        if (beyond != nullptr) *beyond = true;
        return std::nullopt;
    }
    return value;
}

}  // namespace

// The floating palette. Its controls act on the drag through mover_. The main window is its Qt
// parent, but MoveByMouseWindow owns it through palette_ and hides it between drags instead of
// destroying it.
class MovePalette : public QDialog {
public:
    MovePalette(ToldrawWindow& w, MoveByMouseWindow& mover) : QDialog(&w), w_(w), mover_(mover) {
        setObjectName(PaletteSection);
        setWindowTitle("Mouse");
        setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        setModal(false);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(3, 3, 3, 3);
        auto* modes = new QButtonGroup(this);
        copy_ = AddOption(column, modes, "optCopy", "C");
        move_ = AddOption(column, modes, "optMove", "M");
        for (QRadioButton* b : {copy_, move_}) {
            connect(b, &QRadioButton::clicked, this, [this] {
                if (loading_) return;
                const bool wantCopy = copy_->isChecked();
                // A click on the option already in force is dropped: with CopyMode set and C
                // clicked, both sides are true.
                if ((w_.TheDrawing().CopyMode != 0) == wantCopy) return;
                ToggleCopyMove(w_.Session(), &mover_.State().Preview);
            });
        }
        auto* turns = new QHBoxLayout;
        ccw_ = new QPushButton(QString::fromUtf8("\u21ba"), this);
        ccw_->setObjectName("btnMoveCCW");
        cw_ = new QPushButton(QString::fromUtf8("\u21bb"), this);
        cw_->setObjectName("btnMoveCW");
        connect(ccw_, &QPushButton::clicked, this, [this] { mover_.Rotate(1); });
        connect(cw_, &QPushButton::clicked, this, [this] { mover_.Rotate(-1); });
        turns->addWidget(ccw_);
        turns->addWidget(cw_);
        column->addLayout(turns);
        angleLabel_ = new QLabel("Angle", this);
        angleLabel_->setObjectName("Label1");
        column->addWidget(angleLabel_);
        angle_ = new QLineEdit(this);
        angle_->setObjectName("txtAngle");
        // textEdited reports typing but not setText, so filling the field in Load does not write
        // the angle back to the store.
        connect(angle_, &QLineEdit::textEdited, this, [this](const QString& t) { mover_.SetAngle(platform::ToWindows1252(t)); });
        column->addWidget(angle_);

        nest_ = new QWidget(this);
        auto* nest = new QVBoxLayout(nest_);
        nest->setContentsMargins(0, 0, 0, 0);
        auto* corners = new QGridLayout;
        corners_ = new QButtonGroup(this);
        // Where each datum button sits: the corners of a square around the centre.
        const int places[5][2] = {{2, 0}, {0, 0}, {0, 2}, {2, 2}, {1, 1}};
        // The button ids are the numbers cast to NestCorner, so this order must match that enum.
        // Each pair in places is row and column: id 0 goes to {2, 0}, the lower left, and id 4 to
        // {1, 1}, the centre.
        for (int i = 0; i < 5; ++i) {
            auto* b = new QRadioButton(nest_);
            b->setObjectName(QStringLiteral("optCorner_%1").arg(i));
            corners_->addButton(b, i);
            corners->addWidget(b, places[i][0], places[i][1]);
        }
        connect(corners_, &QButtonGroup::idClicked, this, [this](int id) {
            if (id == corner_) return;
            corner_ = id;
            mover_.ChooseCorner(static_cast<NestCorner>(id));
        });
        nest->addLayout(corners);
        offset_ = new QLineEdit(nest_);
        offset_->setObjectName("txtOffset");
        nest->addWidget(offset_);
        setOffset_ = new QPushButton("Set", nest_);
        setOffset_->setObjectName("cmdOffset");
        connect(setOffset_, &QPushButton::clicked, this, [this] { mover_.SetAllowance(platform::ToWindows1252(offset_->text())); });
        nest->addWidget(setOffset_);
        column->addWidget(nest_);

        focusBack_.setSingleShot(true);
        focusBack_.setInterval(FocusBackMilliseconds);
        focusBack_.setObjectName("Timer1Move");
        connect(&focusBack_, &QTimer::timeout, this, [this] {
            SavePlace();
            w_.DrawWindow()->setFocus();
            QApplication::processEvents();
        });
        Load();
    }

    // Shown for a drag: with an allowance the datum and allowance controls too.
    void ShowFor(double nestKerf) {
        const bool nesting = nestKerf != 0;
        nest_->setVisible(nesting);
        if (nesting) offset_->setText(FromWindows1252(FormatEntry(nestKerf)));
        const int height = TwipsToPixels(nesting ? NestPaletteTwips : MovePaletteTwips, this);
        setMinimumSize(TwipsToPixels(PaletteWidthTwips, this), height);
        adjustSize();
        // The palette takes the larger of its design size and what its contents ask for, so it can
        // shrink again when a plain drag follows a nesting one.
        resize(minimumSizeHint().expandedTo(QSize(TwipsToPixels(PaletteWidthTwips, this), height)));
        loading_ = true;
        (w_.TheDrawing().CopyMode != 0 ? copy_ : move_)->setChecked(true);
        loading_ = false;
        show();
        raise();
        focusBack_.start();
    }
    // A new nesting run starts from the lower left corner.
    void ResetCorner() {
        // setChecked does not raise idClicked, so no nesting starts here, and corner_ has to be
        // set by hand to agree with the button.
        corner_ = 0;
        corners_->button(0)->setChecked(true);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        focusBack_.start();
        QDialog::focusInEvent(e);
    }
    void hideEvent(QHideEvent* e) override {
        SavePlace();
        QDialog::hideEvent(e);
    }
    void closeEvent(QCloseEvent* e) override {
        // Closed by its frame: the drag ends without placing anything.
        mover_.ClosePalette();
        // By now ClosePalette has hidden the palette, so QDialog::closeEvent accepts the event. On
        // a visible dialog it would call reject(), which is routed back to close().
        QDialog::closeEvent(e);
    }
    // Esc arrives here and would by default just hide the palette, leaving the drag running. Going
    // through close() brings it to closeEvent, which ends the drag.
    void reject() override { close(); }

private:
    QRadioButton* AddOption(QVBoxLayout* column, QButtonGroup* group, const char* name, const char* text) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(name);
        group->addButton(b);
        column->addWidget(b);
        return b;
    }

    // Sets texts, place and starting values once, when the palette is made. The stored rotation
    // step goes into the mover's Preview, so the first drag depends on the palette having been
    // built before it starts.
    void Load() {
        loading_ = true;
        // Without a language file the palette keeps its own tips.
        const bool language = w_.Session().LanguageLoaded;
        auto tip = [language](QWidget* c, const char* design, int message) {
            c->setToolTip(language ? FromWindows1252(Msg(message)) : QString(design));
        };
        if (language) setWindowTitle(FromWindows1252(Msg(ToldrawText::Mouse)));
        tip(copy_, "Copy", 337);
        tip(move_, "Move", 624);
        tip(cw_, "Rotate CW", 1139);
        tip(ccw_, "Rotate CCW", 845);
        tip(angle_, "Rotation Angle", 848);
        for (QAbstractButton* b : corners_->buttons()) tip(b, "Select Datum", 869);
        if (language) angleLabel_->setText(FromWindows1252(Msg(ToldrawText::Angle)));
        tip(offset_, "Offset Distance", 1108);
        tip(setOffset_, "Set Offset", 1109);
        platform::AppStore& store = w_.Store();
        adjustSize();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        // PlaceDialog gets the height of the nesting layout rather than the present one. Its
        // result counts from the corner of the available area, whose origin is added below.
        const DialogPlace p = PlaceDialog(store.Read(PaletteSection, "Top"), store.Read(PaletteSection, "Left"),
                                          TwipsPerPixel(this), area.width(), area.height(), width(),
                                          TwipsToPixels(NestPaletteTwips, this));
        move(area.x() + p.Left, area.y() + p.Top);
        const std::string stored = store.Read(NestSection, "Angle");
        // An entry that does not evaluate, or is zero, leaves the step Preview already has; the
        // field then shows whichever step is in force.
        if (const std::optional<double> a = Typed(w_, stored); a && *a != 0) mover_.State().Preview.RotationStep = *a;
        angle_->setText(FromWindows1252(FormatEntry(mover_.State().Preview.RotationStep)));
        ResetCorner();
        (w_.TheDrawing().CopyMode != 0 ? copy_ : move_)->setChecked(true);
        loading_ = false;
    }

    // Stores the position in twips, not pixels, so it does not depend on the screen's resolution:
    // at 15 twips a pixel, y() = 200 is stored as 3000. Nothing is written while the palette is
    // hidden.
    void SavePlace() {
        if (!isVisible()) return;
        platform::AppStore& store = w_.Store();
        store.Write(PaletteSection, "Top", platform::NumberForm(static_cast<float>(y() * TwipsPerPixel(this)), 7));
        store.Write(PaletteSection, "Left", platform::NumberForm(static_cast<float>(x() * TwipsPerPixel(this)), 7));
    }

    ToldrawWindow& w_;
    MoveByMouseWindow& mover_;
    QRadioButton *copy_ = nullptr, *move_ = nullptr;
    QPushButton *cw_ = nullptr, *ccw_ = nullptr, *setOffset_ = nullptr;
    QLabel* angleLabel_ = nullptr;
    QLineEdit *angle_ = nullptr, *offset_ = nullptr;
    QWidget* nest_ = nullptr;
    QButtonGroup* corners_ = nullptr;
    int corner_ = 0;
    bool loading_ = false;
    QTimer focusBack_;
};

namespace {

// What Nest asks of the window.
class PaletteNestHost : public NestHost {
public:
    PaletteNestHost(ToldrawWindow& w, draw::MoveByMouse& m, bool datumFixed, std::function<void()> moveByMouse)
        : w_(w), m_(m), datumFixed_(datumFixed), moveByMouse_(std::move(moveByMouse)) {}
    std::optional<std::string> AskAllowance(const std::string& caption, const std::string& label,
                                            const std::string& text) override {
        // The single-value prompt in its allowance state; its Cancel sets the abort flag. Esc
        // and the close box only hide it, but they back out of Nest just as well: going on
        // would turn every chain back into a group for a drag the user never asked for.
        Drawing& d = w_.TheDrawing();
        w_.ValueDialogsOf().Open({ValueRequest::Dialog::Single, NestAllowanceInput, caption, {label}, text});
        auto* prompt = w_.findChild<ValueDialog*>("frmSingle");
        if (d.Command.AbortFlag != 0 || prompt == nullptr || !prompt->ClosedByOk()) return std::nullopt;
        return prompt->Text(1);
    }
    bool ChainFilesExist() override { return !platform::ListFiles(w_.Chains().WorkFolder, "*.CB$").empty(); }
    void DeleteChainFiles() override { draw::DeleteChainFiles(w_.TheDrawing(), w_.Chains()); }
    void GroupToChain(double kerf) override {
        // The extents are replaced on each run, the datum only if the run set one. The comma below
        // makes both datum assignments one statement, so both depend on the if.
        const GroupToChainResult r = w_.RunGroupToChain(kerf, datumFixed_);
        m_.NestExtents = r.RunExtents;
        if (r.NestDatumSet) m_.NestDatumX = r.NestDatumX, m_.NestDatumY = r.NestDatumY;
    }
    void MoveByMouse() override { moveByMouse_(); }

private:
    ToldrawWindow& w_;
    draw::MoveByMouse& m_;
    bool datumFixed_;
    std::function<void()> moveByMouse_;
};

}  // namespace

MoveByMouseWindow::MoveByMouseWindow(ToldrawWindow& w) : QObject(&w), w_(w) {}
// Defined here, where MovePalette is a complete type, because the unique_ptr in the header has to
// delete it.
MoveByMouseWindow::~MoveByMouseWindow() = default;

MovePalette& MoveByMouseWindow::Palette() {
    if (!palette_) palette_ = std::make_unique<MovePalette>(w_, *this);
    return *palette_;
}

void MoveByMouseWindow::RunMouse() {
    if (w_.TheRenderer().BusyFlag == -1) return;
    CommandSession& s = w_.Session();
    // Fetched before StartMoveByMouse: the first call builds the palette, and that loads the
    // stored rotation step into m_.
    MovePalette& palette = Palette();
    // By Mouse again while a drag runs: the old ghost goes and everything is gathered anew.
    if (s.DragActive != 0) {
        StopDrag(s);
        Repaint(w_);
    }
    const bool started = StartMoveByMouse(s, m_, w_.State().Settings.MaximumElements);
    w_.UpdateGeometryMenus();
    // NestKerf picks the layout. If nothing could be started, a palette left over from the
    // previous drag is put away.
    if (started) palette.ShowFor(s.NestKerf);
    else if (palette.isVisible()) palette.hide();
    w_.DrawWindow()->update();
}

void MoveByMouseWindow::RunNest() {
    if (w_.TheRenderer().BusyFlag == -1) return;
    Palette().ResetCorner();
    Nest(false);
}

void MoveByMouseWindow::Nest(bool datumFixed) {
    CommandSession& s = w_.Session();
    // A drag already running stops: the parts are chained again and gathered anew.
    if (s.DragActive != 0) StopDrag(s);
    // RunMouse can be called back from inside draw::Nest and hands m_ to StartMoveByMouse, so the
    // flag is in m_ before the call and cleared after it.
    m_.DatumFixed = datumFixed;
    PaletteNestHost host(w_, m_, datumFixed, [this] { RunMouse(); });
    draw::Nest(w_.TheDrawing(), s.NestKerf, w_.Store(), host, datumFixed);
    m_.DatumFixed = false;
    if (s.NestKerf == 0 && palette_ && palette_->isVisible() && s.DragActive == 0) palette_->hide();
    w_.DrawWindow()->update();
}

bool MoveByMouseWindow::DragPreview(double& x, double& y) {
    const auto& view = w_.TheRenderer().View.Canvases[0];
    // Scale and both offsets identify the view. A zoom from scale 1 to 2 changes the array, and
    // the ghost drawn at the old scale can then be marked stale.
    const std::array<double, 3> now{view.ViewScale, view.ViewOffsetX, view.ViewOffsetY};
    // A redraw or zoom since the last preview painted the canvas without the ghost, even one
    // that left the view as it was (a zoom fit of a fitted drawing): there is nothing to take away.
    int16_t& repainted = w_.View().S.GhostStale;
    if ((now != ghostView_ || repainted != 0) && !m_.Preview.SkipFirstErase) m_.Preview.GhostStale = true;
    // repainted is a reference, so this clears the flag in the view itself; a later repaint can
    // then be noticed.
    repainted = 0;
    ghostView_ = now;
    const bool moved = draw::DragPreview(w_.Session(), m_.Preview, m_.Gather.Buffer, x, y);
    w_.DrawWindow()->update();
    return moved;
}

const ChainBuffer* MoveByMouseWindow::Buffer() const { return &m_.Gather.Buffer; }
const std::vector<int16_t>* MoveByMouseWindow::Layers() const { return &m_.Gather.Layers; }
const ChainBuffer* MoveByMouseWindow::Gathered() const { return &m_.Gather.Gathered; }

void MoveByMouseWindow::ClosePalette() {
    CloseMovePalette(w_.Session());
    if (palette_) palette_->hide();
    // The ghost goes with the drag.
    Repaint(w_);
    w_.UpdateGeometryMenus();
    w_.DrawWindow()->update();
}

void MoveByMouseWindow::ApplyNestMove() {
    draw::ApplyNestMove(w_.TheDrawing(), m_);
    Repaint(w_);
    w_.UpdateGeometryMenus();
    w_.DrawWindow()->update();
}

void MoveByMouseWindow::Rotate(int16_t direction) {
    RotateMove(w_.Session(), m_, direction);
    w_.DrawWindow()->update();
}

void MoveByMouseWindow::ChooseCorner(NestCorner corner) {
    if (w_.Session().NestKerf == 0) return;
    // The corner goes into m_ before the new run, and Nest(true) passes on that the datum is
    // fixed. The ghost is painted away in between, since Nest stops the drag without calling
    // Repaint.
    SetNestDatum(m_, corner);
    Repaint(w_);
    Nest(true);
}

void MoveByMouseWindow::SetAllowance(const std::string& text) {
    CommandSession& s = w_.Session();
    if (s.NestKerf == 0) return;
    bool beyond = false;
    const std::optional<double> kerf = Typed(w_, text, &beyond);
    if (beyond) RefuseBeyondLimit(w_.TheDrawing());
    // Zero is refused because a NestKerf of zero stands for no nesting. A value beyond the limit
    // ends here as well, after its message, since Typed returned nothing.
    if (!kerf || *kerf == 0) return;
    s.NestKerf = *kerf;
    // The trimmed text is stored, not its value, so an expression stays an expression.
    w_.Store().Write(NestSection, "Kerf", platform::Trim(text));
    Repaint(w_);
    Nest(true);
}

// Runs on each edit of the field: typing 45 sets and stores a step of 4, then 45. Text that is not
// a value yet, or is beyond the limit, leaves the last step in force without a message.
void MoveByMouseWindow::SetAngle(const std::string& text) {
    const std::optional<double> step = Typed(w_, text);
    if (!step) return;
    m_.Preview.RotationStep = *step;
    w_.Store().Write(NestSection, "Angle", platform::Trim(platform::NumberForm(*step)));
    // The move prompt shows the step.
    if (w_.Session().DragActive != 0) ShowMovePrompt(w_.Session(), m_.Preview);
}

}  // namespace draw
