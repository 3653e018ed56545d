/*
 * Cuts and reshapes a file's bytes as they arrive in blocks of any size. SendSelector finds the
 * range to send, SendShaper splits a chunk into pieces with line ends replaced and comments
 * removed, and Translate maps bytes through a table. Both classes keep in carry_ what the next
 * block may complete, so blocks must be fed in file order. Neither has a reset, so a new transfer
 * needs new objects.
 */
#include "term/transfer/send_text.h"

#include <algorithm>

namespace tolterm {

namespace {
// Length of the longest tail of text (starting at or after from) that begins the pattern:
// those bytes may be the head of a pattern that the next read completes.
size_t PartialTail(const std::string& text, size_t from, const std::string& pattern) {
    // The pattern must not be empty, or size() - 1 wraps; both callers check this. With "END" and
    // "xxEN" the first length tried is 2, and "EN" matches.
    size_t maxLen = std::min(pattern.size() - 1, text.size() - std::min(from, text.size()));
    for (size_t len = maxLen; len > 0; --len)
        if (text.compare(text.size() - len, len, pattern, 0, len) == 0) return len;
    return 0;
}
}  // namespace

SendSelector::Step SendSelector::Feed(const std::string& read, bool more, bool addSE, std::string& chunk) {
    startJustFound_ = false;
    chunk = carry_ + read;
    carry_.clear();
    size_t endFrom = 0;
    if (!startFound_ && !start_.empty() && !addSE) {
        status_ = 1;
        size_t p = chunk.find(start_);
        if (p == std::string::npos) {
            size_t keep = PartialTail(chunk, 0, start_);
            carry_ = chunk.substr(chunk.size() - keep);
            chunk.clear();
            return more ? Step::ReadMore : Step::Nothing;
        }
        // The start string stays in the chunk and is sent. endFrom skips it, so an end string
        // equal to it or inside it cannot match there.
        chunk.erase(0, p);
        startFound_ = startJustFound_ = true;
        endFrom = start_.size();
    }
    status_ = 0;
    if (!endFound_ && !end_.empty() && !addSE) {
        status_ = 2;
        size_t q = chunk.find(end_, endFrom);
        if (q != std::string::npos) {
            chunk.erase(q + end_.size());
            endFound_ = true;
            status_ = 0;
        } else if (more) {
            // Sending this tail now would make a split end string unfindable. On the last read
            // nothing can complete it, so it goes out and the status stays 2.
            size_t keep = PartialTail(chunk, endFrom, end_);
            carry_ = chunk.substr(chunk.size() - keep);
            chunk.erase(chunk.size() - keep);
            if (chunk.empty()) return Step::ReadMore;
        }
    }
    return Step::Send;
}

std::string SendShaper::RemoveComments(const std::string& text, bool last) {
    std::string out;
    size_t i = 0;
    bool lineStart = atLineStart_;
    while (i < text.size()) {
        size_t a = text.find(comment_, i);
        if (a == std::string::npos) {
            out.append(text, i, std::string::npos);
            break;
        }
        out.append(text, i, a - i);
        if (a > i) lineStart = text[a - 1] == term_;
        size_t b = term_ ? text.find(term_, a) : std::string::npos;
        if (b == std::string::npos) {
            if (!last) carry_ = text.substr(a);  // the comment's end comes with a later read
            break;
        }
        // A comment behind code keeps the line's terminator, so the block does not merge with
        // the next one; a comment line vanishes with its terminator.
        i = lineStart ? b + 1 : b;
    }
    return out;
}

std::vector<SendPiece> SendShaper::Feed(const std::string& chunk, bool last, bool interpretEol,
                                        const std::string& eol) {
    std::string text = carry_ + chunk;
    carry_.clear();
    if (!suppress_.empty())
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [&](char c) { return suppress_.find(c) != std::string::npos; }),
                   text.end());
    std::vector<SendPiece> pieces;
    if (!interpretEol) {
        if (!text.empty()) pieces.push_back({text, false});
        return pieces;
    }
    if (!term_) {
        size_t cr = text.find('\r'), lf = text.find('\n');
        if (cr != std::string::npos || lf != std::string::npos) {
            // npos is the largest size_t, so the comparison also holds when only one of the two
            // occurs. In "A\r\nB" CR is at 1 and LF at 2: CR ends lines and each LF is erased,
            // even one that opens the next chunk.
            term_ = cr < lf ? '\r' : '\n';
            other_ = term_ == '\r' ? '\n' : '\r';
        }
    }
    if (other_) text.erase(std::remove(text.begin(), text.end(), other_), text.end());
    if (comment_) text = RemoveComments(text, last);
    size_t i = 0;
    while (term_) {
        size_t t = text.find(term_, i);
        if (t == std::string::npos) break;
        pieces.push_back({text.substr(i, t - i) + eol, true});
        i = t + 1;
    }
    if (i < text.size()) pieces.push_back({text.substr(i), false});
    // A comment at the start of the next chunk needs this to tell whether code precedes it; an
    // empty result leaves the answer unchanged.
    if (!text.empty()) atLineStart_ = text.back() == term_;
    return pieces;
}

// On failure the characters before the bad one have already been replaced.
bool Translate(std::string& text, const XlatTable& table, std::string& error) {
    for (char& c : text) {
        long v = table[static_cast<unsigned char>(c)];
        if (v < 0 || v > 255) {
            error = "Invalid character code " + std::to_string(v) + " in the send table";
            return false;
        }
        c = static_cast<char>(v);
    }
    return true;
}

}  // namespace tolterm
