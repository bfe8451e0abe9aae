#pragma once

#include <span>
#include <string_view>

// A kind's line in the molecule file, as each model's file states it and
// the reader takes it: its keyword, then its numbers in their places, then
// NAME=VALUE for the names here and the flag words here, in any case.
namespace vibcnt::detail {

struct LineGrammar {
  std::string_view keyword;
  std::span<const std::string_view> names;
  std::span<const std::string_view> flags;
};

}  // namespace vibcnt::detail
