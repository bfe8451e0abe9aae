#include "library/models/oscillator_checks.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "vibcnt/errors.h"

namespace vibcnt::detail {

using Units = Decimal::Units;
namespace {

// A degeneracy, a symmetry number, a fold: a whole number from 1 to `most`.
void checkWholeFromOne(Decimal value, const char* what, std::int64_t most, std::optional<std::size_t> index) {
  if (!wholeNumberOf(value, 1, most)) {
    throw Error(index, std::string("the ") + what + " " + toString(value) + " is not a whole number from 1 to " +
                           std::to_string(most));
  }
}

void checkDegeneracy(Decimal degeneracy, std::optional<std::size_t> index) {
  checkWholeFromOne(degeneracy, "degeneracy", std::numeric_limits<std::int32_t>::max(), index);
}

void checkPositive(Decimal value, const char* what, std::optional<std::size_t> index) {
  if (value.units() <= 0) throw Error(index, std::string("the ") + what + " " + toString(value) + " is not > 0");
}

void checkSymmetryNumber(Decimal sigma, std::optional<std::size_t> index) {
  checkWholeFromOne(sigma, "symmetry number", std::numeric_limits<std::int32_t>::max(), index);
}

// A constant, or the moment of inertia in its place: one of them, > 0.
void checkConstant(Decimal constant, const std::optional<Decimal>& inertia, const char* name, const char* inertiaName,
                   std::optional<std::size_t> index) {
  if (!inertia) {
    checkPositive(constant, name, index);
    return;
  }
  if (constant.units() != 0) throw Error(index, std::string("give ") + name + " or " + inertiaName + ", not both");
  checkPositive(*inertia, inertiaName, index);
}

}  // namespace

void checkValues(const Harmonic& oscillator, std::optional<std::size_t> index) {
  if (oscillator.wavenumber.units() <= 0) {
    throw Error(index, "the wavenumber " + toString(oscillator.wavenumber) + " is not > 0");
  }
  checkDegeneracy(oscillator.degeneracy, index);
}

void checkValues(const Morse& oscillator, std::optional<std::size_t> index) {
  const Units we = oscillator.we.units();
  if (we <= 0) throw Error(index, "the we " + toString(oscillator.we) + " is not > 0");
  checkDegeneracy(oscillator.degeneracy, index);
  Units thrice = 0;
  if (oscillator.wexe.units() > 0 && (__builtin_mul_overflow(oscillator.wexe.units(), 3, &thrice) || thrice > we)) {
    throw Error(index, "the wexe " + toString(oscillator.wexe) + " is above we / 3: the ladder has no level above 0");
  }
}

void checkValues(const Levels& oscillator, std::optional<std::size_t> index) {
  if (oscillator.energies.empty()) throw Error(index, "no levels are given");
  std::optional<Decimal> before;
  for (const Decimal energy : oscillator.energies) {
    if (energy.units() <= 0) throw Error(index, "the level " + toString(energy) + " is not > 0");
    if (before && energy < *before) {
      throw Error(index, "the level " + toString(energy) + " is below the one before it, " + toString(*before));
    }
    before = energy;
  }
}

void checkValues(const Rotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

void checkValues(const LinearRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

void checkValues(const HinderedRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
  if (rotor.barrier.has_value() == !rotor.cosines.empty()) {
    throw Error(index, "a hindered rotor's potential is a barrier V0 and its fold, or a Fourier series, one of them");
  }
  if (!rotor.sines.empty() && rotor.cosines.empty()) throw Error(index, "sines come with the cosines");
  if (rotor.barrier) {
    if (rotor.barrier->units() < 0) throw Error(index, "the barrier V0 " + toString(*rotor.barrier) + " is below 0");
    checkWholeFromOne(rotor.fold, "fold", 1000, index);
  }
  if (rotor.cosines.size() > 1001 || rotor.sines.size() > 1000) {
    throw Error(index, "a Fourier series of more than 1000 terms");
  }
}

void checkValues(const ClassicalTop& top, std::optional<std::size_t> index) {
  const int given = (top.inertiaA ? 1 : 0) + (top.inertiaB ? 1 : 0) + (top.inertiaC ? 1 : 0);
  if (given != 0 && given != 3) {
    throw Error(index, "a top given by its moments of inertia takes all three, IA, IB and IC");
  }
  checkConstant(top.a, top.inertiaA, "A", "IA", index);
  checkConstant(top.b, top.inertiaB, "B", "IB", index);
  checkConstant(top.c, top.inertiaC, "C", "IC", index);
  checkSymmetryNumber(top.sigma, index);
}

void checkValues(const SymmetricTop& top, std::optional<std::size_t> index) {
  if (top.inertiaA.has_value() != top.inertiaB.has_value()) {
    throw Error(index, "a top given by its moments of inertia takes both, IA and IB");
  }
  checkConstant(top.a, top.inertiaA, "A", "IA", index);
  checkConstant(top.b, top.inertiaB, "B", "IB", index);
  checkSymmetryNumber(top.sigma, index);
}

}  // namespace vibcnt::detail
