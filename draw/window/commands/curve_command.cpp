#include "draw/window/commands/curve_command.h"

#include "draw/geometry/chains/chain_files.h"
#include "draw/geometry/curves.h"
#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/number_format.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

namespace draw {

namespace {

constexpr int16_t PointKind = 0;
constexpr int16_t StartKind = 9;
constexpr size_t MinimumRecords = 3;

bool IsChainFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
    return ext == ".CB$";
}

}  // namespace

bool CurveThroughChains(Drawing& d, const std::string& workFolder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(workFolder, ec)) {
        if (entry.is_regular_file(ec) && IsChainFile(entry.path())) files.push_back(entry.path().string());
    }
    // Chain numbers are five digits: name order is chain order.
    std::sort(files.begin(), files.end());
    std::vector<ChainRecord> records;
    for (const std::string& path : files) {
        ChainBuffer one;
        std::string error;
        if (!ReadChainFile(path, one, error)) continue;
        records.insert(records.end(), one.Records.begin() + 1, one.Records.end());
    }
    if (records.size() < MinimumRecords) return true;
    // Only the points and the starts: the other records leave no spare places behind.
    CurvePoints points;
    for (const ChainRecord& r : records) {
        if (r.Kind == PointKind || r.Kind == StartKind) points.push_back({r.Value[4], r.Value[5]});
    }
    if (!d.CurveStep.has_value()) {
        // Asked here, not by the fitting, so that Cancel backs out before a line is drawn.
        const std::optional<double> typed = d.Host->AskCurveSteps(" " + Msg(ToldrawText::StepsBetweenPoints));
        if (!typed) return false;
        d.CurveStep = typed;
    }
    FitCurve(d, points);
    return true;
}

std::optional<double> CurveStepSetting(const std::string& keyText) {
    if (keyText.empty()) return std::nullopt;
    return platform::Val(keyText);
}

}  // namespace draw
