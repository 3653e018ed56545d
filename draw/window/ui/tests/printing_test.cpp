// Printing: the page drawn through the element renderer (heading, shift and shrink, hidden
// layers, copies, Esc), the copy-count rules of frmPrinters, and a real print to a PDF file.
#include "draw/geometry/adding.h"
#include "draw/geometry/canvas/recording_canvas.h"
#include "draw/window/ui/print_page.h"
#include "draw/paths/machining.h"
#include "draw/window/ui/print_window.h"
#include "draw/window/ui/tests/window_fixture.h"
#include "platform/event_pump.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace draw;

namespace {

// Tests printing on two levels. Recording canvases collect the drawing calls, so coordinates,
// order and count can be checked exactly; the fixture further down prints real PDF files and
// examines their bytes and rendered pixels. A scene holds a drawing of two lines, a renderer whose
// view belongs to a 400 by 300 screen, and a page canvas ten times as wide. PrintDrawing borrows
// that renderer for the page, so several tests also check that the screen's view and flags come
// back afterwards.
struct PrintScene {
    Drawing d;
    // Constructed from d, so d has to stay declared before it.
    Renderer r{d};
    RecordingCanvas screen{400, 300};
    RecordingCanvas page{4000, 5600, true};
    PrintScene() {
        r.Canvases[DrawingCanvas] = &screen;
        // Has to follow the assignment of the screen canvas, whose size it takes over into the
        // view.
        r.TakeCanvasSize();
        // With this view the drawing's origin lies at pixel (20, 250), one unit is 4 pixels, and y
        // grows upwards: (50, 40) lands on (220, 90).
        r.View.Current().ViewScale = 4;
        r.View.Current().ViewOffsetX = 20;
        r.View.Current().ViewOffsetY = 250;
        double z = 0;
        AddLine(d, 0, 0, z, 50, 0, 0);
        AddLine(d, 50, 0, z, 50, 40, 0);
    }
    std::vector<CanvasCall> Print(PrintJob job) {
        // Emptied first, so the lines returned belong to this print alone. The texts of the same
        // print stay readable in page.calls.
        page.calls.clear();
        PrintDrawing(r, page, job, 3);
        return page.Of(CanvasCall::Line);
    }
};

PrintJob Plain() {
    // A job asks for a heading by default, so tests that want the bare drawing start from here.
    PrintJob job;
    job.Heading = false;
    return job;
}

// Aborts the print the first time events are let through.
struct EscPump : platform::EventPump {
    Drawing& d;
    explicit EscPump(Drawing& drawing) : d(drawing) {}
    // Works on the drawing being printed, where the print looks for the flag after letting events
    // through.
    void ProcessEvents() override { d.Command.AbortFlag = -1; }
};

}  // namespace

TEST(PrintDrawing, ScalesTheWindowViewToThePageWidth) {
    PrintScene s;
    const auto lines = s.Print(Plain());
    ASSERT_EQ(lines.size(), 2u);
    // The factor is 10, from the widths alone; the heights would give more than 18. The first line
    // therefore runs from (200, 2500) to x 2200.
    const double f = 4000.0 / 400;
    EXPECT_NEAR(lines[0].x1, 20 * f, 1);
    EXPECT_NEAR(lines[0].y1, 250 * f, 1);
    EXPECT_NEAR(lines[0].x2, (20 + 50 * 4) * f, 1);
    EXPECT_EQ(lines[0].mode, PenMode::Copy);
    EXPECT_TRUE(s.page.Of(CanvasCall::Text).empty()) << "no heading asked for";
}

TEST(PrintDrawing, HeadingShiftsAndShrinksTheDrawing) {
    PrintScene s;
    const auto plain = s.Print(Plain());
    PrintJob job;
    job.FileName = "Bracket.Geo";
    const auto headed = s.Print(job);
    // The heading's underline comes first, then the drawing.
    ASSERT_EQ(headed.size(), plain.size() + 1);
    const double f = 4000.0 / 400;
    for (size_t i = 0; i < plain.size(); ++i) {
        // The shift is given in screen pixels, so it is scaled to the page first and shrunk
        // together with the drawing afterwards. The index is one ahead because of the underline.
        EXPECT_NEAR(headed[i + 1].x1, (plain[i].x1 + HeadingShiftX * f) * HeadingShrink, 1);
        EXPECT_NEAR(headed[i + 1].y1, (plain[i].y1 + HeadingShiftY * f) * HeadingShrink, 1);
    }
    const auto texts = s.page.Of(CanvasCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Bracket.Geo");
    EXPECT_EQ(texts[0].y1, 0) << "the heading is the first line";
    double w = 0, h = 0;
    // Measured on the same canvas, so centring and underline are checked against the width the
    // print itself used.
    s.page.TextExtent("Bracket.Geo", w, h);
    EXPECT_NEAR(texts[0].x1, (4000 - w) / 2, 1) << "centred";
    EXPECT_NEAR(headed[0].x1, texts[0].x1, 1) << "underlined";
    EXPECT_NEAR(headed[0].x2, texts[0].x1 + w, 1);
    EXPECT_NEAR(headed[0].y1, h, 1);
}

// The file name is the file system's; the heading prints its letters.
TEST(PrintDrawing, TheHeadingPrintsAFileNameInItsOwnLetters) {
    PrintScene s;
    PrintJob job;
    job.FileName = "/plates/Blech \xC3\xA4\xC3\xB6\xC3\xBC.Geo";  // "Blech äöü.Geo"
    s.Print(job);
    const auto texts = s.page.Of(CanvasCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    // The two-byte UTF-8 letters arrive as one byte each, for example C3 A4 as E4.
    EXPECT_EQ(texts[0].text, "/plates/Blech \xE4\xF6\xFC.Geo");
}

TEST(PrintDrawing, AHeadingWiderThanThePageStartsAtTheMargin) {
    PrintScene s;
    PrintJob job;
    // Far wider than the 4000 pixels of the page, so centring would give a negative start; the
    // minimum margin, converted from twips to pixels, takes its place.
    job.FileName = std::string(2000, 'W');
    s.Print(job);
    const auto texts = s.page.Of(CanvasCall::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0].x1, HeadingMinimumTwips / s.page.TwipsPerPixelX(), 1e-9);
}

TEST(PrintDrawing, HiddenLayersAndDeletedElementsPrintNothing) {
    PrintScene s;
    // Set before the line is added, because a new element goes onto the current layer. The scene's
    // own two lines lie elsewhere and stay visible.
    s.d.CurrentLayer = 3;
    double z = 0;
    AddLine(s.d, 0, 10, z, 30, 10, 0);
    s.d.Layers[3].Visible = 0;
    EXPECT_EQ(s.Print(Plain()).size(), 2u);
    s.d.Layers[3].Visible = -1;
    EXPECT_EQ(s.Print(Plain()).size(), 3u);
    LoadElem(s.d, FirstDrawingSlot);
    // A negative type marks a deleted element. It is changed in the current element, so it has to
    // be loaded first and saved back to take effect.
    s.d.CurrentElement.Type = -(TypeLine + 10);
    SaveElem(s.d, FirstDrawingSlot);
    EXPECT_EQ(s.Print(Plain()).size(), 2u);
}

TEST(PrintDrawing, EveryCopyIsAWholePageAndTheViewComesBack) {
    PrintScene s;
    // A copy, not a reference, since the print changes the current view and a reference would
    // compare it with itself.
    const CanvasView before = s.r.View.Current();
    // Starts at 1 because NewPage is called between copies only: three copies make two calls.
    int pages = 1;
    PrintJob job;
    job.FileName = "Plate.Geo";
    job.Copies = 3;
    job.NewPage = [&pages] { ++pages; };
    EXPECT_EQ(s.Print(job).size(), 3u * (2 + 1)) << "two lines and the underline on each page";
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(s.page.Of(CanvasCall::Text).size(), 3u);
    const CanvasView& after = s.r.View.Current();
    EXPECT_EQ(after.ViewScale, before.ViewScale);
    EXPECT_EQ(after.ViewOffsetX, before.ViewOffsetX);
    EXPECT_EQ(after.ViewOffsetY, before.ViewOffsetY);
    // The canvas size has to return as well, or the screen would next be drawn with the page's
    // measurements.
    EXPECT_EQ(s.r.View.CanvasWidth, 400);
    EXPECT_EQ(s.r.View.CanvasHeight, 300);
    EXPECT_EQ(s.r.PrintingOn, 0);
    EXPECT_EQ(s.r.BusyFlag, 0);
    // The page canvas may not outlive the print, so no pointer to it may stay in the renderer.
    EXPECT_EQ(s.r.Printer, nullptr);
}

TEST(PrintDrawing, EscEndsThePageEarlyAndRestoresTheView) {
    PrintScene s;
    double z = 0;
    for (int i = 0; i < 30; ++i) AddLine(s.d, 0, i, z, 10, i, 0);
    EscPump pump(s.d);
    s.r.Pump = &pump;
    const CanvasView before = s.r.View.Current();
    // Print is bypassed here because it drops the result, so the calls are cleared by hand.
    s.page.calls.clear();
    EXPECT_FALSE(PrintDrawing(s.r, s.page, Plain(), 3));
    // Slots 11 to 16 are drawn before the first look at the keyboard.
    EXPECT_EQ(s.page.Of(CanvasCall::Line).size(), 6u);
    EXPECT_EQ(s.r.View.Current().ViewOffsetX, before.ViewOffsetX);
    // The flag is taken back by the print, so the Esc does not carry over into the next command.
    EXPECT_EQ(s.d.Command.AbortFlag, 0);
}

TEST(PrintDrawing, TheToolpathShownIsReplayedOntoThePageAfterTheElements) {
    PrintScene s;
    const auto elements = s.Print(Plain());
    // The replay draws as the backplot does, through the renderer, while the page is current.
    PrintJob job = Plain();
    job.Backplot = [&s] {
        Rgb feed = 0x0000ff;
        // The 40 is the y of the end point, so the move stands upright: x stays, and y falls by 40
        // * 4 * 10 = 1600 page pixels.
        DrawLine(s.r, 0, 0, 0, 40, 0, 0, feed);
    };
    const auto lines = s.Print(job);
    ASSERT_EQ(lines.size(), elements.size() + 1);
    // The last line recorded, which shows that the replay comes after the elements.
    const CanvasCall& move = lines.back();
    EXPECT_EQ(move.colour, 0x0000ff);
    // The page's view: the window's scaled to the page width, as for the elements.
    EXPECT_NEAR(move.x1, elements[0].x1, 1);
    EXPECT_NEAR(move.y1, elements[0].y1, 1);
    EXPECT_NEAR(move.x2, move.x1, 1);
    EXPECT_NEAR(move.y1 - move.y2, 40 * 4 * 4000.0 / 400, 1);
    EXPECT_EQ(s.r.PrintingOn, 0);

    // Esc during the elements ends the page without the toolpath.
    double z = 0;
    for (int i = 0; i < 30; ++i) AddLine(s.d, 0, i, z, 10, i, 0);
    EscPump pump(s.d);
    s.r.Pump = &pump;
    bool replayed = false;
    job.Backplot = [&replayed] { replayed = true; };
    // Job still carries everything else from the first print; only the pump and the callback
    // differ.
    EXPECT_FALSE(PrintDrawing(s.r, s.page, job, 3));
    EXPECT_FALSE(replayed);
}

TEST(PrintDrawing, ProgressRunsOverTheSlotsWithATenthToSpare) {
    PrintScene s;
    double z = 0;
    for (int i = 0; i < 38; ++i) AddLine(s.d, 0, i, z, 10, i, 0);
    // The scene's 2 lines and these 38 fill 40 slots, 11 to 50; the numbers below depend on it.
    ASSERT_EQ(s.d.LastElementIndex, 50);
    std::vector<std::pair<int, int>> seen;
    PrintJob job = Plain();
    job.Progress = [&seen](int value, int maximum) { seen.emplace_back(value, maximum); };
    s.Print(job);
    // Slots 11 to 50: shown at 0, at slots 17 and 34 (the moments events run), then full.
    const std::vector<std::pair<int, int>> expected = {{0, 44}, {7, 44}, {24, 44}, {44, 44}};
    EXPECT_EQ(seen, expected);
}

TEST(PrintCopies, RangeAndSpinRules) {
    // The value is brought into 1 to 99 before it is spun, and the spin wraps: 0 counts as 1, so
    // up gives 2 and down gives 99; 100 counts as 99, so up gives 1.
    struct Case { int value; int leave, up, down; } cases[] = {
        {0, 1, 2, 99}, {1, 1, 2, 99}, {50, 50, 51, 49}, {99, 99, 1, 98}, {100, 99, 1, 98}, {-5, 1, 2, 99},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CopiesOnLeave(c.value), c.leave) << c.value;
        EXPECT_EQ(SpinCopies(c.value, true), c.up) << c.value;
        EXPECT_EQ(SpinCopies(c.value, false), c.down) << c.value;
    }
}

TEST(PrintCopies, PenWidthFromTheSettings) {
    platform::testing::TempFolder dir;
    struct Case { std::string file; int width; } cases[] = {
        {"", DefaultPrinterPenWidth},
        {"[Options]\r\nPrinterPenWidth=5\r\n", 5},
        {"[Options]\r\nPrinterPenWidth=1.6\r\n", 2},
        {"[Options]\r\nPrinterPenWidth=\r\n", DefaultPrinterPenWidth},
    };
    // One file is rewritten for each case and read afresh. A fraction is rounded, 1.6 to 2, and a
    // key without a value counts like a missing one.
    for (const auto& c : cases) {
        dir.Write("T.INI", c.file);
        EXPECT_EQ(ReadPrinterPenWidth(suite::SuiteIni(dir.File("T.INI"))), c.width) << c.file;
    }
}

// Adds real printing to the window fixture: PrintPdf draws a plate with a hole, prints it and
// returns the file's bytes, which the two helpers search as Latin-1 text.
class PdfPrintTest : public draw::testing::WindowFixture {
protected:
    QByteArray PrintPdf(const PrintChoice& choice, const std::string& name) {
        Drawing& d = window->TheDrawing();
        // The elements are added on each call, so a second print in the same test draws them twice
        // in the same places, which leaves the picture as it was.
        double z = 0;
        AddLine(d, 0, 0, z, 80, 0, 0);
        AddLine(d, 80, 0, z, 80, 50, 0);
        AddArc(d, 40, 25, 0, 10, 0, 360);
        // Comes after the elements, because the page takes its view from the window and would
        // otherwise miss part of the drawing.
        window->View().ZoomFit();
        window->FileState().CurrentFileName = "Flange Plate.Geo";
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const std::string path = home.File(name);
        printer.setOutputFileName(QString::fromStdString(path));
        EXPECT_TRUE(PrintToPrinter(*window, printer, choice));
        // Read while the printer object still exists, so the print job has to be complete when
        // PrintToPrinter returns.
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static int Pages(const QByteArray& pdf) {
        // The page tree's own entry is "/Type /Pages"; excluding a following s keeps it out of the
        // count.
        return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression("/Type\\s*/Page[^s]")));
    }
    // The first page's size in points, rounded: "595 x 842".
    static QString MediaBox(const QByteArray& pdf) {
        const auto m = QRegularExpression("/MediaBox\\s*\\[([^\\]]*)\\]").match(QString::fromLatin1(pdf));
        const QStringList v = m.captured(1).simplified().split(' ');
        // Without a match the list has a single empty item, so the result is an empty string that
        // equals no page size.
        if (v.size() != 4) return QString();
        return QString("%1 x %2").arg(qRound(v[2].toDouble())).arg(qRound(v[3].toDouble()));
    }
};

TEST_F(PdfPrintTest, PortraitA4WithCopiesAndHeading) {
    PrintChoice choice;
    choice.Printer = PdfPrinterName;
    choice.Portrait = true;
    choice.Copies = 3;
    const QByteArray pdf = PrintPdf(choice, "portrait.pdf");
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(Pages(pdf), 3);
    EXPECT_EQ(MediaBox(pdf), "595 x 842");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // The text is checked only where the tool is installed; page count and size are checked
    // everywhere.
    if (!pdftotext.isEmpty()) {
        QProcess p;
        p.start(pdftotext, {QString::fromStdString(home.File("portrait.pdf")), "-"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).count("Flange Plate.Geo"), 3);
    }
    EXPECT_EQ(window->TheRenderer().PrintingOn, 0);
    EXPECT_EQ(window->Status().PromptText, "");
}

namespace {

// Paper is white; light colours such as yellow still print darker than this.
constexpr int InkedGrey = 245;

// The first page rendered in grey, or a null image when pdftoppm is missing.
QImage RenderPage(const std::string& pdf) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty()) return {};
    const QString stem = QString::fromStdString(pdf) + "-page";
    QProcess p;
    // With -singlefile the tool adds no page number, so the picture is exactly the stem plus
    // ".pgm".
    p.start(pdftoppm, {"-r", "50", "-gray", "-singlefile", QString::fromStdString(pdf), stem});
    // A timeout gives a null image too, which the caller treats like a missing tool.
    if (!p.waitForFinished(60000)) return {};
    return QImage(stem + ".pgm");
}

// The box of the pixels that are inked in one picture only, or of every inked pixel of a.
QRect DarkBox(const QImage& a, const QImage* other = nullptr) {
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool dark = qGray(a.pixel(x, y)) < InkedGrey;
            // Both pictures are read at the same coordinates, so they must be equal in size; the
            // caller asserts that first.
            const bool differs = other && dark != (qGray(other->pixel(x, y)) < InkedGrey);
            // Starts as an empty rectangle and grows by single pixels, so it stays empty when
            // nothing matches.
            if (other ? differs : dark) box |= QRect(x, y, 1, 1);
        }
    return box;
}

}  // namespace

TEST_F(PdfPrintTest, TheToolpathShownPrintsWhereTheScreenShowsIt) {
    PrintChoice choice;
    choice.Printer = PdfPrinterName;
    // A heading would add ink of its own, and the box around the drawing would no longer be the
    // drawing's.
    choice.Heading = false;
    PrintPdf(choice, "plain.pdf");
    // A square of feed moves inside the drawing, from (10, 10) to (50, 50).
    const std::string toolpath = state.WorkFolder + "square.pst";
    home.Write("square.pst",
               "11\r\n0 1 5 1 5 1\r\n10\r\n1 7 0 1 0 0 0 1 100 0 0 0 0 0 0 0 0 0\r\n0\r\n0 10 10 0 0\r\n"
               "1\r\n0 50 10 0 100\r\n1\r\n0 50 50 0 100\r\n1\r\n0 10 50 0 100\r\n1\r\n0 10 10 0 100\r\n"
               "12\r\n1 7 0 1 0 0 0 1 100 0 0 0 0 0 0 0 0 0 2.153\r\n");
    // The toolpath is looked for in the work folder but written to the fixture's home, so the two
    // have to be the same.
    ASSERT_EQ(state.WorkFolder, home.Path());
    MachiningState& m = window->TheMachining().State;
    // Name and flag are set directly, in place of a user showing the toolpath, between two
    // otherwise equal prints.
    m.CurrentToolpath = toolpath;
    m.ToolpathShown = true;
    PrintPdf(choice, "toolpath.pdf");
    EXPECT_FALSE(window->findChild<QWidget*>("ProgressBar")->isVisible()) << "hidden once the page is done";
    const QImage plain = RenderPage(home.File("plain.pdf")), withPath = RenderPage(home.File("toolpath.pdf"));
    if (plain.isNull() || withPath.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(plain.size(), withPath.size());
    // The first box measures the drawing; the second holds just what the toolpath added to the
    // page.
    const QRect drawing = DarkBox(plain), moves = DarkBox(withPath, &plain);
    ASSERT_FALSE(moves.isEmpty()) << "the toolpath is on the page";
    // The drawing runs from x 0 to 80 and y 0 to 50; the square's right and top edges lie at
    // x 50 and y 50 of it.
    const double unit = drawing.width() / 80.0;
    EXPECT_NEAR(moves.right(), drawing.left() + 50 * unit, 3 * unit);
    // Picture rows count downwards, so the square's upper edge at y 50 meets the top of the
    // drawing.
    EXPECT_NEAR(moves.top(), drawing.top(), 3 * unit);
    EXPECT_LE(moves.bottom(), drawing.bottom() + unit);
}

TEST_F(PdfPrintTest, LandscapeOnePage) {
    PrintChoice choice;
    choice.Printer = PdfPrinterName;
    choice.Portrait = false;
    choice.Copies = 1;
    choice.Heading = false;
    const QByteArray pdf = PrintPdf(choice, "landscape.pdf");
    EXPECT_EQ(Pages(pdf), 1);
    // The A4 sides change places: the page itself is turned, not just its contents.
    EXPECT_EQ(MediaBox(pdf), "842 x 595");
}

TEST_F(PdfPrintTest, AFileThatCannotBeWrittenIsReported) {
    platform::testing::ScriptedUiHost ui;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The parent folder does not exist, so the file cannot be opened for writing.
    printer.setOutputFileName(QString::fromStdString(home.File("no such folder/x.pdf")));
    PrintChoice choice;
    // The error box is modal; it is closed as soon as it shows.
    QTimer closer;
    bool shown = false;
    // Has to run from a timer, because PrintToPrinter does not return while the box is open.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    closer.start(20);
    EXPECT_FALSE(PrintToPrinter(*window, printer, choice));
    EXPECT_TRUE(shown);
    // The message stays in the status line after the box has been closed.
    EXPECT_EQ(window->Status().PromptText, "Error - PDF file");
}
