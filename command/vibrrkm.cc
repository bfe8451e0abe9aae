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
  const struct {
    const char* option;
    const std::optional<std::string>* text;
    const char* what;
  } fields[] = {{"--barrier", &line.barrier, "barrier"},
                {"--paths", &line.paths, "reaction path degeneracy"},
                {"--window", &line.window, "window"}};
  for (const auto& field : fields) {
    if (!*field.text) continue;
    const ReadNumber read = readNumber(**field.text, field.what);
    if (!read.ok) {
      report(name, std::string(field.option) + ": " + read.reason);
      return refused;
    }
    if (field.text == &line.barrier) options.barrier = read.value;
    if (field.text == &line.paths) options.paths = read.value;
    if (field.text == &line.window) options.window = read.value;
  }
  options.barrierUnit = line.barrierUnit;
  return std::nullopt;
}

int runCommand(int argc, char** argv) {
  CommandLine line;
  if (const auto status = readOrAnswer(name, Command::vibrrkm, vibrrkmUsage, argc, argv, line)) return *status;
  Grid grid;
  Decimal step;
  if (const auto status = gridOf(name, line, grid, step)) return *status;
  RateOptions options;
  if (const auto status = rateOptionsOf(line, options)) return *status;

  // The reactant as vibstates reads it; the transition state without its
  // reaction coordinate, and with no more than that one imaginary mode.
  std::optional<StateCount> counts[2];
  for (int k = 0; k < 2; ++k) {
    const std::string& path = line.inputs[static_cast<std::size_t>(k)];
    const std::string inputName = path == "-" ? "<stdin>" : path;
    Molecule molecule;
    if (const auto status = readInput(name, line, path, inputName, k == 1, molecule, 1)) return *status;
    if (const auto status = countInput(name, molecule, inputName, grid, true, counts[k])) return *status;
  }
  std::size_t stepCells = 0;
  if (const auto status = stepCellsOf(name, grid, step, stepCells)) return *status;
  std::optional<RateConstants> rates;
  try {
    rates.emplace(rrkm(*counts[0], *counts[1], options));
  } catch (const Error& refusal) {
    report(name, "--" + refusal.gridField() + ": " + refusal.reason());
    // A width that is no window of the grid is the command line's own fault.
    return refusal.gridField() == "window" ? misused : refused;
  }
  return writeRows(name, line, rateTableHeader, counts[0]->cells(), stepCells,
                   [&](std::string& out, std::size_t j) { appendRateRecord(out, *counts[0], *rates, j); });
}

}  // namespace

int runVibrrkm(int argc, char** argv) { return runGuarded(name, runCommand, argc, argv); }

}  // namespace vibcnt::command
