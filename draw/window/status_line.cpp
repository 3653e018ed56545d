/*
 * Puts the prompt text on the status panel, speaks it, sounds the error beep, and turns numbers
 * into short texts for value fields and the read-out.
 */
#include "draw/window/status_line.h"

#include "platform/number_format.h"

namespace draw {

void StatusLine::ShowStatusQuiet() {
    ui_.SetStatus(" " + PromptText);
    pump_.ProcessEvents();
}

void StatusLine::ShowStatus() {
    ui_.SetStatus(" " + PromptText);
    if (!PromptText.empty()) Speak(PromptText);
    pump_.ProcessEvents();
}

void StatusLine::Speak(const std::string& text) {
    if (voice_ && !text.empty()) voice_->Speak(text);
}

void StatusLine::ErrorBeep() {
    if (errorSoundType_ > 0) ui_.Beep(errorSoundType_);
}

std::string FormatDecimal(const std::string& picture, double value) {
    std::string s = platform::FormatPicture(picture, value);
    size_t comma = s.find(',');
    if (comma != std::string::npos) s[comma] = '.';
    return s;
}

namespace {
// Label and number share eight characters: a label of two leaves six, so "123.4567" becomes
// "123.45". The tail is cut, not rounded, and a label of eight or more leaves an empty text.
std::string CutForLabel(std::string s, const std::string& label) {
    long keep = 8 - static_cast<long>(label.size());
    if (keep < 0) keep = 0;
    if (static_cast<long>(s.size()) > keep) s.resize(static_cast<size_t>(keep));
    return s;
}
}  // namespace

std::string FormatEntry(double value, const std::string& firstAxisLabel) {
    return CutForLabel(platform::Trim(FormatDecimal("#######0.0###", value)), firstAxisLabel);
}

std::string FormatReadout(double value, const std::string& firstAxisLabel) {
    return CutForLabel(platform::Trim(platform::FormatPicture("#######0.0000", value)), firstAxisLabel);
}

int CountOccurrences(const std::string& text, const std::string& searched) {
    // find matches an empty string at each position and at the end, so without this line "abc"
    // would count 4.
    if (searched.empty()) return 0;
    int n = 0;
    for (size_t pos = text.find(searched); pos != std::string::npos; pos = text.find(searched, pos + 1)) ++n;
    return n;
}

}  // namespace draw
