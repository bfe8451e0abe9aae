#pragma once

#include <cstddef>
#include <optional>

#include "vibcnt/oscillators.h"

// The checks of an oscillator that need no grid, made where it is counted
// and where it is made: each throws Error for a value no grid can count,
// naming the oscillator at `index` where one is given, with the reasons
// checkOscillator documents.
namespace vibcnt::detail {

void checkValues(const Harmonic& oscillator, std::optional<std::size_t> index);
void checkValues(const Morse& oscillator, std::optional<std::size_t> index);
void checkValues(const Levels& oscillator, std::optional<std::size_t> index);
void checkValues(const Rotor& rotor, std::optional<std::size_t> index);
void checkValues(const LinearRotor& rotor, std::optional<std::size_t> index);
void checkValues(const SymmetricTop& top, std::optional<std::size_t> index);
void checkValues(const HinderedRotor& rotor, std::optional<std::size_t> index);
void checkValues(const ClassicalTop& top, std::optional<std::size_t> index);

}  // namespace vibcnt::detail
