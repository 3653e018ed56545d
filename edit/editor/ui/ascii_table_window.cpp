/*
 * Shows the character codes in a grid and inserts the chosen one into the active document or into
 * a field of the find and replace windows. A click runs ShowCellCode, which stores the choice; the
 * button or a double click then runs InsertSelectedChar, which reads CharInsertTarget from the
 * shared editor state to pick the destination. The window stays open between insertions, and Open
 * clears the choice left from the last use.
 */
#include "edit/editor/ui/ascii_table_window.h"

#include "edit/editor/ui/editor_window.h"
#include "edit/editor/ui/frame_host.h"
#include "edit/editor/ui/oem_glyphs.h"
#include "edit/tools/char_table.h"
#include "platform/text8.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::FromWindows1252;

namespace toledit {
namespace {
// The find and replace windows' fields, by target.
struct FieldName {
    // Window and field are Qt object names, which InsertIntoField searches for at run time;
    // renaming a widget there without changing this table makes its target unreachable.
    edit_tools::CharTarget target;
    const char* window;
    const char* field;
};
constexpr FieldName kFields[] = {
    {edit_tools::CharTarget::FindText, "frmFind", "Text1"},
    {edit_tools::CharTarget::ReplaceFindText, "frmReplace", "Text1"},
    {edit_tools::CharTarget::ReplaceWithText, "frmReplace", "Text2"},
};
}  // namespace

// Builds the grid once with the AsciiNullChar of that moment; a later change of that setting does
// not redraw the cells.
AsciiTableWindow::AsciiTableWindow(FrameHost& frame, EditorState& state, QWidget* parent)
    : QWidget(parent, Qt::Tool), frame_(frame), state_(state) {
    setObjectName("FrmAscii");
    const suite::MessageTable& m = state_.Messages;
    setWindowTitle(FromWindows1252(m[58]));
    auto* layout = new QVBoxLayout(this);
    grid1_ = new QTableWidget(edit_tools::CharTableRows, edit_tools::CharTableColumns, this);
    grid1_->setObjectName("Grid1");
    grid1_->horizontalHeader()->hide();
    grid1_->verticalHeader()->hide();
    grid1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1_->setSelectionMode(QAbstractItemView::SingleSelection);
    // 240 by 250 twips: 16 by about 17 pixels.
    grid1_->horizontalHeader()->setMinimumSectionSize(16);
    // The fixed grid size below is worked out from this 24 and the row height of 17, so the
    // numbers must change together or cells are cut off, as the scroll bars are switched off.
    grid1_->horizontalHeader()->setDefaultSectionSize(24);
    grid1_->verticalHeader()->setMinimumSectionSize(12);
    grid1_->verticalHeader()->setDefaultSectionSize(17);
    for (int r = 0; r < edit_tools::CharTableRows; ++r)
        for (int c = 0; c < edit_tools::CharTableColumns; ++c) {
            const std::string shown = edit_tools::CellText(r, c, state_.AsciiNullChar);
            // The cast to unsigned keeps bytes from 128 up out of the test for codes below 32,
            // which a signed char would pass as a negative number.
            const unsigned char code = static_cast<unsigned char>(shown[0]);
            // Control codes show as the screen font's pictures of them.
            auto* item = new QTableWidgetItem(shown.size() == 1 && code < 32 ? QString(OemControlGlyph(code)) : FromWindows1252(shown));
            item->setTextAlignment(Qt::AlignCenter);
            grid1_->setItem(r, c, item);
        }
    grid1_->setCurrentCell(0, 0);
    // The whole table at once: no scrolling.
    grid1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid1_->setFixedSize(24 * edit_tools::CharTableColumns + 2 * grid1_->frameWidth(),
                         17 * edit_tools::CharTableRows + 2 * grid1_->frameWidth());
    layout->addWidget(grid1_);
    auto* frame3D1 = new QGroupBox(FromWindows1252(m[66]), this);
    frame3D1->setObjectName("Frame3D1");
    auto* inFrame = new QVBoxLayout(frame3D1);
    label1_ = new QLabel(frame3D1);
    label1_->setObjectName("Label1");
    inFrame->addWidget(label1_);
    layout->addWidget(frame3D1);
    auto* buttons = new QHBoxLayout;
    command1_ = new QPushButton(FromWindows1252(m[103]), this);
    command1_->setObjectName("Command1");
    // Stays disabled until ShowCellCode accepts a cell, since there is nothing to insert before
    // that.
    command1_->setEnabled(false);
    auto* command2 = new QPushButton(FromWindows1252(m[77]), this);
    command2->setObjectName("Command2");
    buttons->addWidget(command1_);
    buttons->addWidget(command2);
    layout->addLayout(buttons);
    connect(grid1_, &QTableWidget::cellClicked, this, &AsciiTableWindow::ShowCellCode);
    // The cell is chosen before the insertion, so that a double click uses the cell under the
    // pointer.
    connect(grid1_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        ShowCellCode(row, column);
        InsertSelectedChar(true);
    });
    connect(command1_, &QPushButton::clicked, this, [this] { InsertSelectedChar(false); });
    connect(command2, &QPushButton::clicked, this, [this] {
        close();
        if (EditorWindow* doc = frame_.ActiveDocument()) doc->Text1().setFocus();
    });
}

void AsciiTableWindow::Open() {
    // With -1, InsertSelectedChar returns at once until a cell is chosen.
    chosenCell_ = -1;
    show();
    raise();
}

void AsciiTableWindow::ShowCellCode(int row, int column) {
    const int code = edit_tools::CellCode(row, column);
    // Grid cells past code 255 stand for no character and leave the earlier choice as it was.
    if (code > 255) return;
    command1_->setEnabled(true);
    label1_->setText(FromWindows1252(edit_tools::CodeLabel(code, state_.Messages)));
    chosenCell_ = code;
    // For code 0 the two fields differ: chosenCell_ keeps 0, while selectedCode_ takes the
    // substitute AsciiNullChar, which a text field gets in place of NUL.
    selectedCode_ = code == 0 ? state_.AsciiNullChar : code;
}

// Document insertion goes through the active EditorWindow, the other targets through
// InsertIntoField; done stays false when no destination is open.
void AsciiTableWindow::InsertSelectedChar(bool fromDoubleClick) {
    if (chosenCell_ < 0) return;
    const auto target = static_cast<edit_tools::CharTarget>(state_.CharInsertTarget);
    bool done = false;
    // A target of 0, meaning none was set, counts as the document.
    if (target == edit_tools::CharTarget::Document || state_.CharInsertTarget == 0) {
        if (EditorWindow* doc = frame_.ActiveDocument()) {
            // The document holds NUL as a byte of its own, shown as the NUL character.
            doc->InsertCharacter(chosenCell_ == 0 ? '\0' : static_cast<char>(selectedCode_));
            done = true;
        }
    } else {
        done = InsertIntoField(static_cast<char>(selectedCode_));
    }
    // Only a double click reports a missing destination; the button does nothing in that case.
    if (!done && fromDoubleClick)
        frame_.Ui().MessageBox(state_.Messages[76] + state_.Messages[55], "", platform::MsgButtons::Ok,
                               platform::MsgIcon::None);
}

bool AsciiTableWindow::InsertIntoField(char c) {
    for (const FieldName& f : kFields) {
        if (static_cast<int>(f.target) != state_.CharInsertTarget) continue;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            // The wanted window may be a top-level widget itself or a child of one, so both are
            // tried.
            QWidget* window = top->objectName() == f.window ? top : top->findChild<QWidget*>(f.window);
            if (!window || !window->isVisible()) continue;
            QLineEdit* line = window->findChild<QLineEdit*>(f.field);
            // The field may be a plain line edit or a combo box. A combo box that is not editable
            // has no line edit, gives null and is passed over.
            if (auto* combo = window->findChild<QComboBox*>(f.field); !line && combo) line = combo->lineEdit();
            if (!line) continue;
            // The character goes in before a selection, which stays as it is.
            const int at = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            line->setText(line->text().insert(at, FromWindows1252(std::string(1, c))));
            // setText leaves the cursor at the end of the text, so it is put back just behind the
            // new character: inserted at 3, the cursor goes to 4. Repeated insertions then follow
            // one another.
            line->setCursorPosition(at + 1);
            return true;
        }
    }
    return false;
}

bool AsciiTableWindow::event(QEvent* event) {
    // On each activation the grid takes the font families of the active document, so the
    // characters look as they will in the text; size and weight stay fixed to fit the cells.
    if (event->type() == QEvent::WindowActivate) {
        if (EditorWindow* doc = frame_.ActiveDocument()) {
            QFont font = grid1_->font();
            font.setFamilies(doc->Text1().font().families());
            font.setPointSize(9);
            font.setBold(false);
            grid1_->setFont(font);
        }
    }
    // The base class still has to handle the event, activation included.
    return QWidget::event(event);
}

}  // namespace toledit
