#pragma once

#include <optional>
#include <string_view>

namespace vibcnt::program::detail {

// A right-justified number field read back: the text between its blanks as
// std::from_chars reads it (no locale, every digit taken), or nullopt when
// that is not one number and nothing else.
//   "     0.0" -> 0.0   "  0.5470000E+03" -> 547.0   "   1094.00000000000     " -> 1094.0
std::optional<double> readNumberField(std::string_view field);

}  // namespace vibcnt::program::detail
