#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "grid/energy_grid.h"

namespace vibcnt::program {

inline constexpr std::size_t modeCount = 15;

// One harmonic mode: its frequency (a wavenumber in cm-1 before the mode
// conversion, its size in bins after it) and its degeneracy, which weights
// every quantum of the mode in the count.
struct VibrationalMode {
  std::int16_t frequency;
  std::int16_t degeneracy;
};

// The molecule's modes as two parallel arrays; index i holds mode number i + 1.
// The order is the order of the count, which fixes the progress records.
struct ModeTable {
  std::array<std::int16_t, modeCount> frequency;
  std::array<std::int16_t, modeCount> degeneracy;
};

// The built-in harmonic wavenumbers in cm-1, ascending, and their degeneracies.
inline constexpr std::array<std::int16_t, modeCount> builtInWavenumbers{111,  409,  851,  1067, 1099, 1295, 1527, 1589,
                                                                        1618, 1625, 3123, 3193, 3229, 3268, 3373};
inline constexpr std::array<std::int16_t, modeCount> builtInDegeneracies{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// The built-in modes as the mode conversion leaves them: bin sizes on the
// energy grid, and the degeneracies. The run converts its own table at run
// time; this is the same conversion done by the compiler, for what must be
// known of the table before the run (the width of the count) and for the
// benchmarks.
//   {55, 1}, {204, 1}, ..., {1686, 1}
constexpr std::array<VibrationalMode, modeCount> builtInModeTableInBins() {
  std::array<VibrationalMode, modeCount> modes{};
  for (std::size_t i = 0; i < modeCount; ++i) {
    modes[i] = {EnergyGrid::wavenumberToBins(builtInWavenumbers[i]), builtInDegeneracies[i]};
  }
  return modes;
}

// The mode at one index of the table.
inline VibrationalMode modeAt(const ModeTable& table, std::size_t index) {
  return {table.frequency[index], table.degeneracy[index]};
}

// Replaces every frequency of the table, a wavenumber, by its size in bins
// on the energy grid, in mode order and in place; the degeneracies stay.
//   {111, 409, 3373} -> {55, 204, 1686}
void convertToBins(ModeTable& table);

}  // namespace vibcnt::program
