#pragma once
// Fields that are no number, or a number no double holds, as damaged or foreign files carry
// them. Every reader of a file that takes numbers is tried with each: none may be read as 0
// or as its leading digits.
#include <array>
#include <string_view>

namespace platform::testing {

struct BadNumberField {
    std::string_view text;
    bool beyondRange;  // a number, but beyond what a double holds: refused as such
};

inline constexpr std::array<BadNumberField, 8> BadNumberFields{{
    {"nan", false}, {"inf", false}, {"-inf", false}, {"abc", false},
    {"1.2.3", false}, {"-", false}, {"1e400", true}, {"0x10", false},
}};

}  // namespace platform::testing
