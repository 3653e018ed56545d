#pragma once
// A user who answers every box with OK and chooses nothing, for benches that run a program's
// code without anyone at the screen.
#include "platform/ui_host.h"

namespace bench_support {

class SilentUi : public platform::UiHost {
public:
    platform::MsgAnswer MessageBox(const std::string&, const std::string&, platform::MsgButtons,
                                   platform::MsgIcon) override {
        return platform::MsgAnswer::Ok;
    }
    std::optional<std::string> InputBox(const std::string&, const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> ChooseOpenFile(const platform::FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseSaveFile(const platform::FileChoice&) override { return std::nullopt; }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
    void SetStatus(const std::string&) override {}
};

}  // namespace bench_support
