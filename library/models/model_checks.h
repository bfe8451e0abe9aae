#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "vibcnt/decimal.h"

// The checks the kinds of oscillator share, each throwing Error with the
// oscillator's index where one is given.
namespace vibcnt::detail {

// A degeneracy, a symmetry number, a fold: a whole number from 1 to `most`.
void checkWholeFromOne(Decimal value, const char* what, std::int64_t most, std::optional<std::size_t> index);
// A whole number from 1 to 2^31 - 1.
void checkDegeneracy(Decimal degeneracy, std::optional<std::size_t> index);
void checkSymmetryNumber(Decimal sigma, std::optional<std::size_t> index);
void checkPositive(Decimal value, const char* what, std::optional<std::size_t> index);
// A constant, or the moment of inertia in its place: one of them, > 0.
void checkConstant(Decimal constant, const std::optional<Decimal>& inertia, const char* name, const char* inertiaName,
                   std::optional<std::size_t> index);

// How many copies a degeneracy stands for.
// requires a degeneracy checkDegeneracy takes
inline std::int64_t copiesOf(Decimal degeneracy) {
  return static_cast<std::int64_t>(degeneracy.units() / Decimal::unitsPerOne);
}

}  // namespace vibcnt::detail
