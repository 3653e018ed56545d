#include "draw/paths/machining.h"

#include <algorithm>

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/geometry_support.h"
#include "draw/geometry/intersections.h"
#include "platform/fnlib.h"
#include "platform/pi.h"

namespace draw {

MachiningHost& SilentMachiningHost() {
    static MachiningHost host;
    return host;
}

Machining::Machining(Drawing& drawing, ChainState& chains) : D(drawing), Chains(chains), Host(&SilentMachiningHost()) {}

double EvaluateEntry(Drawing& d, const std::string& text, bool report) {
    fnlib::ValueTable table{};
    table[0] = platform::StatedPi;
    int16_t status = 0;
    const double value = fnlib::KFRVAL(text, table, status);
    if (status <= 0) {
        d.GeometryErrorCode = 0;
        return value;
    }
    if (report) {
        d.GeometryErrorCode = 16;
        ReportGeometryError(d);
    }
    return 0;
}

bool EnsureWritable(Machining& m, const std::string& path) {
    // A refusal returns at once; the caller's open then fails and is reported by it.
    if (!AllowWriteAccess(m.D, path)) return false;
    m.D.Host->YieldEvents();
    return true;
}

namespace {

// Chains named in one line before the rest are counted.
constexpr size_t NamedChainsPerLine = 5;

// One line for each saying, naming its chains ("Chains 00001, 00004 and 3 more: ...").
void SayGrouped(const std::vector<std::pair<std::string, std::string>>& chains, std::vector<std::string>& out) {
    std::vector<std::string> sayings;
    for (const auto& [chain, said] : chains) {
        if (std::find(sayings.begin(), sayings.end(), said) == sayings.end()) sayings.push_back(said);
    }
    for (const std::string& said : sayings) {
        std::vector<std::string> names;
        for (const auto& [chain, text] : chains) {
            if (text == said) names.push_back(chain.substr(0, chain.find('.')));
        }
        std::string line = names.size() == 1 ? "Chain " : "Chains ";
        for (size_t i = 0; i < names.size() && i < NamedChainsPerLine; ++i) line += (i == 0 ? "" : ", ") + names[i];
        if (names.size() > NamedChainsPerLine) line += " and " + std::to_string(names.size() - NamedChainsPerLine) + " more";
        out.push_back(line + ": " + said);
    }
}

}  // namespace

std::vector<std::string> ChainsToSay(const DriverState& d) {
    std::vector<std::string> all;
    SayGrouped(d.NestedChains, all);
    for (const auto* said : {&d.LeftOutChains, &d.BridgedChains}) all.insert(all.end(), said->begin(), said->end());
    SayGrouped(d.LeadChains, all);
    return all;
}

}  // namespace draw
