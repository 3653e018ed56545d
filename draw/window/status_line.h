#pragma once
// Small services the whole of Toldraw calls: the prompt line (spoken when voice is on), the
// error beep, number texts with a point, and file-name helpers.
#include "draw/geometry/files/file_state.h"  // BaseFileName
#include "platform/event_pump.h"
#include "platform/ui_host.h"
#include "platform/voice.h"

#include <string>

namespace draw {

class StatusLine {
public:
    StatusLine(platform::UiHost& ui, platform::EventPump& pump) : ui_(ui), pump_(pump) {}
    void SetVoice(platform::Voice* voice) { voice_ = voice; }
    void SetErrorSoundType(int type) { errorSoundType_ = type; }

    std::string PromptText;

    // The panel shows " " + PromptText; spoken when voice is on and the text is not empty.
    void ShowStatus();
    void ShowStatusQuiet();
    void ErrorBeep();
    void Speak(const std::string& text);

private:
    platform::UiHost& ui_;
    platform::EventPump& pump_;
    platform::Voice* voice_ = nullptr;
    int errorSoundType_ = 32;
};

// The value formatted with the picture; the first "," becomes ".".
std::string FormatDecimal(const std::string& picture, double value);
// Value fields: "#######0.0###", trimmed, cut to 8 characters less the length of the first
// axis label of the current canvas.
std::string FormatEntry(double value, const std::string& firstAxisLabel = "");
// The coordinate read-out: "#######0.0000", cut the same way.
std::string FormatReadout(double value, const std::string& firstAxisLabel = "");
// Occurrences of searched in text, case-sensitive, overlapping ones counted.
int CountOccurrences(const std::string& text, const std::string& searched);

}  // namespace draw
