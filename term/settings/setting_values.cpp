/*
 * Supplies the key names of the settings and turns their stored text into numbers, truth values
 * and check-box states. Numbers go through NumericValue, which is lenient and gives 0 where there
 * is none, whereas TruthValue and CheckState return an empty optional for what they do not accept.
 * The line checks compare exact text, so "9600 " or "09600" is not a valid speed.
 */
#include "term/settings/setting_values.h"

#include "platform/number_format.h"
#include "platform/whole_number.h"

#include <cctype>
#include <cmath>

namespace term {

// Position in this list is the setting number, so it must stay in step with the Setting enum. One
// name too few would still compile and leave the last key empty.
const std::array<std::string, SettingCount + 1>& SettingKeys() {
    static const std::array<std::string, SettingCount + 1> keys = {
        "", "BaudRate", "DataBits", "StopBits", "Parity", "CommPort", "Handshake", "ScreenText", "Echo",
        "SendTable", "ReceiveTable", "SendPath", "ReceivePath", "Suppress", "Ignore", "SaveStart",
        "SaveEnd", "SendWaitText", "OnFileChr", "WaitChr", "Skip", "IntpretEOL", "EOLString",
        "EOLDelay", "IntpretEOF", "EOFString", "EOFDelay", "AddSE", "AddEOL", "SendPunch", "SendWait",
        "NullsAtStart", "NullsAtEnd", "DSRFlow", "ControlFile", "DownloadIdent", "DownloadStart",
        "UploadIdent", "UploadStart", "WaitStart", "WaitReset", "EvaluateFile", "UseFileList",
        "FileNameTable", "UseAPI"};
    return keys;
}

double NumericValue(const std::string& text) {
    std::string t;
    // Blanks are dropped inside the text too, so "1 200" reads as 1200.
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') t += c;
    if (t.size() >= 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h')) {
        size_t digits = 0;
        while (2 + digits < t.size() && std::isxdigit(static_cast<unsigned char>(t[2 + digits]))) ++digits;
        double v = platform::Val(t.substr(0, 2 + digits));
        // The number of digits chooses the width, not the size of the value: "&HFFFF" is 65535 -
        // 65536 = -1, while "&H0FFFF" has five digits and stays 65535.
        if (digits <= 4 && v >= 32768) return v - 65536;
        if (digits > 4 && v >= 2147483648.0) return v - 4294967296.0;
        return v;
    }
    return platform::Val(t);
}

long long WholeNumber(double value) { return platform::RoundedWhole<long long>(value).value_or(0); }

std::optional<bool> TruthValue(const std::string& text) {
    std::string t = platform::Trim(text);
    // Three spellings of each word are accepted; another mix such as "tRUE" falls through to the
    // number test and gives no value.
    if (t == "True" || t == "true" || t == "TRUE") return true;
    if (t == "False" || t == "false" || t == "FALSE") return false;
    if (!platform::IsNumeric(t)) return std::nullopt;
    return platform::Val(t) != 0;
}

bool IsValidBaud(const std::string& v) {
    return v == "110" || v == "300" || v == "600" || v == "1200" || v == "2400" || v == "4800" || v == "9600" ||
           v == "19200";
}
bool IsValidDataBits(const std::string& v) { return v == "5" || v == "6" || v == "7" || v == "8"; }
bool IsValidStopBits(const std::string& v) { return v == "1" || v == "1.5" || v == "2"; }
bool IsValidParity(const std::string& v) { return v == "N" || v == "O" || v == "E" || v == "M" || v == "S"; }
bool IsValidHandshake(const std::string& v) { return v == "0" || v == "1" || v == "2" || v == "3"; }

std::optional<int> CheckState(const std::string& value) {
    // Rounding comes before the range test, so "1.6" counts as 2 and "3" leaves the box alone. An
    // empty text reads as 0, which is a valid state and not a missing one.
    const std::optional<int> n = platform::RoundedWhole<int>(NumericValue(value));
    if (n && *n >= 0 && *n <= 2) return n;
    return std::nullopt;
}

double BufferFactorFor(int bufferMultiplier) {
    // A multiplier of 4 gives about 0.2. At 20 the product lands slightly above 1, because the
    // single-precision 0.05 is a little too large, and the limit brings it back to exactly 1.
    double f = static_cast<double>(0.05f) * bufferMultiplier;
    return f > 1.0 ? 1.0 : f;
}

}  // namespace term
