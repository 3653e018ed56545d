/*
 * Gives the blocks of an existing NC file new numbers. Each line is read without its line end,
 * passed through the editor's block numbering together with a running number, and written with CR
 * LF to an atomic writer that takes the source's place at the end. Every seventh line the host
 * shows what has gathered and handles events; a cancel request found in the shared state is put to
 * the user before the next line.
 */
#include "post/renumber.h"
#include "post/post_run.h"

#include "edit/tools/block_number.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"

#include <cstdio>

namespace post {

// The caller owns `number` and hands the same variable in for every line, so the count runs on
// through the file.
std::string RenumberLine(const std::string& line, const RenumberSettings& settings, long long& number, bool& renumbered) {
    const edit_tools::BlockNumbering numbering{settings.start, settings.increment, settings.fieldWidth, settings.skipSlash};
    return edit_tools::RenumberBlockLine(line, numbering, edit_tools::OldNumberEnd::AtNonDigit, number, renumbered);
}

bool RenumberNcFile(TolpostState& state, const std::string& source, const RenumberSettings& settings, RunHost& host) {
    const auto& msg = state.MessageTable;
    std::string path = platform::ResolvePath(source);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        host.Ui().MessageBox(msg[TolpostText::File] + source + msg[TolpostText::NotFound], "", platform::MsgButtons::Ok,
                             platform::MsgIcon::None);
        return false;
    }
    // The renumbered file replaces the source only when it was written whole.
    platform::AtomicFileWriter out;
    auto failed = [&](int code) {
        host.Ui().MessageBox("Error " + platform::StrNumber(code) + " (" + out.Error() + ")", "",
                             platform::MsgButtons::Ok, platform::MsgIcon::None);
        return false;
    };
    if (!out.Open(path)) {
        std::fclose(in);
        return failed(OutputErrorCode(out.ErrorNumber()));
    }
    auto abandon = [&] {
        std::fclose(in);
        out.Abandon();
        return false;
    };
    state.OutputName = source;
    state.OutputByteCount = 0;
    host.ClearOutput();
    host.ProcessEvents();
    long long number = settings.start;
    std::string line;
    long long shown = 0;
    int c = 0;
    while (c != EOF) {
        // Asked between lines, so a No goes on with nothing lost. The request is cleared then, or
        // the question would come back at the next line.
        if (state.CancelRequest > 0) {
            auto answer = host.Ui().MessageBox(msg[TolpostText::CancelRenumber], msg[TolpostText::UserRequest],
                                               platform::MsgButtons::YesNo, platform::MsgIcon::Question);
            if (answer == platform::MsgAnswer::Yes) return abandon();
            state.CancelRequest = 0;
        }
        line.clear();
        while ((c = std::getc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        // A file ending in a line feed gives one last empty read, which is no block. A last line
        // without a line feed is still handled, and gains a CR LF.
        if (c == EOF && line.empty()) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool renumbered;
        std::string text = RenumberLine(line, settings, number, renumbered);
        if (!out.Write(text) || !out.Write("\r\n", 2)) {
            abandon();
            return failed(OutputErrorCode(out.ErrorNumber()));
        }
        // The 2 is the CR LF: "N10 X5" counts as 8 bytes.
        state.OutputByteCount += static_cast<long long>(text.size()) + 2;
        if (state.AllowDisplay) host.ShowLine(text);
        if (++shown % 7 == 0) {
            host.FlushOutput();
            host.ProcessEvents();
        }
    }
    host.FlushOutput();
    // Closed before Commit, which puts the new file in place of this one: Windows can refuse to
    // replace an open file.
    std::fclose(in);
    if (!out.Commit()) return failed(OutputErrorCode(out.ErrorNumber()));
    if (state.OutputByteCount > 0 && state.OutputByteCount < 58000) state.LastOutputPath = source;
    host.SetStatus(" " + platform::PathInText(source) + "  [" + std::to_string(state.OutputByteCount) + " bytes]");
    return true;
}

}  // namespace post
