#pragma once
// The toolpath file's two number forms and its line-forming rule.
#include <string>

namespace draw {

// Shortest decimal form, at most 15 significant digits, no leading zero before the point,
// exponent form below 0.0001 and from 1e15 ("1E-05"), with a leading blank when not negative.
std::string NumberForm(double value);
// "######0.0########".
std::string CoordinateForm(double value);
// Blanks removed, then each "_" turned into one blank.
std::string FormRecordData(const std::string& data);

}  // namespace draw
