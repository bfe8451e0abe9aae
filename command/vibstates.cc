#include "command/vibstates.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/command_line.h"
#include "command/command_report.h"
#include "command/command_run.h"
#include "command/molecule_input.h"
#include "command/state_table.h"
#include "vibcnt/molecule.h"
#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"

namespace vibcnt::command {
namespace {

constexpr std::string_view name = "vibstates";

// The decimal of fewest digits within `bound` of `level`, the nearest of
// those: a computed level to the digits it holds, an exact one whole.
//   (150.060104593764810752, 10^-6) -> 150.060105   (23.4, 0) -> 23.4
Decimal shortestWithin(Decimal level, Decimal bound) {
  if (bound.units() <= 0) return level;
  for (Decimal::Units step = Decimal::unitsPerOne; step > 1; step /= 10) {
    // level to the nearest multiple of step, a half away from 0.
    const Decimal::Units units = level.units();
    const Decimal::Units rounded = (units + step / 2) / step * step;
    const Decimal::Units off = rounded > units ? rounded - units : units - rounded;
    if (off <= bound.units()) return Decimal::fromUnits(rounded);
  }
  return level;
}

// --levels: each oscillator's levels from its ground level up to the top,
// numbered from 1 in file order. Every oscillator is solved once before
// anything is written, so that a refusal leaves no table, and again as its
// rows are written: one oscillator's levels are held at a time, however
// many the molecule has.
int writeLevels(const CommandLine& line, const Molecule& molecule, const std::string& inputName, const Grid& grid) {
  const auto levelsAt = [&](std::size_t k) {
    if (isClassical(molecule.oscillators[k])) return OscillatorLevels{};
    return levelsOf(molecule.oscillators[k], grid.top, grid.topUnit);
  };
  std::vector<std::size_t> firstRow{0};
  for (std::size_t k = 0; k < molecule.oscillators.size(); ++k) {
    if (isClassical(molecule.oscillators[k])) {
      report(name, inputName + ":" + std::to_string(molecule.lines[k]) + ": a classical rotor has no levels to list");
    }
    try {
      firstRow.push_back(firstRow.back() + levelsAt(k).energies.size());
      if (const auto* hindered = std::get_if<HinderedRotor>(&molecule.oscillators[k])) {
        std::string said = inputName;
        said.append(":").append(std::to_string(molecule.lines[k])).append(": zero-point energy ");
        appendShortest(said, zeroPointEnergy(*hindered));
        said.append(" cm-1 above the potential's minimum");
        report(name, said);
      }
    } catch (const Error& refusal) {
      report(name, inputName + ":" + std::to_string(molecule.lines[k]) + ": " + refusal.reason());
      return refused;
    }
  }
  // The rows are asked in order: the oscillator whose levels are held
  // moves on as they pass its last.
  std::size_t held = 0;
  OscillatorLevels levels = molecule.oscillators.empty() ? OscillatorLevels{} : levelsAt(0);
  return writeRows(name, line, "oscillator,E (cm-1),degeneracy\n", firstRow.back(), 1,
                   [&](std::string& out, std::size_t row) {
                     while (row >= firstRow[held + 1]) levels = levelsAt(++held);
                     const std::size_t i = row - firstRow[held];
                     out += std::to_string(held + 1);
                     out += ',';
                     out += toString(shortestWithin(levels.energies[i], levels.bounds[i]));
                     out += ',';
                     if (!appendExactQuotient(out, levels.states[i], levels.divisor)) {
                       appendShortest(out, static_cast<double>(levels.states[i]) / static_cast<double>(levels.divisor));
                     }
                     out += '\n';
                   });
}

// The run, from the command line to the table's end.
int runCommand(int argc, char** argv) {
  CommandLine line;
  if (const auto status = readOrAnswer(name, Command::vibstates, argc, argv, line)) return *status;

  Grid grid;
  Decimal step;
  if (const auto status = gridOf(name, line, grid, step)) return *status;
  std::optional<Decimal> windowWidth;
  const bool automaticWindow = line.window && line.window->text == "auto";
  if (line.window && !automaticWindow) {
    const ReadNumber read = readNumber(*line.window, "window");
    if (!read.ok) {
      // A width that is no number of cells, as one that is no odd one: the
      // command line's own fault.
      report(name, "--window: " + read.reason);
      return misused;
    }
    windowWidth = read.value;
  }

  const std::string inputName = inputNameOf(line.input);
  Molecule molecule;
  if (const auto status = readInput(name, line, line.input, inputName, line.dropImaginary, molecule,
                                    static_cast<std::size_t>(-1), ": --imaginary drop leaves it out")) {
    return *status;
  }
  if (line.levels) return writeLevels(line, molecule, inputName, grid);
  std::optional<StateCount> count;
  if (const auto status = countInput(name, molecule, inputName, grid, false, count)) return *status;
  std::size_t stepCells = 0;
  if (const auto status = stepCellsOf(name, grid, step, stepCells)) return *status;
  std::optional<DensityWindow> window;
  // Only the rows the table writes are made, and held.
  if (automaticWindow) window = automaticDensityWindow(*count, stepCells, true);
  if (windowWidth) {
    try {
      window = densityWindow(*count, *windowWidth, stepCells, true);
    } catch (const Error& refusal) {
      // A width that is no window of the grid: the command line's own fault.
      report(name, "--window: " + refusal.reason());
      return misused;
    }
  }
  return writeRows(name, line,
                   automaticWindow ? stateTableHeaderWithAutomaticWindow
                   : window        ? stateTableHeaderWithWindow
                                   : stateTableHeader,
                   count->cells(), stepCells, [&](std::string& out, std::size_t j) {
                     appendStateRecord(out, *count, j, window ? &*window : nullptr);
                   });
}

}  // namespace

int runVibstates(int argc, char** argv) { return runGuarded(name, runCommand, argc, argv); }

}  // namespace vibcnt::command
