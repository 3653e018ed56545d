#pragma once
// Bringing a post definition into memory: the stored file into plain lines (LoadPostFile),
// and the lines into the run's model (ParsePost).
#include "post/post_state.h"

#include <array>
#include <string>

namespace post {

// Reads the stored post at path into state.Post; every failure is shown to the user here.
void LoadPostFile(TolpostState& state, const std::string& path, RunHost& host);

// Comments between single quotes go; a lone quote cuts the rest of the line.
std::string RemoveQuotedText(std::string line);

// The text after the first "\" (the whole text when there is none).
std::string ValueOfLine(const std::string& text);
std::string RemoveBlanks(const std::string& text);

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
};

// Fills model from the post's lines; 0 when the post is whole, else the number of the first
// fault (a post error number; k + 10, 2000 + k, 3000 + k, 4000 + k for a file that ends early).
int ParsePost(const PostFile& post, PostModel& model);

}  // namespace post
