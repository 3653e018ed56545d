#include "post/renumber.h"
#include "post/post_run.h"

#include "platform/file_lookup.h"
#include "platform/number_format.h"

#include <cstdio>

namespace post {

std::string RenumberLine(const std::string& line, const RenumberSettings& settings, long long& number, bool& renumbered) {
    renumbered = false;
    size_t pos = 0;
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::string leading = line.substr(0, pos);
    std::string slash;
    if (pos < line.size() && line[pos] == '\\') {
        if (settings.skipSlash) return line;
        slash = "\\";
        ++pos;
    }
    if (pos >= line.size()) return line;
    char first = line[pos];
    bool hasN = first == 'N';
    if (!hasN && !(first >= '0' && first <= '9')) return line;
    // The old number is the "N" and the digits after it; whatever follows is kept.
    size_t end = pos + (hasN ? 1 : 0);
    while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
    std::string rest = line.substr(end);
    renumbered = true;
    if (settings.start == 0 && settings.increment == 0 && settings.fieldWidth == 0) {
        size_t b = rest.find_first_not_of(' ');
        return leading + slash + (b == std::string::npos ? "" : rest.substr(b));
    }
    std::string digits = std::to_string(number);
    if (settings.fieldWidth > 0 && static_cast<int>(digits.size()) <= settings.fieldWidth)
        digits.insert(0, static_cast<size_t>(settings.fieldWidth) - digits.size(), '0');
    if (line.find(' ', pos) != std::string::npos && !rest.empty() && rest[0] != ' ') digits += ' ';
    number += settings.increment;
    return leading + slash + (hasN ? "N" : "") + digits + rest;
}

bool RenumberNcFile(TolpostState& state, const std::string& source, const RenumberSettings& settings, RunHost& host) {
    const auto& msg = state.MessageTable;
    std::string path = platform::ResolvePath(source);
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        host.Ui().MessageBox(msg[98] + source + msg[81], "", platform::MsgButtons::Ok, platform::MsgIcon::None);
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
        if (state.CancelRequest > 0) {
            auto answer = host.Ui().MessageBox(msg[72], msg[71], platform::MsgButtons::YesNo, platform::MsgIcon::Question);
            if (answer == platform::MsgAnswer::Yes) return abandon();
            state.CancelRequest = 0;
        }
        line.clear();
        while ((c = std::getc(in)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
        if (c == EOF && line.empty()) break;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        bool renumbered;
        std::string text = RenumberLine(line, settings, number, renumbered);
        if (!out.Write(text) || !out.Write("\r\n", 2)) {
            abandon();
            return failed(OutputErrorCode(out.ErrorNumber()));
        }
        state.OutputByteCount += static_cast<long long>(text.size()) + 2;
        if (state.AllowDisplay) host.ShowLine(text);
        if (++shown % 7 == 0) host.ProcessEvents();
    }
    std::fclose(in);
    if (!out.Commit()) return failed(OutputErrorCode(out.ErrorNumber()));
    if (state.OutputByteCount > 0 && state.OutputByteCount < 58000) state.LastOutputPath = source;
    host.SetStatus(" " + source + "  [" + std::to_string(state.OutputByteCount) + " bytes]");
    return true;
}

}  // namespace post
