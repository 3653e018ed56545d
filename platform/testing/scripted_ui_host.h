#pragma once
// A UiHost for tests: records what was shown and answers from queues. An empty answer queue
// answers message boxes with their default (the first button) and cancels every choice.
#include "platform/ui_host.h"

#include <deque>
#include <string>
#include <vector>

namespace platform::testing {

struct ShownMessage {
    std::string text, title;
    MsgButtons buttons;
    MsgIcon icon;
};

class ScriptedUiHost : public UiHost {
public:
    MsgAnswer MessageBox(const std::string& text, const std::string& title, MsgButtons buttons, MsgIcon icon) override;
    std::optional<std::string> InputBox(const std::string& prompt, const std::string& title,
                                        const std::string& initial) override;
    std::optional<std::string> ChooseOpenFile(const FileChoice& choice) override;
    std::optional<std::string> ChooseSaveFile(const FileChoice& choice) override;
    std::optional<std::string> ChooseFolder(const std::string& title, const std::string& start) override;
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void Beep(int soundType) override { beeps.push_back(soundType); }

    std::deque<MsgAnswer> answers;
    std::deque<std::optional<std::string>> inputs;  // InputBox, file and folder choices in order
    std::vector<ShownMessage> messages;
    std::vector<std::string> prompts;
    std::vector<FileChoice> fileChoices;
    std::vector<std::string> statuses;
    std::vector<int> beeps;

private:
    std::optional<std::string> NextInput();
};

}  // namespace platform::testing
