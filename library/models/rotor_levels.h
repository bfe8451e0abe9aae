#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
// held with its states, 32 bytes, and sorted with as much again beside it:
// 2^21 of them are 134 MB, whatever the grid.
inline constexpr std::size_t mostRotorLevels = std::size_t{1} << 21;

// The bound of a level made in long double and truncated to `units`:
// truncatedUnits(energy * 2^-50) + 2, its 2^-50 exact in long double, from
// the whole units, as truncating x / 2^50 is truncating x, then dividing.
inline Decimal::Units floatingBound(Decimal::Units units) { return (units >= 0 ? units >> 50 : -((-units) >> 50)) + 2; }

// A rotor's level above its ground level, in units of 10^-18 cm-1, with
// its states (not divided by sigma).
struct RotorLevel {
  Decimal::Units energy;
  Count states;
};

// How far a rotor's true levels may lie from their energies: not at all
// (exact), each by its own bound from its energy (made in long double), or
// all by one (a hindered rotor's solve).
struct LevelBound {
  enum Kind : std::uint8_t { exact, fromEnergy, forAll } kind = exact;
  Decimal::Units all = 0;
  Decimal::Units of(Decimal::Units energy) const {
    return kind == fromEnergy ? floatingBound(energy) : kind == forAll ? all : 0;
  }
};

// A rotor's levels at most `highest`, ascending, and their bound: on large
// pages, as there may be hundreds of thousands.
struct RotorLevels {
  std::vector<RotorLevel, kernel::LargePageAllocator<RotorLevel>> levels;
  LevelBound bound;
};
// The states of each of a ladder's levels, as many.
using LevelWeights = std::vector<Count, kernel::LargePageAllocator<Count>>;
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

// static_cast<Decimal::Units>(x), truncated toward zero, for |x| < 2^126:
// a rotor's levels are made by the hundred thousand, the runtime's
// conversion goes bit by bit and the hardware's switches the x87 rounding
// mode twice a value, which stalls the loop. Where long double is the
// 80-bit extended format, its 64-bit significand is shifted into place
// instead: x = significand 2^(exponent - 63), exactly.
inline Decimal::Units truncatedUnits(long double x) {
  using Limits = std::numeric_limits<long double>;
  if constexpr (Limits::digits == 64 && Limits::max_exponent == 16384 && sizeof(long double) >= 10) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &x, sizeof x);
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, bytes, sizeof significand);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    const int exponent = (signAndExponent & 0x7fff) - 16383;
    if (exponent < 0) return 0;
    const Count magnitude = exponent >= 63 ? static_cast<Count>(significand) << (exponent - 63)
                                           : static_cast<Count>(significand >> (63 - exponent));
    const auto value = static_cast<Decimal::Units>(magnitude);
    return (signAndExponent & 0x8000) != 0 ? -value : value;
  } else {
    return static_cast<Decimal::Units>(x);
  }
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
    levels_.levels.push_back({energy, states});
  }
  void add(long double energy, Count states) {
    room();
    levels_.levels.push_back({truncatedUnits(energy), states});
    levels_.bound.kind = LevelBound::fromEnergy;
  }
  // In order of energy, levels of one energy in the order made.
  void sort();
  RotorLevels take() && { return std::move(levels_); }

 private:
  void room() const {
    if (levels_.levels.size() == mostRotorLevels) {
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
  // The states of each of those levels in their order, made once: the
  // ladders placed from them share them where they keep the levels from
  // the lowest up, each its own first ones.
  std::shared_ptr<const LevelWeights> statesOf(std::size_t index);

 private:
  std::vector<std::optional<RotorLevels>> made_;
  std::vector<std::shared_ptr<const LevelWeights>> states_;
};

}  // namespace vibcnt::detail
