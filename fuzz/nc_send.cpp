// Fuzz target: an NC file of any bytes read for sending in blocks of varying size, as Tolterm's
// send engine reads it: the start and end strings, suppressed characters, comments, the
// file's line ends and the translation table. The first byte chooses the options, the
// second the block size.
#include "shifted_table.h"
#include "term/transfer/send_text.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolterm;
    fuzz_scratch::LineInput in;
    if (!fuzz_scratch::ReadLineInput(data, size, in)) return 0;
    const uint8_t flags = in.flags;
    const size_t block = in.block;
    const std::string& bytes = in.bytes;
    const XlatTable& table = in.Table(16);

    SendSelector selector((flags & 1) ? "%" : "", (flags & 2) ? "M30" : "");
    SendShaper shaper((flags & 4) ? std::string("\x11\x13 ", 3) : "", (flags & 8) ? '(' : 0);
    const bool addSE = flags & 32, interpretEol = flags & 64;
    const std::string eol = (flags & 128) ? "\r\n" : "\n";
    std::string sent;
    for (size_t at = 0; at < bytes.size() || at == 0; at += block) {
        const std::string read = bytes.substr(std::min(at, bytes.size()), block);
        const bool more = at + block < bytes.size();
        std::string chunk;
        const SendSelector::Step step = selector.Feed(read, more, addSE, chunk);
        if (step == SendSelector::Step::Send) {
            const bool last = !more || selector.EndFound();
            for (SendPiece& piece : shaper.Feed(chunk, last, interpretEol, eol)) {
                std::string error;
                if (!Translate(piece.text, table, error)) std::abort();  // every entry is a byte
                sent += piece.text;
            }
            if (selector.EndFound()) break;
        }
        if (!more) break;
    }
    // Nothing is made up: what goes out is never longer than the file with its line ends doubled.
    if (sent.size() > 2 * bytes.size() + 2) std::abort();
    return 0;
}
