// Fuzz target: bytes of any value arrive from the serial line in blocks of varying size. They
// go through the receive filter (start and end strings, suppressed characters, translation,
// line ends), the search for a machine's download or upload request, and the screens.
// The first byte chooses the options, the second the block size.
#include "shifted_table.h"
#include "term/transfer/machine_request.h"
#include "term/transfer/receive_filter.h"
#include "term/transfer/screen_text.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tolterm;
    fuzz_scratch::LineInput in;
    if (!fuzz_scratch::ReadLineInput(data, size, in)) return 0;
    const uint8_t flags = in.flags;
    const size_t block = in.block;
    const std::string& bytes = in.bytes;
    const XlatTable& table = in.Table(16);
    ReceiveOptions options;
    options.translate = flags & 1;
    options.interpretEol = flags & 2;
    options.addSE = flags & 4;
    options.addEol = flags & 8;
    ReceiveFilter filter((flags & 32) ? "%" : "", (flags & 64) ? "M30\r" : "", (flags & 128) ? "\x11\x13" : "",
                         table);
    RequestRules rules{"DL", "%", "UL", "\x02", (flags & 2) != 0, (flags & 16) ? &fuzz_scratch::ShiftedTable() : nullptr};
    Screens screens;
    CodeEcho echo;
    std::string requests;
    for (size_t at = 0; at < bytes.size(); at += block) {
        const std::string piece = bytes.substr(at, block);
        filter.Feed(piece, options);
        if (filter.Buffer().size() > ReceiveFilter::BufferLimit) std::abort();
        screens.Append(Screen::DataIn, filter.Output());
        screens.Append(Screen::Term, ControlCodesShown(piece, "\x11"));
        echo.Format(piece, flags & 1, flags & 2, false);
        requests += piece;
        const MachineRequest request = RecognizeRequest(requests, rules);
        if (request.kind != RequestKind::None) RefuseName(request.name);
    }
    return 0;
}
