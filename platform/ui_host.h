#pragma once
// How core code reaches the user: message boxes, input boxes, file and folder choice and the
// status line. Programs wire a Qt implementation (platform/ui); tests a ScriptedUiHost.
#include <optional>
#include <string>

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
// The numbers are those the programs compare answers with (6 Yes, 7 No).
enum class MsgAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct FileChoice {
    std::string title;
    std::string folder;        // start folder
    std::string filter;        // "Text *.txt|*.txt|All *.*|*.*"
    std::string defaultName;
    int filterIndex = 1;
    // A save dialog asks before an existing file is taken; false where the caller asks the
    // question itself, so that the user is asked once.
    bool confirmOverwrite = true;
};

class UiHost {
public:
    virtual ~UiHost() = default;
    // Texts are 8-bit (Windows-1252) as the programs keep them.
    virtual MsgAnswer MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                 MsgIcon icon) = 0;
    // Empty optional when cancelled.
    virtual std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                                const std::string& initial) = 0;
    virtual std::optional<std::string> ChooseOpenFile(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseSaveFile(const FileChoice& choice) = 0;
    virtual std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    // A system sound: 16, 32, 48 or 64 for the four message-box icons; 0 or less is silence.
    virtual void Beep(int soundType) { (void)soundType; }
};

}  // namespace platform
