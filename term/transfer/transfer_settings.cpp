/*
 * Keeps transfer settings as texts under numbered keys and works out the flags, strings and
 * numbers that follow from them. The constructor fills in only texts and tables, so Derive has to
 * run once the values are set and again after a change.
 */
#include "term/transfer/transfer_settings.h"

#include "platform/number_format.h"

#include <cmath>

namespace tolterm {

TransferSettings::TransferSettings()
    : sendXlat(IdentityTable()), receiveXlat(IdentityTable()), fileNameXlat(IdentityTable()) {
    Value(key::BaudRate) = "9600";
    Value(key::DataBits) = "8";
    Value(key::StopBits) = "1";
    Value(key::Parity) = "N";
    Value(key::CommPort) = "1";
    Value(key::Handshake) = "0";
}

double TransferSettings::Number(int k) const { return term::NumericValue(Value(k)); }
long TransferSettings::Rounded(int k) const { return RoundEven(Number(k)); }

namespace {
// The search resumes behind the inserted text, so a replacement is not replaced again. An empty
// search text must not be passed, as it would match without end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p + to.size()))
        text.replace(p, from.size(), to);
    return text;
}
// Only the exact lower-case marker is converted; "<cr><lf>" passes unchanged.
std::string StartText(const std::string& v) {
    if (v == "<cr>") return "\r";
    if (v == "<lf>") return "\n";
    return v;
}
}  // namespace

void TransferSettings::Derive() {
    long hs = Rounded(key::Handshake);
    std::string h = platform::Trim(Value(key::Handshake));
    // Blanks aside, only these exact texts count: "2" sets flowRts alone, while "2.0" leaves all
    // four flags false.
    bool valid = h == "0" || h == "1" || h == "2" || h == "3";
    flowNone = valid && hs == 0;
    flowXon = valid && hs == 1;
    flowRts = valid && hs == 2;
    flowDsr = valid && hs == 3;
    std::string api = platform::Trim(Value(key::UseAPI));
    softwareFlow = !api.empty() && platform::Val(api) == 0;
    uploadIdentText = ReplaceAll(Value(key::UploadIdent), "<sp>", " ");
    downloadIdentText = ReplaceAll(Value(key::DownloadIdent), "<sp>", " ");
    uploadStartText = StartText(Value(key::UploadStart));
    downloadStartText = StartText(Value(key::DownloadStart));
    remoteMode = !uploadIdentText.empty() && !uploadStartText.empty() && !downloadIdentText.empty() &&
                 !downloadStartText.empty();
    waitStartSecs = Number(key::WaitStart);
    waitResetSecs = Number(key::WaitReset);
    suppressChars = DecodeCharSpec(Value(key::Suppress));
    bufferMultiplier = remoteMode ? 10 : 1;
    // Gives 0.05 * 10 = 0.5 in remote mode and 0.05 otherwise, so remoteMode must be settled
    // first.
    bufferFactor = std::min(1.0, 0.05 * bufferMultiplier);
}

}  // namespace tolterm
