#pragma once
// One machine configuration: the 44 settings of a machine's setting file, held as text and
// read as numbers at the moment of use.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace term {

inline constexpr int SettingCount = 44;

// Setting numbers, as the file orders them.
enum Setting : int {
    kBaudRate = 1, kDataBits, kStopBits, kParity, kCommPort, kHandshake, kScreenText, kEcho,
    kSendTable, kReceiveTable, kSendPath, kReceivePath, kSuppress, kIgnore, kSaveStart, kSaveEnd,
    kSendWaitText, kOnFileChr, kWaitChr, kSkip, kIntpretEOL, kEOLString, kEOLDelay, kIntpretEOF,
    kEOFString, kEOFDelay, kAddSE, kAddEOL, kSendPunch, kSendWait, kNullsAtStart, kNullsAtEnd,
    kDSRFlow, kControlFile, kDownloadIdent, kDownloadStart, kUploadIdent, kUploadStart,
    kWaitStart, kWaitReset, kEvaluateFile, kUseFileList, kFileNameTable, kUseAPI,
};

// The key names, 1 to 44 (entry 0 is empty).
const std::array<std::string, SettingCount + 1>& SettingKeys();

inline const std::string SettingSection = "Setting Data";

// SettingValues: entry k is setting k; entry 0 carries nothing.
class MachineSettings {
public:
    std::string& operator[](int k) { return values_.at(static_cast<size_t>(k)); }
    const std::string& operator[](int k) const { return values_.at(static_cast<size_t>(k)); }
    bool operator==(const MachineSettings&) const = default;

private:
    std::array<std::string, SettingCount + 1> values_{};
};

// The number at the start of a text the way the settings are read: blanks, tabs and line
// feeds skipped, "&H" up to four hexadecimal digits a signed 16-bit value ("&HFFFF" is -1),
// longer ones a signed 32-bit value; no number gives 0.
double NumericValue(const std::string& text);
// Rounded to the nearest whole number, halves to even (10.5 gives 10, 11.5 gives 12); 0 when
// the value is not a number or lies outside the range of a long long, the way a text without
// a number reads.
long long WholeNumber(double value);

// A truth value as the settings store it: "True", "False" or a number (non-zero is true).
// Empty optional for anything else.
std::optional<bool> TruthValue(const std::string& text);

// The load checks: whether a value is one the line settings accept.
bool IsValidBaud(const std::string& v);
bool IsValidDataBits(const std::string& v);
bool IsValidStopBits(const std::string& v);
bool IsValidParity(const std::string& v);
bool IsValidHandshake(const std::string& v);

// The check-box rule: 0, 1 or 2 for a box, empty optional to leave the box as it was.
std::optional<int> CheckState(const std::string& value);

// The fraction of the line speed a driver-paced transmit buffer holds: 0.05 per step of
// the multiplier (as the single-precision value nearest 0.05), at most the whole speed.
double BufferFactorFor(int bufferMultiplier);

}  // namespace term
