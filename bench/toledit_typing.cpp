// Typing in Toledit as the user meets it: a 2 MB and a 20 MB program opened in the real frame
// and document window on the offscreen platform, one key pressed and released at the top, in
// the middle and at the end of the program, the events served until the text is repainted.
// Beside it the same keys on the document alone, and the memory of the whole process with the
// program open, typed into and saved, against the file's size.
#include "edit/editor/editor_state.h"
#include "edit/editor/nc_file.h"
#include "edit/editor/ui/editor_frame.h"
#include "edit/editor/ui/editor_window.h"
#include "edit/text/byte_document.h"
#include "platform/ui/qt_ui_host.h"

#include "toledit_bench_support.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

using toledit_bench::kLarge;
using toledit_bench::kSmall;
using toledit_bench::Program;

QTemporaryDir& Scratch() {
    static QTemporaryDir dir;
    return dir;
}

void NeedApplication() {
    static int argc = 1;
    static char name[] = "bench_toledit_typing";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (app) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The registry values the windows read and write stay in the bench's own folder.
    qputenv("TOLMARA_STORE_DIR", Scratch().path().toLocal8Bit());
    // Kept to the end of the process: taken down among the static objects, it outlived the
    // fonts and windows it knew of.
    app = new QApplication(argc, argv);
}

// The program file of that size, written once per size.
std::string ProgramFile(long bytes) {
    const std::string path = Scratch().path().toStdString() + "/P" + std::to_string(bytes) + ".NC";
    if (!std::ifstream(path)) {
        std::string error;
        toledit::WriteNcProgram(path, Program(bytes), &error);
    }
    return path;
}

// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:").
double StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    double value = 0;
    while (status >> key) {
        if (key == field) {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// Counts the repaints of the text, so a figure without them shows.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Toledit with one program open in its maximised document window, the cursor placed.
struct OpenEditor {
    toledit::EditorState state;
    platform::QtUiHost ui;
    toledit::EditorFrame frame{state, ui};
    toledit::EditorWindow* window = nullptr;
    PaintCounter counter;

    explicit OpenEditor(const std::string& path) {
        frame.resize(1024, 768);
        frame.show();
        frame.Load("");
        frame.LoadDocument(path);
        window = frame.ActiveDocument();
        window->Text1().viewport()->installEventFilter(&counter);
        Serve();
    }
    toledit::NcTextEdit& Text() { return window->Text1(); }
    void PlaceCursor(size_t pos) {
        Text().setFocus();
        window->Document().Select(pos, 0);
        Text().ShowDocumentSelection();
        Serve();
    }
    void Key(int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&Text(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&Text(), &release);
        Serve();
    }
    // Every pending event, the repaint among them.
    static void Serve() {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
};

enum Where { Top, Middle, End };

size_t PositionIn(const toledit::ByteDocument& doc, Where where) {
    // Inside a block's words, not at a line end, so the key types into a line.
    const size_t line = where == Top ? 0 : where == Middle ? doc.LineCount() / 2 : doc.LineCount() - 2;
    return doc.LineStart(line) + 3;
}

// One key per iteration: a character typed, then taken back with Backspace, in turn.
void BM_TypeKeyInWindow(benchmark::State& st) {
    NeedApplication();
    OpenEditor editor(ProgramFile(st.range(0)));
    editor.PlaceCursor(PositionIn(editor.window->Document(), static_cast<Where>(st.range(1))));
    const size_t size = editor.window->Document().Size();
    const int paintsBefore = editor.counter.paints;
    bool type = true;
    for (auto _ : st) {
        if (type) editor.Key(Qt::Key_X, "X");
        else editor.Key(Qt::Key_Backspace, {});
        type = !type;
    }
    if (editor.window->Document().Size() != size + (type ? 0 : 1)) st.SkipWithError("the keys did not edit");
    st.counters["paints_per_key"] = static_cast<double>(editor.counter.paints - paintsBefore) / st.iterations();
    editor.state.Slots[editor.window->Slot()].Dirty = 0;
}

// The same keys on the document alone, without the window: the headless figure beside it.
void BM_TypeKeyInDocument(benchmark::State& st) {
    toledit::ByteDocument doc(Program(st.range(0)));
    const size_t at = PositionIn(doc, static_cast<Where>(st.range(1)));
    bool type = true;
    for (auto _ : st) {
        if (type) doc.Insert(at, "X");
        else doc.Erase(at, 1);
        type = !type;
        benchmark::DoNotOptimize(doc.LineStart(doc.LineOf(at)));
    }
}

// The process's memory with the program open and 200 keys typed at its top, then saved (the
// previous file kept as the backup), and its peak on the way there, as multiples of the
// file's size.
void BM_WindowMemory(benchmark::State& st) {
    NeedApplication();
    const QString path = Scratch().path() + "/M" + QString::number(st.range(0)) + ".NC";
    for (auto _ : st) {
        st.PauseTiming();
        QFile::remove(path);
        QFile::copy(QString::fromStdString(ProgramFile(st.range(0))), path);
        // The peak is counted from here: the program text made for the file is gone.
        std::ofstream("/proc/self/clear_refs") << "5";
        const double before = StatusKb("VmRSS:");
        st.ResumeTiming();
        OpenEditor editor(path.toStdString());
        editor.PlaceCursor(PositionIn(editor.window->Document(), Top));
        for (int n = 0; n < 200; ++n) editor.Key(Qt::Key_X, "X");
        const double file = static_cast<double>(st.range(0)) / 1024;
        const double typed = StatusKb("VmRSS:"), typedPeak = StatusKb("VmHWM:");
        if (!editor.window->Save()) st.SkipWithError("the save failed");
        st.counters["rss_MB"] = typed / 1024;
        st.counters["rss_x_file"] = typed / file;
        st.counters["added_x_file"] = (typed - before) / file;
        st.counters["peak_x_file"] = typedPeak / file;
        st.counters["peak_with_save_x_file"] = StatusKb("VmHWM:") / file;
    }
}

BENCHMARK(BM_TypeKeyInWindow)
    ->ArgsProduct({{kSmall, kLarge}, {Top, Middle, End}})
    ->ArgNames({"bytes", "where"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(BM_TypeKeyInDocument)
    ->ArgsProduct({{kSmall, kLarge}, {Top, Middle, End}})
    ->ArgNames({"bytes", "where"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowMemory)->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
