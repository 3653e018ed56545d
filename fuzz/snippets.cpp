// Fuzz target: a snippet file of any bytes read as Toledit's Insert menu inserts it, and the
// snippet folder listed. What is inserted ends every line with CR LF and holds no other CR
// or LF.
#include "edit/editor/snippets.h"
#include "fuzz_scratch.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace toledit;
    static const std::string folder = [] {
        const std::string f = toledit::SnippetFolder(fuzz_scratch::ScratchFolder());
        QDir().mkpath(QString::fromStdString(f));
        return f;
    }();
    const std::string path = fuzz_scratch::ScratchFile("fuzz.txt", data, size);
    std::string text;
    if (ReadSnippetText(path, &text)) {
        for (size_t k = 0; k < text.size(); ++k) {
            const bool pairStart = text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n';
            const bool pairEnd = text[k] == '\n' && k > 0 && text[k - 1] == '\r';
            if ((text[k] == '\r' || text[k] == '\n') && !pairStart && !pairEnd) std::abort();
        }
    }
    fuzz_scratch::WriteBytes(folder + "/fuzz.txt", data, size);
    const SnippetMenu menu = LayoutSnippetMenu(ListSnippets(fuzz_scratch::ScratchFolder()));
    if (menu.main.size() > kSnippetMainItems || menu.more.size() > kSnippetMoreItems) std::abort();
    return 0;
}
