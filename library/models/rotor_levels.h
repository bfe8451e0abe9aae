#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kernel/large_pages.h"
#include "vibcnt/count.h"
#include "vibcnt/decimal.h"
#include "vibcnt/oscillators.h"

// A rotor's levels from its constants: exact where the constants are, in
// long double with a bound where they come from moments of inertia, a
// hindered rotor's solved.
namespace vibcnt::detail {

// The most levels one rotor may have below the top: a constant so small
// that it has more is a rotor to count as a classical one. Each level is
// held with its states and bound, 48 bytes, and sorted with as much again
// beside it: 2^21 of them are 200 MB, whatever the grid.
inline constexpr std::size_t mostRotorLevels = std::size_t{1} << 21;

// A rotor's levels above its ground level, in units of 10^-18 cm-1, at
// most `highest`, ascending, with the states of each (not divided by sigma).
struct RotorLevel {
  Decimal::Units energy;
  Count states;
  Decimal::Units bound = 0;  // the true level lies within energy +- bound
};
// A rotor's levels: on large pages, as there may be hundreds of thousands.
using RotorLevels = std::vector<RotorLevel, kernel::LargePageAllocator<RotorLevel>>;
RotorLevels rotorLevels(const Oscillator& rotor, Decimal::Units highest);

// About how many levels a rotor has up to `highest` units, from its
// constants; 0 for an oscillator that is no rotor.
double rotorLevelEstimate(const Oscillator& rotor, Decimal::Units highest);

// Refuses a ladder of more than mostRotorLevels levels below the top:
// "`what` has more than 2097152 levels below the top`why`".
[[noreturn]] void refuseTooManyLevels(const std::string& what, const std::string& why = "");

// a * b + c, exact, or none past the units held.
std::optional<Decimal::Units> productPlus(Decimal::Units a, Decimal::Units b, Decimal::Units c = 0);

// The work of making a rotor's `levels` once and sorting them,
// n (log2 n + 1).
double levelsMakingWork(double levels);

// Up to where a ladder of a constant's squares reaches `highest`: about
// sqrt(highest / constant) + 1 levels.
double levelsToReach(long double constant, Decimal::Units highest);

// Refuses, before anything is made, a rotor whose levels to the top would
// be far too many: an estimate past four times mostRotorLevels.
void refuseFarTooMany(double estimate);

// static_cast<Decimal::Units>(x), truncated toward zero, for |x| < 2^126,
// in two 64-bit hardware conversions where the compiler's runtime converts
// bit by bit: a rotor's levels are made by the hundred thousand. Exact:
// x's 64-bit mantissa past 2^64 leaves a whole remainder below 2^64.
inline Decimal::Units truncatedUnits(long double x) {
  if (x < 0) return -truncatedUnits(-x);
  if (x < 0x1p63L) return static_cast<std::int64_t>(x);
  const auto high = static_cast<std::uint64_t>(x * 0x1p-64L);
  const auto low = static_cast<std::uint64_t>(x - static_cast<long double>(high) * 0x1p64L);
  return static_cast<Decimal::Units>((static_cast<Count>(high) << 64) | low);
}

// The numbers a rigid rotor's levels are made in, one formula for both:
// its constants in units of 10^-18 cm-1, exactly, every product checked;
// or from moments of inertia, in long double.
struct ExactEnergy {
  static std::optional<Decimal::Units> productPlus(Decimal::Units a, Decimal::Units b, Decimal::Units c = 0) {
    return detail::productPlus(a, b, c);
  }
  static bool within(Decimal::Units energy, Decimal::Units highest) { return energy <= highest; }
};
struct FloatingEnergy {
  static std::optional<long double> productPlus(long double a, Decimal::Units b, long double c = 0) {
    return a * static_cast<long double>(b) + c;
  }
  // False for NaN too.
  static bool within(long double energy, Decimal::Units highest) { return energy <= static_cast<long double>(highest); }
};

// A rotor's levels as its kind makes them, with room for about as many as
// it has (`estimate`, refused first where far too many), so that they are
// never moved as they grow: each
// exact, or made in long double, then within 2^-50 of itself and two
// units of 10^-18 cm-1 (its own rounding, a few of long double's 2^-64,
// and the truncation to units). Refuses more than mostRotorLevels.
class RotorLevelSink {
 public:
  explicit RotorLevelSink(double estimate);
  void add(Decimal::Units energy, Count states) {
    room();
    levels_.push_back({energy, states});
  }
  void add(long double energy, Count states) {
    room();
    levels_.push_back({truncatedUnits(energy), states, truncatedUnits(energy * 0x1p-50L) + 2});
  }
  // In order of energy, levels of one energy in the order made.
  void sort();
  RotorLevels take() && { return std::move(levels_); }

 private:
  void room() const {
    if (levels_.size() == mostRotorLevels) {
      refuseTooManyLevels("the rotor", ": its constants are those of a classical rotor");
    }
  }
  RotorLevels levels_;
};

// The rotors' levels of one molecule on one grid, made on first use and
// kept for the placings that follow: the bracket places a molecule under
// three roundings, and a rotor's levels are the same under each.
class RotorLevelCache {
 public:
  // rotorLevels(rotor, highest) for the oscillator at `index`, made once.
  const RotorLevels& levelsOf(std::size_t index, const Oscillator& rotor, Decimal::Units highest);

 private:
  std::vector<std::optional<RotorLevels>> made_;
};

}  // namespace vibcnt::detail
