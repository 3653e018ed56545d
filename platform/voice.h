#pragma once
// Spoken prompts. Speaks through the espeak-ng program when it is installed; otherwise it is
// silent. Speaking never blocks: a new text is queued behind the one being spoken.
#include <memory>
#include <string>

namespace platform {

class Voice {
public:
    virtual ~Voice() = default;
    virtual void Speak(const std::string& text) = 0;
};

class SilentVoice : public Voice {
public:
    void Speak(const std::string&) override {}
};

// The espeak-ng voice, or a silent one when the program is missing.
std::unique_ptr<Voice> CreateSystemVoice();

}  // namespace platform
