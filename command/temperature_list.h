#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vibcnt/decimal.h"

// vibthermo's temperatures as the command line gives them.
namespace vibcnt::command {

// The most temperatures one list may give.
inline constexpr std::size_t mostTemperatures = 1'000'000;

// Values and ranges FROM:TO:STEP separated by commas, in K, each exact:
// a range is FROM, FROM + STEP, ... up to TO. The reason for the first
// item refused, or none.
//   "298.15,300:500:100" -> 298.15, 300, 400, 500
//   "0" -> "the temperature 0 is not > 0"   "300:200:10" -> "the range 300:200:10 ends below its start"
std::optional<std::string> readTemperatures(std::string_view list, std::vector<Decimal>& temperatures);

}  // namespace vibcnt::command
