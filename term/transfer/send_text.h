#pragma once
// What a send makes of the file's bytes, as pure steps the engine drives read by read: the
// part between the start and end strings, suppressed characters, the file's line ends, comment
// text, and the translation table.
#include "term/transfer/transfer_settings.h"

#include <string>
#include <vector>

namespace tolterm {

// The start and end string searches. Both strings are found also when a read splits them;
// the text before the start string and after the end string is never sent.
class SendSelector {
public:
    enum class Step { Send, ReadMore, Nothing };
    SendSelector(std::string start, std::string end) : start_(std::move(start)), end_(std::move(end)) {}

    // read: the bytes just read; more: the file has bytes after them. addSE suspends both
    // searches (the strings are then added around the whole file). On Send, chunk holds what
    // goes on; after the end string nothing further is to be read.
    Step Feed(const std::string& read, bool more, bool addSE, std::string& chunk);

    bool StartFound() const { return startFound_; }
    bool EndFound() const { return endFound_; }
    bool StartJustFound() const { return startJustFound_; }
    // 0 normal, 1 start string not found (yet), 2 end string not found (yet).
    int Status() const { return status_; }
    // Held-back bytes that no read has followed (only a split start string at the file's end).
    const std::string& Carry() const { return carry_; }

private:
    std::string start_, end_;
    std::string carry_;
    bool startFound_ = false, endFound_ = false, startJustFound_ = false;
    int status_ = 0;
};

// One text to write, and whether it ends a line (the EOL pause follows it).
struct SendPiece {
    std::string text;
    bool lineEnd = false;
};

// Suppressed characters, line ends and comments of the data chunks.
class SendShaper {
public:
    // comment: 0 for none.
    SendShaper(std::string suppress, char comment) : suppress_(std::move(suppress)), comment_(comment) {}

    // last: no chunk follows (the file or the end string has ended the data); an open comment
    // is then dropped. With interpretEol the file's terminator is replaced by eol.
    std::vector<SendPiece> Feed(const std::string& chunk, bool last, bool interpretEol, const std::string& eol);

    char Terminator() const { return term_; }

private:
    std::string RemoveComments(const std::string& text, bool last);

    std::string suppress_;
    char comment_;
    char term_ = 0, other_ = 0;
    bool atLineStart_ = true;
    std::string carry_;
};

// Every character c becomes table[c]. False, and error set, for an entry outside 0..255.
bool Translate(std::string& text, const XlatTable& table, std::string& error);

}  // namespace tolterm
