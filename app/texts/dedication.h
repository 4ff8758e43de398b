// The texts of the dedication screen (shown as they stand, markup on).
#pragma once

#include <array>
#include <string_view>

namespace app::texts {

inline constexpr std::array<std::string_view, 3> kDedicationLines = {
    "     I wish to extend a very special thanks to those men and women that serve",
    "in the armed forces of this country.  Also, a special remembrance for those",
    "that gave the supreme sacrifice so that I may live in freedom.  Their life.",
};
inline constexpr std::string_view kDedicationSignature = "- The authors of Tidewell Calendar";

}  // namespace app::texts
