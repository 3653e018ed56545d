/*
 * Stands in for the user: each dialog call records what it was asked, then takes its reply from
 * the front of a queue. Message boxes draw on answers, while text, file and folder prompts share
 * inputs through NextInput, so a test must queue those in the order the code under test asks.
 */
#include "platform/testing/scripted_ui_host.h"

namespace platform::testing {

MsgAnswer ScriptedUiHost::MessageBox(const std::string& text, const std::string& title, MsgButtons buttons,
                                     MsgIcon icon) {
    messages.push_back({text, title, buttons, icon});
    // A queued answer is returned as it is, even when buttons does not offer it.
    if (!answers.empty()) {
        MsgAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgAnswer::Yes;
    case MsgButtons::RetryCancel: return MsgAnswer::Retry;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    default: return MsgAnswer::Ok;
    }
}

// A queued nullopt cancels one prompt and leaves the later entries for the prompts that follow.
std::optional<std::string> ScriptedUiHost::NextInput() {
    if (inputs.empty()) return std::nullopt;
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

std::optional<std::string> ScriptedUiHost::InputBox(const std::string& prompt, const std::string&,
                                                    const std::string&) {
    prompts.push_back(prompt);
    return NextInput();
}

std::optional<std::string> ScriptedUiHost::ChooseOpenFile(const FileChoice& choice) {
    fileChoices.push_back(choice);
    return NextInput();
}

std::optional<std::string> ScriptedUiHost::ChooseSaveFile(const FileChoice& choice) {
    fileChoices.push_back(choice);
    return NextInput();
}

std::optional<std::string> ScriptedUiHost::ChooseFolder(const std::string& title, const std::string&) {
    prompts.push_back(title);
    return NextInput();
}

}  // namespace platform::testing
