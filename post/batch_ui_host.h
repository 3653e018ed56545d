#pragma once
// A UiHost for runs without a user (benchmarks, fuzzing, batch use): every question is
// answered No, every prompt with an empty text, and the NC file goes to a fixed path.
#include "platform/ui_host.h"

#include <string>

namespace post {

class BatchUiHost : public platform::UiHost {
public:
    std::string output;  // the answer of the save dialog
    platform::MsgAnswer MessageBox(const std::string&, const std::string&, platform::MsgButtons, platform::MsgIcon) override {
        return platform::MsgAnswer::No;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice&) override { return output; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void SetStatus(const std::string&) override {}
};

}  // namespace post
