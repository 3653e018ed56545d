#pragma once
// The toolpath file's two number forms, its line-forming rule, and the split of a toolpath
// file into its two-line records.
#include <string>
#include <vector>

namespace draw {

// Every line of a toolpath file ends with this.
inline constexpr const char* ToolpathLineEnd = "\r\n";
// The picture of chain coordinates.
inline constexpr const char* CoordinatePicture = "######0.0########";

// Shortest decimal form, at most 15 significant digits, no leading zero before the point,
// exponent form below 0.0001 and from 1e15 ("1E-05"), with a leading blank when not negative.
std::string NumberForm(double value);
// "######0.0########".
std::string CoordinateForm(double value);
// Blanks removed, then each "_" turned into one blank.
std::string FormRecordData(const std::string& data);

// One record: the code line and the data line, without their line ends.
struct ToolpathRecord {
    std::string Code;
    std::string Data;
};

// The code line, then the data line, each ended by CR LF.
std::string ToolpathRecordText(const std::string& code, const std::string& data);

// Splits a toolpath file into records. Lines may end in CR LF or LF. False, with the reason
// and nothing in records, when the file is empty, a code line is not a whole number from 0
// to 99, or the last record has no data line.
bool SplitToolpathRecords(const std::string& bytes, std::vector<ToolpathRecord>& records, std::string& error);

}  // namespace draw
