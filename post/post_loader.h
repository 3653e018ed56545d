#pragma once
// Bringing a post definition into memory: the stored file into plain lines (LoadPostFile),
// and the lines into the run's model (ParsePost).
#include "post/post_state.h"

#include <array>
#include <optional>
#include <string>

namespace post {

// Reads the stored post at path into state.Post; every failure is shown to the user here.
void LoadPostFile(TolpostState& state, const std::string& path, RunHost& host);

// Comments between single quotes go; a lone quote cuts the rest of the line.
std::string RemoveQuotedText(std::string line);

// The text after the first "\" (the whole text when there is none).
std::string ValueOfLine(const std::string& text);
std::string RemoveBlanks(const std::string& text);

// A setting that Tolpost reads as a number but that holds none (or one beyond a double):
// where it stands in the post and the text found there.
struct SettingNumberFault {
    int line = 0;     // line of the post file, from 1
    int setting = 0;  // 1..45, as the editor numbers them
    std::string field;
    bool beyondRange = false;
};

struct PostModel {
    std::array<std::string, 39> PostSettings{};
    std::array<std::array<double, 3>, 8> GearRanges{};
    std::array<std::string, 8> GearCodes{};
    std::array<std::array<std::string, 3>, 101> NumberedStrings{};
    std::array<std::string, 28> VariableFormats{};
    std::array<std::string, 17> NumberFormats{};
    std::array<std::string, 15> StandardFunctions{};
    std::array<std::string, 100> CodeMacros{};
    std::array<std::string, 101> TimeMacros{};
    std::optional<SettingNumberFault> NumberFault;  // the parse stopped there
};

// ParsePost's result for a post whose numeric setting holds no number: no post error
// number, the run refuses the post by the fault it names.
inline constexpr int SettingHoldsNoNumber = -1;

// Fills model from the post's lines; 0 when the post is whole, else the number of the first
// fault (a post error number; k + 10, 2000 + k, 3000 + k, 4000 + k for a file that ends early;
// SettingHoldsNoNumber with model.NumberFault set).
int ParsePost(const PostFile& post, PostModel& model);

}  // namespace post
