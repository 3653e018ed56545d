#pragma once
// The start-up check that the function library is recent enough for the program.
#include "platform/ui_host.h"

#include <functional>
#include <string>

namespace suite {

struct VersionRule {
    float minimum;            // compared after rounding the library's version to 2 places
    const char* required;     // "1.20"
    bool offerDownload;       // Toldraw asks whether to fetch an update
};

inline constexpr VersionRule ToldrawVersion{1.20f, "1.20", true};
inline constexpr VersionRule TolpostVersion{1.16f, "1.16", false};
inline constexpr VersionRule ToleditVersion{1.16f, "1.16", false};
inline constexpr VersionRule TolshapeVersion{1.18f, "1.18", false};
inline constexpr VersionRule ToltermVersion{1.16f, "1.16", false};

// True when the program may go on. Otherwise the user has been told and the program must
// end. startDownloader (Toldraw) starts the outside update helper and returns false when it
// is not installed; it is only called when the user says Yes.
bool CheckDllVersion(const VersionRule& rule, float libraryVersion, platform::UiHost& ui,
                     const std::function<bool()>& startDownloader, const std::string& programFolder);

}  // namespace suite
