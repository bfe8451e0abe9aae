/*
 * Counts weighted states by recursion: each level of enumerate chooses the quanta of one mode, and
 * the last adds the weight to the bin of the summed energy.
 */
#include "state_enumeration.h"

namespace vibcnt::program {
namespace {

void enumerate(const std::vector<VibrationalMode>& modes, std::size_t mode, std::int64_t energy, std::uint64_t weight,
               std::vector<std::uint64_t>& bins) {
  if (mode == modes.size()) {
    bins[static_cast<std::size_t>(energy)] += weight;
    return;
  }
  const std::int64_t top = static_cast<std::int64_t>(bins.size()) - 1;
  const VibrationalMode m = modes[mode];
  // Zero quanta come first, so bins must not be empty. Frequency 2 and degeneracy 3 with five bins
  // give weights 1, 3 and 9 in bins 0, 2 and 4.
  for (std::int64_t e = energy;; e += m.frequency) {
    enumerate(modes, mode + 1, e, weight, bins);
    weight *= static_cast<std::uint64_t>(m.degeneracy);
    // A frequency of 0 or less would never pass the top, so such a mode stays in its ground state.
    if (m.frequency <= 0 || e + m.frequency > top || weight == 0) break;
  }
}

}  // namespace

std::vector<std::uint64_t> enumeratedBins(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  std::vector<std::uint64_t> bins(binCount, 0);
  enumerate(modes, 0, 0, 1, bins);
  return bins;
}

std::vector<VibrationalMode> builtInModesInBins() {
  std::vector<VibrationalMode> modes;
  for (std::size_t i = 0; i < modeCount; ++i) {
    // Halving, truncated: the conversion's rule stated independently.
    modes.push_back({static_cast<std::int16_t>(builtInWavenumbers[i] / 2), builtInDegeneracies[i]});
  }
  return modes;
}

}  // namespace vibcnt::program
