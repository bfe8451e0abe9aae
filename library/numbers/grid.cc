/*
 * Turns rounding and harmonic rules into their names and back; the lookups compare with what the
 * naming functions return, so each spelling stands in one place and must match exactly, case
 * included.
 */
#include "vibcnt/grid.h"

#include <optional>
#include <string_view>

namespace vibcnt {

const char* roundingName(Rounding rounding) {
  switch (rounding) {
    case Rounding::nearest: return "nearest";
    case Rounding::down: return "down";
    case Rounding::up: return "up";
  }
  // Reached only by a value that the switch does not list.
  return "nearest";
}

std::optional<Rounding> roundingNamed(std::string_view name) {
  for (const Rounding rounding : {Rounding::nearest, Rounding::down, Rounding::up}) {
    if (name == roundingName(rounding)) return rounding;
  }
  return std::nullopt;
}

const char* harmonicRuleName(HarmonicRule rule) { return rule == HarmonicRule::levels ? "levels" : "quantum"; }

std::optional<HarmonicRule> harmonicRuleNamed(std::string_view name) {
  for (const HarmonicRule rule : {HarmonicRule::quantum, HarmonicRule::levels}) {
    if (name == harmonicRuleName(rule)) return rule;
  }
  return std::nullopt;
}

}  // namespace vibcnt
