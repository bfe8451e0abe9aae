/*
 * Counts molecular states by brute force, as a reference for the library's results. referenceOf
 * turns the oscillators into parallel lists of levels and cells, walkStates recurses over the
 * choices of one level per oscillator, and its callers bin or collect what reaches their visitor.
 * enumeratedCells takes another route and convolves the placed states of one oscillator after
 * another; countEqualsEnumeration compares a StateCount with that.
 */
#include "support/molecule_enumeration.h"

#include <variant>

namespace vibcnt {

// Integer division truncates, so the rule lies in what is added first; this holds for units >= 0
// and cell > 0. With cell 10, 25 units give 2 down, 3 up and (50 + 10) / 20 = 3 nearest, so a tie
// goes up.
Units roundToCell(Units units, Units cell, Rounding rounding) {
  switch (rounding) {
    case Rounding::down: return units / cell;
    case Rounding::up: return (units + cell - 1) / cell;
    case Rounding::nearest: return (2 * units + cell) / (2 * cell);
  }
  return 0;
}

std::vector<ReferenceOscillator> referenceOf(const std::vector<Oscillator>& molecule, const Grid& grid,
                                             Rounding rounding) {
  const Units cell = grid.cell.units();
  const Units top = grid.top.units();
  std::vector<ReferenceOscillator> oscillators;
  for (const Oscillator& oscillator : molecule) {
    ReferenceOscillator reference;
    Units copies = 1;
    if (const auto* harmonic = std::get_if<Harmonic>(&oscillator)) {
      copies = harmonic->degeneracy.units() / Decimal::unitsPerOne;
      const Units quantum = roundToCell(harmonic->wavenumber.units(), cell, rounding);
      // Either bound keeps the loop going, because a rounded level can lie below its true energy
      // or above it. With wavenumber 14, cell 10, top 50 and rounding down, the true energies pass
      // 100 after v = 7, but the cells only after v = 10.
      for (Units v = 1; v * harmonic->wavenumber.units() <= 2 * top || v * quantum * cell <= 2 * top; ++v) {
        reference.levels.push_back(v * harmonic->wavenumber.units());
        reference.cells.push_back(v * quantum);
      }
    } else if (const auto* morse = std::get_if<Morse>(&oscillator)) {
      copies = morse->degeneracy.units() / Decimal::unitsPerOne;
      const Units we = morse->we.units();
      const Units wexe = morse->wexe.units();
      for (Units v = 1;; ++v) {
        // The ladder ends at the last v at or below the top of the curve,
        // v* = (we - wexe) / (2 wexe).
        if (wexe > 0 && wexe * (2 * v + 1) > we) break;
        // The Morse energy less its value at v = 0, which cancels the fractions: we 100 and wexe 2
        // give 96, then 188.
        const Units level = we * v - wexe * v * (v + 1);
        if (level > 2 * top) break;
        reference.levels.push_back(level);
        reference.cells.push_back(roundToCell(level, cell, rounding));
      }
    } else {
      // The list is taken whole, without the cut at twice the top, and an energy listed twice
      // counts as two states.
      for (const Decimal energy : std::get<Levels>(oscillator).energies) {
        reference.levels.push_back(energy.units());
        reference.cells.push_back(roundToCell(energy.units(), cell, rounding));
      }
    }
    // Copies are independent oscillators, so a degeneracy of 2 gives two quanta three states:
    // (2,0), (1,1) and (0,2).
    for (Units copy = 0; copy < copies; ++copy) oscillators.push_back(reference);
  }
  return oscillators;
}

void walkStates(const std::vector<ReferenceOscillator>& oscillators, std::size_t at, Units cells, Units energy,
                Units topCell, Units topEnergy, const std::function<void(Units, Units)>& visit) {
  if (at == oscillators.size()) {
    visit(cells, energy);
    return;
  }
  // The lists leave out the ground level, so this call stands for the oscillator staying in it.
  walkStates(oscillators, at + 1, cells, energy, topCell, topEnergy, visit);
  const ReferenceOscillator& oscillator = oscillators[at];
  for (std::size_t v = 0; v < oscillator.levels.size(); ++v) {
    // A branch is dropped only when it exceeds both limits, so visit also receives states that
    // exceed one of them and must test the limit it cares about.
    if (cells + oscillator.cells[v] > topCell && energy + oscillator.levels[v] > topEnergy) continue;
    walkStates(oscillators, at + 1, cells + oscillator.cells[v], energy + oscillator.levels[v], topCell, topEnergy,
               visit);
  }
}

std::vector<std::uint64_t> enumeratedStates(const std::vector<Oscillator>& molecule, const Grid& grid,
                                            Rounding rounding) {
  const Units topCell = grid.top.units() / grid.cell.units();
  std::vector<std::uint64_t> states(static_cast<std::size_t>(topCell) + 1, 0);
  // A positive level exceeds the energy limit of 0, which leaves the cell limit to decide.
  walkStates(referenceOf(molecule, grid, rounding), 0, 0, 0, topCell, 0, [&](Units cells, Units) {
    if (cells <= topCell) ++states[static_cast<std::size_t>(cells)];
  });
  return states;
}

std::vector<std::uint64_t> enumeratedTrueSums(const std::vector<Oscillator>& molecule, const Grid& grid) {
  const Units cell = grid.cell.units();
  const Units topCell = grid.top.units() / cell;
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(topCell) + 1, 0);
  // The cell limit of -1 is exceeded from the start, so the true energy alone prunes the walk.
  walkStates(referenceOf(molecule, grid, Rounding::down), 0, 0, 0, -1, topCell * cell, [&](Units, Units energy) {
    if (energy > topCell * cell) return;
    // The first cell whose energy is at or above the state's.
    const auto first = static_cast<std::size_t>((energy + cell - 1) / cell);
    ++sums[first];
  });
  // Until here each state is counted only in its first cell; the running sum carries it into the
  // cells above.
  for (std::size_t j = 1; j < sums.size(); ++j) sums[j] += sums[j - 1];
  return sums;
}

std::vector<Units> enumeratedTrueEnergies(const std::vector<Oscillator>& molecule, const Grid& grid, Units topEnergy) {
  std::vector<Units> energies;
  // Energies arrive in walk order, not sorted. Harmonic and Morse levels reach only twice the
  // grid's top, so topEnergy must not go beyond that.
  walkStates(referenceOf(molecule, grid, Rounding::down), 0, 0, 0, -1, topEnergy, [&](Units, Units energy) {
    if (energy <= topEnergy) energies.push_back(energy);
  });
  return energies;
}

std::vector<Count> enumeratedCells(const std::vector<std::vector<Units>>& rotors, Units wavenumber, Units cell,
                                   std::size_t cells, Rounding rounding) {
  std::vector<std::vector<Units>> cellsOfStates;
  for (const std::vector<Units>& states : rotors) {
    std::vector<Units>& placed = cellsOfStates.emplace_back();
    for (const Units energy : states) placed.push_back(roundToCell(energy, cell, rounding));
  }
  if (wavenumber > 0) {
    std::vector<Units>& placed = cellsOfStates.emplace_back();
    const Units quantum = roundToCell(wavenumber, cell, rounding);
    // Here v starts at 0, since the convolution needs the ground state among the placed ones.
    for (Units v = 0; v * quantum < static_cast<Units>(cells); ++v) placed.push_back(v * quantum);
  }
  std::vector<Count> total(cells, 0);
  // One empty combination at cell 0 starts the product, so cells must be at least 1.
  total[0] = 1;
  for (const std::vector<Units>& placed : cellsOfStates) {
    // A fresh array makes each combination take exactly one state per oscillator: cells {0, 2} and
    // {0, 1} give one state in each of cells 0 to 3.
    std::vector<Count> next(cells, 0);
    for (const Units at : placed) {
      for (std::size_t j = 0; j + static_cast<std::size_t>(at) < cells; ++j)
        next[j + static_cast<std::size_t>(at)] += total[j];
    }
    total = next;
  }
  return total;
}

::testing::AssertionResult countEqualsEnumeration(const StateCount& count,
                                                  const std::vector<std::vector<Units>>& rotors, Units wavenumber,
                                                  Units cell, Rounding rounding) {
  const std::vector<Count> expected = enumeratedCells(rotors, wavenumber, cell, count.cells(), rounding);
  // Rounding up moves states to higher cells, so fewer are counted by a given cell; rounding down
  // does the reverse.
  const std::vector<Count> low = enumeratedCells(rotors, wavenumber, cell, count.cells(), Rounding::up);
  const std::vector<Count> high = enumeratedCells(rotors, wavenumber, cell, count.cells(), Rounding::down);
  Count sum = 0, sumLow = 0, sumHigh = 0;
  for (std::size_t j = 0; j < count.cells(); ++j) {
    sum += expected[j];
    sumLow += low[j];
    sumHigh += high[j];
    if (count.exactStates(j) != expected[j] || count.exactSum(j) != sum || count.exact(Column::sumLow, j) != sumLow ||
        count.exact(Column::sumHigh, j) != sumHigh ||
        count.value(Column::sum, j) != static_cast<double>(sum) / static_cast<double>(count.symmetryDivisor())) {
      return ::testing::AssertionFailure() << "cell " << j << " differs from the enumeration";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace vibcnt
