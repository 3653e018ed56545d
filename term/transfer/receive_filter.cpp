/*
 * Reduces a received byte stream, block by block, to the part that is to be stored. Each Feed call
 * translates, suppresses and folds line ends into output_, then adds the result to buffer_, where
 * the start and end strings can be found even when split between blocks. Output covers the latest
 * call alone, so the caller must take it before the next Feed.
 */
#include "term/transfer/receive_filter.h"

namespace tolterm {

using namespace receive_status;

// An empty start string counts as found at once. endState_ is 0 without an end string, 1 while one
// is awaited and 2 once it is found. The table is held by reference and must outlive the filter.
ReceiveFilter::ReceiveFilter(std::string start, std::string end, std::string suppress, const XlatTable& table)
    : start_(std::move(start)), end_(std::move(end)), suppress_(std::move(suppress)), table_(table),
      startFound_(start_.empty()), endState_(end_.empty() ? 0 : 1) {}

void ReceiveFilter::DropEndString(const ReceiveOptions& options) {
    if (!options.addSE) return;
    size_t p = output_.find(end_);
    if (p == std::string::npos) return;
    size_t q = p + end_.size();
    if (options.addEol)
        while (q < output_.size() && (output_[q] == '\r' || output_[q] == '\n')) ++q;
    output_.erase(p, q - p);
}

void ReceiveFilter::Feed(const std::string& block, const ReceiveOptions& options) {
    startJustFound_ = false;
    output_.clear();
    for (char ch : block) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (options.translate) c = static_cast<unsigned char>(table_[c] & 0xFF);
        if (!suppress_.empty() && suppress_.find(static_cast<char>(c)) != std::string::npos) continue;
        if (options.interpretEol && (c == 10 || c == 13)) {
            // The line end is held back until the next kept character, also across calls: "A\r"
            // and then "\nB" give "A" and "\r\nB".
            pendingEol_ = true;
            continue;
        }
        if (pendingEol_) {
            output_ += "\r\n";
            pendingEol_ = false;
        }
        output_ += static_cast<char>(c);
    }
    size_t before = buffer_.size();
    buffer_ += output_;
    if (endState_ == 1 && startFound_) {
        status_ = NoEnd;
        size_t p = buffer_.find(end_);
        if (p != std::string::npos) {
            status_ = Found;
            buffer_.erase(p + end_.size());
            // An end string in the first data of an empty buffer is a whole short program:
            // it is stored like any other, never thrown away.
            output_ = buffer_.substr(before < buffer_.size() ? before : buffer_.size());
            DropEndString(options);
            endState_ = 2;
        }
    }
    if (!startFound_) {
        status_ = NoStart;
        size_t p = buffer_.find(start_);
        if (p != std::string::npos) {
            buffer_.erase(0, p);
            status_ = Found;
            size_t data = start_.size();
            if (options.addSE) {
                buffer_.erase(0, data);
                data = 0;
                if (options.addEol)
                    while (!buffer_.empty() && (buffer_[0] == '\r' || buffer_[0] == '\n')) buffer_.erase(0, 1);
            }
            if (endState_ != 0) {
                status_ = NoEnd;
                // The search begins behind the start string, so equal strings work: with "%" for
                // both, "%AB%" matches at 3, not 0.
                size_t q = buffer_.find(end_, data);
                if (q != std::string::npos) {
                    buffer_.erase(q + end_.size());
                    endState_ = 2;
                    status_ = Found;
                }
            }
            startFound_ = startJustFound_ = true;
            // Without addSE the start string is stored as well, but it leaves buffer_ afterwards
            // so that a later end search cannot match it.
            output_ = buffer_;
            if (endState_ == 2) DropEndString(options);
            buffer_.erase(0, std::min(data, buffer_.size()));
        } else {
            output_.clear();
        }
    }
    if (buffer_.size() > BufferLimit && endState_ < 2) buffer_.erase(0, BufferDrop);
}

}  // namespace tolterm
