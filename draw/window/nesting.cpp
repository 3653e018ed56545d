/*
 * Prepares parts for nesting: settles an allowance, rebuilds the chains with it and starts the
 * move by mouse. Nest is the entry; AbortFlag, cleared first, decides whether it goes on to
 * chaining and moving or resets the allowance. An allowance of 0 means none, so Allowance returns
 * 0 for unusable text too.
 */
#include "draw/window/nesting.h"

#include "draw/geometry/drawing_host.h"
#include "draw/geometry/toldraw_messages.h"
#include "platform/app_store.h"
#include "platform/fnlib.h"
#include "platform/pi.h"

#include <cmath>

namespace draw {

namespace {

constexpr const char* NestSection = "Nest";
constexpr int16_t LastChainNumber = 999;

// A typed or stored allowance; what does not evaluate, or lies beyond the coordinate limit,
// counts as none.
double Allowance(const std::string& text) {
    fnlib::ValueTable table{};
    table[0] = platform::StatedPi;
    int16_t status = 0;
    const double value = fnlib::KFRVAL(text, table, status);
    return status <= 0 && std::isfinite(value) && std::fabs(value) <= ValueLimit ? value : 0;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // An all-space text must leave here, since substr throws when it starts at npos.
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

void Nest(Drawing& d, double& nestKerf, platform::AppStore& store, NestHost& host, bool datumFixed) {
    d.Command.AbortFlag = 0;
    if (!datumFixed) {
        const std::string stored = store.Read(NestSection, "Kerf");
        nestKerf = Allowance(stored);
        if (nestKerf == 0) {
            // Three outcomes: Cancel aborts, a usable non-zero text is kept and stored, and a text
            // that comes to 0 goes on to chaining with no allowance and stores nothing.
            const std::optional<std::string> typed =
                host.AskAllowance(Msg(ToldrawText::NestAllowance), " " + Msg(ToldrawText::Distance), stored);
            if (!typed) {
                d.Command.AbortFlag = -1;
            } else if (const double value = Allowance(*typed); value != 0) {
                nestKerf = value;
                store.Write(NestSection, "Kerf", Trimmed(*typed));
            }
        }
    }
    if (d.Command.AbortFlag == 0) {
        if (host.ChainFilesExist()) {
            // Chains become window groups again, to be chained anew with the allowance.
            for (int32_t j = FirstDrawingSlot; j <= d.LastElementIndex; ++j) {
                ElementRecord& e = d.Elements[j];
                // Group 7 becomes -7; 0, negative numbers and those above 999 stay as they are.
                if (e.Type() >= 0 && e.Group >= 1 && e.Group <= LastChainNumber) e.Group = static_cast<int16_t>(-e.Group);
            }
            host.DeleteChainFiles();
        }
        host.GroupToChain(nestKerf);
    }
    if (d.Command.AbortFlag != 0) {
        nestKerf = 0;
        // With 0 stored, the next run with datumFixed false finds no allowance and asks again.
        store.Write(NestSection, "Kerf", "0");
        d.Command.PromptText.clear();
        d.Host->ShowStatus(d.Command.PromptText);
        return;
    }
    host.MoveByMouse();
}

}  // namespace draw
