#pragma once
// The numbered file errors the file commands report, in the old run-time's numbering.
#include <string>

namespace draw {

// Message-box title of a file error: "Error" and the error number.
std::string FileErrorTitle(int number);
inline constexpr int ErrorPathNotFound = 76;
inline constexpr int ErrorPathFileAccess = 75;
inline constexpr int ErrorFileNotFound = 53;

}  // namespace draw
