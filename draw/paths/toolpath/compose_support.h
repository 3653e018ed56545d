#pragma once
// Small services the composition and the acceptance share: questions, speech, the failure
// boxes and the texts of the toolpath's name.
#include "draw/paths/machining.h"

#include <string>

namespace draw {
class ToolpathRecordWriter;
}

namespace draw::compose {

inline constexpr const char* MachineErrorCaption = "MachineError";

// Failure numbers the boxes show.
inline constexpr int InvalidNumberFailure = 6;
inline constexpr int FileNotOpenFailure = 52;
inline constexpr int FileNotFoundFailure = 53;
inline constexpr int ReadPastEndFailure = 62;
inline constexpr int FileAccessFailure = 75;

// Speaks text when the voice is on.
void Speak(Machining& m, const std::string& text);
// A yes/no question with the question icon; true for Yes (no window answers No).
bool AskYes(Machining& m, const std::string& text, const std::string& title);
// The box of a failure trapped during the composition, titled "MachineError" and the number
// of failures before it; raises that number.
void MachineErrorBox(Machining& m, const std::string& text);
// The prompt line: PromptText set and shown (quiet: not spoken).
void ShowPrompt(Machining& m, const std::string& text, bool quiet);
// A failure to open or write the toolpath or the line file: the "MachineError" box, then
// the box that says the file was not saved.
void ReportNotSaved(Machining& m, int number, const std::string& text);

// While one lives, WriteToolpathRecord for m goes through writer.
class ActiveWriterScope {
public:
    ActiveWriterScope(Machining& m, ToolpathRecordWriter& writer);
    ~ActiveWriterScope();
    ActiveWriterScope(const ActiveWriterScope&) = delete;
    ActiveWriterScope& operator=(const ActiveWriterScope&) = delete;

private:
    Machining* previousMachining_;
    ToolpathRecordWriter* previousWriter_;
};

// The path in capitals, as the progress and completion prompts show it.
std::string Capitals(const std::string& path);

}  // namespace draw::compose
