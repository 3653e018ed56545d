#pragma once
// Easy View: a layout of an NC program in which every byte that does not print shows as its
// decimal code in angle brackets ("<0>", "<200>"), each line marked at its start by the code
// 255 and a tab, by which the editor knows the layout. Line ends stay as they are.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace edit_tools {

// The mark that stands at the start of every line in the layout.
inline constexpr std::string_view EasyViewMark{"\xFF\t", 2};

enum class EasyViewMode { Back = 0, Into = 1, ForSaving = 2 };

// Into: one line (or any text) into the layout. Back: a whole text in the layout back to its
// bytes. ForSaving: the layout without its marks, readable as plain text.
std::string EasyView(const std::string& text, EasyViewMode mode);

bool HasEasyViewMark(std::string_view text);

// The whole text into the layout line by line (a line ends after its LF; the last may have
// none). After each line, step gets the percentage reached; false from it cancels the switch
// and gives nothing.
std::optional<std::string> IntoEasyView(const std::string& text, const std::function<bool(int percent)>& step);

}  // namespace edit_tools
