#pragma once
// The two terminal screens as text, and the forms in which transferred characters are shown.
#include <string>

namespace tolterm {

enum class Screen { Term, DataIn };

// Both screens share one line-end counter, so a CR at the end of one append and an LF at the
// start of the next give a single line break.
class Screens {
public:
    // A screen above this many characters drops about its oldest ScreenDrop characters first.
    static constexpr size_t ScreenLimit = 32000;
    static constexpr size_t ScreenDrop = 8000;

    explicit Screens(int asciiNull = 248) : asciiNull_(asciiNull) {}
    void SetAsciiNull(int code) { asciiNull_ = code; }

    // Appends a copy of text: NUL shows as the AsciiNull character, runs of CR and LF become
    // line breaks. Returns true when older text had to be dropped first.
    bool Append(Screen screen, const std::string& text);
    void Clear(Screen screen) {
        Box(screen).clear();
        ++Generation(screen);
    }
    const std::string& Text(Screen screen) const { return screen == Screen::Term ? term_ : dataIn_; }
    // Moves on whenever a screen loses text (cleared, or its oldest text dropped); while it
    // stays, the screen has only grown at its end, so a window may show just the new tail.
    unsigned Generation(Screen screen) const { return screen == Screen::Term ? termGeneration_ : dataInGeneration_; }

private:
    std::string& Box(Screen screen) { return screen == Screen::Term ? term_ : dataIn_; }
    unsigned& Generation(Screen screen) { return screen == Screen::Term ? termGeneration_ : dataInGeneration_; }

    int asciiNull_;
    int lineEnds_ = 0;
    std::string term_, dataIn_;
    unsigned termGeneration_ = 0, dataInGeneration_ = 0;
};

// The idle display of received data: control characters other than CR and LF as "<code>",
// characters of the suppress set left out.
std::string ControlCodesShown(const std::string& block, const std::string& suppress);

// Per-character echo of sent or received text in decimal ("65;") and hexadecimal ("41:")
// form; a character after a CR or LF starts a new screen line.
class CodeEcho {
public:
    // With both forms the sent echo puts a blank after each character's pair ("65;41: ").
    std::string Format(const std::string& text, bool decimal, bool hex, bool sendForm);
    void Reset() { lineStart_ = false; }

private:
    bool lineStart_ = false;
};

}  // namespace tolterm
