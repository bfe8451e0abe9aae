// The molecule reader (a molecule file or an output) on any bytes, the count of what it takes on a small grid
// and its thermochemistry at a cold and a hot temperature: no undefined behaviour, no crash, only refusals,
// and every value written finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "vibcnt/molecule.h"
#include "vibcnt/state_count.h"
#include "vibcnt/thermo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vibcnt;
  Molecule molecule;
  try {
    molecule = readMoleculeText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const MoleculeReadError& refusal) {
    if (refusal.what()[0] == '\0') std::abort();
    return 0;
  }
  if (molecule.oscillators.size() != molecule.lines.size()) std::abort();
  Grid grid;
  grid.top = Decimal(200);
  grid.cell = parseDecimal("0.5").value;
  grid.maxWork = 1'000'000;
  grid.memoryLimit = 1 << 24;
  try {
    const StateCount count = countStates(molecule.oscillators, grid);
    if (count.cells() != 401) std::abort();
    // The bracket holds where it has a value.
    for (std::size_t j = 0; j < count.exactCells(); ++j) {
      const auto low = count.exact(Column::sumLow, j);
      const auto sum = count.exactSum(j);
      const auto high = count.exact(Column::sumHigh, j);
      if (!low || !sum || *low > *sum || (high && *sum > *high)) std::abort();
    }
    // A count in doubles, with classical rotors: its sides rounded outward.
    for (std::size_t j = 0; count.real() && j < count.cells(); ++j) {
      const double sum = count.value(Column::sum, j);
      if (!(count.value(Column::sumLow, j) <= sum)) std::abort();
      if (count.sumHighBounded() && !(sum <= count.value(Column::sumHigh, j))) std::abort();
    }
  } catch (const Error&) {
  } catch (const GridTooLarge&) {
  }
  ThermoOptions options;
  options.mass = molecule.mass;
  options.electronic = molecule.electronicDegeneracy;
  options.maxWork = 1'000'000;
  const double temperatures[] = {50, 3000};
  try {
    const Thermochemistry table = thermo(molecule.oscillators, temperatures, options);
    for (const auto* column : {&table.q, &table.enthalpy, &table.entropy, &table.heatCapacity, &table.gibbs}) {
      if (column->size() != 2) std::abort();
      for (const double value : *column) {
        if (!std::isfinite(value)) std::abort();
      }
    }
  } catch (const Error& refusal) {
    if (refusal.what()[0] == '\0') std::abort();
  }
  return 0;
}
