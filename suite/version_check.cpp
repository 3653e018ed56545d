/*
 * Decides whether a program may run with the function library it found, and tells the user when it
 * may not. The version must be a finite number and, rounded to two places, reach the rule's
 * minimum; only after that fails does the rule choose between a plain notice and the offer of a
 * download. No answer of the user turns the result into true.
 */
#include "suite/version_check.h"

#include "platform/fnlib.h"
#include "platform/text8.h"
#include "suite/suite_settings.h"

#include <cmath>

namespace suite {

bool CheckDllVersion(const VersionRule& rule, float libraryVersion, platform::UiHost& ui,
                     const std::function<bool()>& startDownloader, const std::string& programFolder) {
    using platform::MsgAnswer, platform::MsgButtons, platform::MsgIcon;
    const std::string title = BaseEditionName;
    if (!std::isfinite(libraryVersion)) {
        ui.MessageBox("Program Access Error in DLL", title, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // 1.156 becomes 1.16 here and meets a minimum of 1.16, while 1.15 stays below it.
    const float v = static_cast<float>(fnlib::KFROUND(libraryVersion, 2));
    // Compare in single precision, as the stored figure is one, with a hair of slack so that
    // 1.2 rounded to a float still counts as 1.20.
    if (v + 1e-6f >= rule.minimum) return true;

    const std::string update = std::string("DLL Update to ") + rule.required + " required";
    if (!rule.offerDownload) {
        ui.MessageBox(update, title, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    MsgAnswer a = ui.MessageBox(update + "\r\nGet this from the Web now?\r\n", title, MsgButtons::YesNo,
                                MsgIcon::Information);
    // An empty startDownloader counts as a missing helper; it is tested first because calling an
    // empty std::function throws.
    if (a == MsgAnswer::Yes && !(startDownloader && startDownloader()))
        ui.MessageBox("Tolfetch.exe is missing from " + platform::PathInText(programFolder) + "  ", title, MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

}  // namespace suite
