#include "command/vibrrkm.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/command_report.h"
#include "command/command_run.h"
#include "command/molecule_input.h"
#include "command/rate_table.h"
#include "vibcnt/molecule.h"
#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"

namespace vibcnt::command {
namespace {

constexpr std::string_view name = "vibrrkm";

// The rate options of the command line, each read as a number; a status
// where one is refused.
std::optional<int> rateOptionsOf(const CommandLine& line, RateOptions& options) {
  ReactionNumbers numbers;
  if (const auto status = reactionNumbersOf(name, line, numbers)) return status;
  numbers.into(options);
  // A width that is no number is the command line's own fault.
  if (line.window && line.window->text != "auto") {
    const ReadNumber read = readNumber(*line.window, "window");
    if (!read.ok) {
      report(name, "--window: " + read.reason);
      return misused;
    }
    options.window = read.value;
  }
  options.barrierUnit = line.barrierUnit;
  options.reactionEnergyUnit = line.reactionEnergyUnit;
  options.tunnelling = line.tunnelling == "eckart" ? Tunnelling::eckart : Tunnelling::none;
  options.maxWork = line.maxWork;
  return std::nullopt;
}

int runCommand(int argc, char** argv) {
  CommandLine line;
  if (const auto status = readOrAnswer(name, Command::vibrrkm, argc, argv, line)) return *status;
  Grid grid;
  Decimal step;
  if (const auto status = gridOf(name, line, grid, step)) return *status;
  // The reactant's count is held while the transition state's is made.
  grid.countsAtOnce = 2;
  RateOptions options;
  if (const auto status = rateOptionsOf(line, options)) return *status;
  // Without tunnelling nothing reacts at or below the barrier: a top there
  // is a unit forgotten or a barrier mistyped, not a table of zeros.
  if (options.tunnelling == Tunnelling::none && options.barrier.units() >= 0 &&
      !(wavenumbersOf(grid.top, grid.topUnit) > wavenumbersOf(options.barrier, options.barrierUnit))) {
    report(name, "--top: the top " + toString(grid.top) + " " + energyUnitName(grid.topUnit) +
                     " is at or below the barrier " + toString(options.barrier) + " " +
                     energyUnitName(options.barrierUnit) + ": every k would be 0");
    return refused;
  }

  // The reactant as vibstates reads it; the transition state without its
  // reaction coordinate, and with no more than that one imaginary mode.
  std::optional<StateCount> counts[2];
  Molecule molecules[2];
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string& path = line.inputs[k];
    const std::string inputName = inputNameOf(path);
    if (const auto status = readInput(name, line, path, inputName, k == 1, molecules[k], 1)) return *status;
    if (const auto status = countInput(name, molecules[k], inputName, grid, true, counts[k])) return *status;
  }
  if (!options.imaginaryFrequency && molecules[1].imaginaryFrequencies.size() == 1) {
    options.imaginaryFrequency = molecules[1].imaginaryFrequencies[0];
  }
  std::size_t stepCells = 0;
  if (const auto status = stepCellsOf(name, grid, step, stepCells)) return *status;
  // Only the rows the table writes are made, and held.
  options.rowStep = stepCells;
  options.rowsOnly = true;
  std::optional<RateConstants> rates;
  try {
    rates.emplace(rrkm(*counts[0], *counts[1], options));
  } catch (const Error& refusal) {
    report(name, optionOf(refusal.field()) + ": " + refusal.reason());
    // A width that is no window of the grid is the command line's own fault.
    return refusal.field() == "window" ? misused : refused;
  }
  noticeBarrierWithoutUnit(name, line, options.barrier);
  noticeMinimumLike(name, {&molecules[0]}, {line.inputs[0]}, molecules[1], line.inputs[1], inputNameOf(line.inputs[1]));
  return writeRows(name, line, rateTableHeader, counts[0]->cells(), stepCells,
                   [&](std::string& out, std::size_t j) { appendRateRecord(out, *counts[0], *rates, j); });
}

}  // namespace

int runVibrrkm(int argc, char** argv) { return runGuarded(name, runCommand, argc, argv); }

}  // namespace vibcnt::command
