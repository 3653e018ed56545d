// The output writer, the output box feed and the subroutine store.
#include "platform/fnlib.h"
#include "platform/atomic_file.h"
#include "platform/file_lookup.h"
#include "platform/number_format.h"
#include "platform/text8.h"
#include "post/post_run.h"

#include <cerrno>
#include <cstring>

namespace post {

int OutputErrorCode(int error) {
    switch (error) {
    case ENOSPC: case EDQUOT: case EFBIG: return 61;
    case EACCES: case EPERM: case EROFS: return 70;
    case EISDIR: case ENOENT: case ENOTDIR: case ENAMETOOLONG: return 75;
    default: return 57;
    }
}

void PostRun::OutputFailed(int error) {
    outputError_ = platform::SystemErrorText(error);
    outputErrorFile_ = toStore_ ? storePath_ : nc_.TargetPath();
    RaiseRunError(OutputErrorCode(error), true);
}

void PostRun::PutOutput(const char* data, size_t size) {
    if (!OutputOpen()) RaiseRunError(57, true);
    if (toStore_) {
        if (std::fwrite(data, 1, size, storeFile_) != size) OutputFailed(errno ? errno : EIO);
        return;
    }
    ncPending_.Append(data, size);
    if (ncPending_.Size() >= kNcPendingSize) PassNcPending();
}

void PostRun::PassNcPending() {
    if (ncPending_.Empty()) return;
    const bool written = nc_.Write(ncPending_.Data(), ncPending_.Size());
    ncPending_.Clear();
    if (!written) OutputFailed(nc_.ErrorNumber());
}

// The same rules as WriteChar for every character; a run between two line ends is taken in
// one step, since it only grows the display line, the tally and the pending output.
void PostRun::WriteText(const char* text, size_t size) {
    const char* end = text + size;
    if (toStore_) {
        for (; text < end; ++text) WriteChar(*text);
        return;
    }
    while (text < end) {
        const char* lineEnd = text;
        bool fill = false;
        for (; lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n'; ++lineEnd) fill = fill || *lineEnd == FillPlaceholder;
        if (lineEnd == text) {
            WriteChar(*text++);
            continue;
        }
        WriteRun(text, static_cast<size_t>(lineEnd - text), fill);
        text = lineEnd;
    }
}

void PostRun::NoteProgramBlock() {
    if (toStore_) return;
    ProgramNumbered = true;
    ProgramLastBlock = BlockStart;
}

// A label repaint or an event pass costs as much as writing hundreds of lines, so the window
// is brought up to date by the clock rather than by the line: often enough to read as live
// output and to answer Cancel well within a tenth of a second, rarely enough to cost little.
constexpr double DisplayInterval = 0.05;

bool PostRun::DisplayDue() {
    const double now = host_.RunClock().Seconds();
    if (displayedOnce_ && now - lastDisplayAt_ < DisplayInterval) return false;
    displayedOnce_ = true;
    lastDisplayAt_ = now;
    return true;
}

void PostRun::FlushDisplay() {
    if (statusPending_)
        host_.SetStatus(" " + platform::PathInText(state_.OutputName) + "  [" + std::to_string(state_.OutputByteCount) + " bytes]");
    statusPending_ = false;
    if (state_.AllowDisplay != 0) host_.FlushOutput();
}

void PostRun::ShowOutputLine(std::string_view line) { ShowLineOf(line.size(), &line); }

void PostRun::ShowDisplayLine() {
    if (DisplayLine.KeepsText()) ShowOutputLine(DisplayLine.Text());
    else ShowLineOf(DisplayLine.Size(), nullptr);
}

void PostRun::ShowLineOf(size_t size, const std::string_view* text) {
    ++state_.DisplayCallCount;
    if (state_.StoringSubroutine == 1) {
        ++state_.StoredShowCount;
        if (state_.StoredShowCount % 17 == 0) {
            host_.SetStatus(" " + Msg(TolpostText::StoringSubroutine) +
                            platform::StrNumber(static_cast<double>(state_.StoredShowCount)));
            host_.ProcessEvents();
        }
        return;
    }
    state_.OutputByteCount += static_cast<long long>(size) + 2;
    statusPending_ = true;  // the text is made when it is shown, not for every line
    if (state_.AllowDisplay != 0 && text) {
        shown_.assign(text->data(), text->size());
        if (std::memchr(shown_.data(), '\0', shown_.size()))
            for (char& ch : shown_)
                if (ch == '\0') ch = static_cast<char>(state_.AsciiNullCode);
        host_.ShowLine(shown_);
    }
    if (!DisplayDue()) return;
    FlushDisplay();
    host_.ProcessEvents();
}

void PostRun::StartSubroutine() {
    state_.StoringSubroutine = 1;
    if (KillSubFlag == -1) SubroutineStoreUsed = 0;
    if (storeFile_) std::fclose(storeFile_);
    storeFile_ = std::fopen(platform::ResolvePath(storePath_).c_str(), SubroutineStoreUsed == 1 ? "ab" : "wb");
    const int error = errno;
    toStore_ = true;
    if (!storeFile_) OutputFailed(error);
    SubroutineStoreUsed = 1;
    SubroutineLineCount = 0;
    RenumberStarted = 0;
    SubroutineOpen = -1;
}

void PostRun::EndSubroutine() {
    SubroutineOpen = 0;
    state_.StoringSubroutine = 0;
    if (SubroutineStoreUsed == 0) return;
    // The store's last bytes reach the disk only here: a full disk shows now or never.
    std::FILE* store = storeFile_;
    storeFile_ = nullptr;
    const bool closed = !store || std::fclose(store) == 0;
    const int error = errno;
    if (!closed) OutputFailed(error);
    toStore_ = false;
}

void PostRun::InsertSubroutines(char mode) {
    if (SubroutineOpen == -1) {
        host_.Ui().MessageBox("Subroutine not closed", "Error", platform::MsgButtons::Ok, platform::MsgIcon::Information);
        return;
    }
    if (SubroutineStoreUsed == 0) return;
    std::FILE* in = std::fopen(platform::ResolvePath(storePath_).c_str(), "rb");
    if (!in) RaiseRunError(53);
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{in};
    if (mode == 'h') {
        RenumberStarted = 1;
        BlockStart = static_cast<float>(UserVariables[15]);
    }
    bool nSeen = false;
    auto put = [&](char ch) { PutOutput(&ch, 1); };
    int c = std::getc(in);
    while (c != EOF) {
        char ch = static_cast<char>(c);
        if (ch == '\n' || ch == '\r') nSeen = false;
        if (ch == 'N' && (mode == 'G' || mode == 'h') && !nSeen) {
            nSeen = true;
            if (RenumberStarted == 0) {
                RenumberStarted = 1;
                BlockStart = static_cast<float>(BlockStart - SubroutineLineCount * BlockIncrement);
                // The stored lines get back the numbers they took only when the program has
                // not used them since; otherwise they follow the program's last block.
                const bool behind = BlockIncrement >= 0 ? BlockStart < ProgramLastBlock : BlockStart > ProgramLastBlock;
                if (ProgramNumbered && behind) BlockStart = ProgramLastBlock;
            }
            int next;
            while ((next = std::getc(in)) != EOF && next >= '0' && next <= '9') ch = static_cast<char>(next);
            bool atEnd = next == EOF;
            if (!atEnd) ch = static_cast<char>(next);
            BlockStart = BlockStart + BlockIncrement;
            NoteProgramBlock();
            double saved = formatter_.FormatAddends[1];
            FormatResult r = formatter_.Format(m.VariableFormats[1], BlockStart, 0, 1, &Var(Z, 2));
            if (r.error == 115 && BlockNumbersWrap) {
                WrapBlockNumber();
                r = formatter_.Format(m.VariableFormats[1], BlockStart, 0, 1, &Var(Z, 2));
            }
            formatter_.FormatAddends[1] = saved;
            std::string number(r.text);
            if (number.empty() || number[0] != 'N') number = "N" + number;
            for (char nc : number) put(nc);
            DisplayLine.Append(number);
            if (atEnd) {
                if (ch >= '0' && ch <= '9') break;  // the last digits were the number itself
            }
        }
        put(ch == FillPlaceholder ? ' ' : ch);
        if (static_cast<unsigned char>(ch) >= ' ' || ch == '\n') DisplayLine.Push(ch);
        if (ch == '\n' && !DisplayLine.Empty()) {
            if (DisplayLine.KeepsText()) ShowOutputLine(fnlib::KFREMOVE(std::string(DisplayLine.Text()), '\n'));
            else ShowLineOf(DisplayLine.SizeWithoutLineFeeds(), nullptr);
            DisplayLine.Clear();
        }
        blockOpen_ = ch != '\r' && ch != '\n';
        if ((ch == '\n' || ch == '\r') && state_.CancelRequest > 0) AskCancel(70);
        c = std::getc(in);
    }
    state_.StoringSubroutine = 0;
    if (mode != 'G' && RenumberStarted != 0) BlockStart = BlockStart + BlockIncrement;
}

// A template that an error cut short still ends its block, so that the next block is not
// glued onto the same line of the program.
void PostRun::EndOpenBlock() {
    if (!blockOpen_ || !OutputOpen()) return;
    try {
        Template = "!^";
        ExpandTemplate();
    } catch (const PostErrorSignal&) {
    } catch (const RunErrorSignal&) {
    }
    if (blockOpen_) {
        WriteChar('\r');
        WriteChar('\n');
    }
}

}  // namespace post
