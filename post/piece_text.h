#pragma once
// Text that a run puts together from pieces of a few characters, millions of times a run: the
// bytes of the NC program not yet written and the line of the output box. A piece costs a
// copy of its characters and nothing more, most of the time.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace post {

class PieceText {
public:
    void Append(const char* text, size_t size) {
        if (size > room_ - size_) Grow(size);
        char* out = data_.get() + size_;
        // Most pieces are shorter than a library copy is worth.
        if (size <= 16) {
            for (size_t i = 0; i < size; ++i) out[i] = text[i];
        } else {
            std::memcpy(out, text, size);
        }
        size_ += size;
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Push(char c) {
        if (size_ == room_) Grow(1);
        data_[size_++] = c;
    }
    void Clear() { size_ = 0; }
    bool Empty() const { return size_ == 0; }
    size_t Size() const { return size_; }
    char* Data() { return data_.get(); }
    std::string_view View() const { return {data_.get(), size_}; }

private:
    void Grow(size_t more) {
        size_t room = room_ ? room_ : 256;
        while (room - size_ < more) room *= 2;
        std::unique_ptr<char[]> grown(new char[room]);
        if (size_) std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        room_ = room;
    }

    std::unique_ptr<char[]> data_;
    size_t size_ = 0, room_ = 0;
};

}  // namespace post

namespace post {

// The line of the output box as the writer makes it. Without the box only its length counts
// (the byte count of the status line): the text is not kept, only its length and line feeds.
class ShownLine {
public:
    void KeepText(bool keep) { keep_ = keep; }
    bool KeepsText() const { return keep_; }
    // A piece without line feeds, as the writer's runs are.
    void AppendRun(const char* text, size_t size) {
        if (keep_) text_.Append(text, size);
        size_ += size;
    }
    void Append(std::string_view text) {
        if (keep_) text_.Append(text);
        size_ += text.size();
        for (char c : text) lineFeeds_ += c == '\n';
    }
    void Push(char c) {
        if (keep_) text_.Push(c);
        ++size_;
        lineFeeds_ += c == '\n';
    }
    void Clear() {
        text_.Clear();
        size_ = lineFeeds_ = 0;
    }
    bool Empty() const { return size_ == 0; }
    size_t Size() const { return size_; }
    size_t SizeWithoutLineFeeds() const { return size_ - lineFeeds_; }
    std::string_view Text() const { return text_.View(); }  // when it is kept

private:
    bool keep_ = true;
    PieceText text_;
    size_t size_ = 0, lineFeeds_ = 0;
};

}  // namespace post
