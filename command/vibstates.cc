#include "command/vibstates.h"

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/command_line.h"
#include "command/replacing_file.h"
#include "command/state_table.h"
#include "platform/descriptor_write.h"
#include "vibcnt/molecule.h"
#include "vibcnt/state_count.h"
#include "vibcnt/version.h"

namespace vibcnt::command {
namespace {

constexpr int refused = 1;
constexpr int misused = 2;

// One line on standard error, "vibstates: " and the message.
void report(const std::string& message) {
  const std::string line = "vibstates: " + message + "\n";
  program::writeAll(STDERR_FILENO, line.data(), line.size());
}

int reportError(const std::string& what, int error) {
  report(what + ": " + std::strerror(error));
  return refused;
}

// The grid of the options: a value that reads as a number but makes no
// grid is refused naming its option.
bool gridOf(const CommandLine& line, Grid& grid, Decimal& step) {
  const struct {
    const char* option;
    const std::string* text;
    const char* what;
    Decimal* value;
  } fields[] = {{"--cell", &line.cell, "cell", &grid.cell},
                {"--top", &*line.top, "top", &grid.top},
                {"--step", line.step ? &*line.step : nullptr, "step", &step}};
  for (const auto& field : fields) {
    if (field.text == nullptr) continue;
    const ReadNumber read = readNumber(*field.text, field.what);
    if (!read.ok) {
      report(std::string(field.option) + ": " + read.reason);
      return false;
    }
    *field.value = read.value;
  }
  return true;
}

// The molecule of the input file (or standard input, "-"), named
// `inputName` in messages: a molecule file or a frequency calculation's
// output, read a line at a time; a status where it cannot be had.
std::optional<int> readInput(const CommandLine& line, const std::string& inputName, Molecule& molecule) {
  ReadOptions options;
  options.dropImaginary = line.dropImaginary;
  if (line.scale) {
    const ReadNumber read = readNumber(*line.scale, "scale");
    if (!read.ok || read.value.units() <= 0) {
      report("--scale: " + (read.ok ? "the scale " + toString(read.value) + " is not > 0" : read.reason));
      return refused;
    }
    options.scale = read.value;
  }
  try {
    if (line.input == "-") {
      molecule = readMolecule(STDIN_FILENO, options);
    } else {
      molecule = readMoleculeFile(line.input, options);
    }
  } catch (const MoleculeReadError& refusal) {
    if (refusal.systemError() != 0) return reportError(inputName, refusal.systemError());
    std::string said = inputName;
    if (refusal.line() != 0) said.append(":").append(std::to_string(refusal.line()));
    said.append(": ").append(refusal.what());
    if (refusal.imaginaryMode()) said.append(": --imaginary drop leaves it out");
    report(said);
    return refused;
  }
  for (const auto& [number, notice] : molecule.notices) {
    std::string said = inputName;
    said.append(":").append(std::to_string(number)).append(": ").append(notice);
    report(said);
  }
  return std::nullopt;
}

// The count of the molecule on the grid, the rows' step in cells, and the
// notices the count calls for; a status where it is refused.
std::optional<int> countInput(const Molecule& molecule, const std::string& inputName, const Grid& grid, Decimal step,
                              std::optional<StateCount>& count, std::size_t& stepCells) {
  try {
    count.emplace(countStates(molecule.oscillators, grid));
  } catch (const Error& refusal) {
    if (refusal.oscillator()) {
      report(inputName + ":" + std::to_string(molecule.lines[*refusal.oscillator()]) + ": " + refusal.reason());
    } else {
      report("--" + refusal.gridField() + ": " + refusal.reason());
    }
    return refused;
  } catch (const GridTooLarge& refusal) {
    report(std::string("--top: ") + refusal.what());
    return refused;
  }
  const Decimal::Units cellUnits = grid.cell.units();
  if (step.units() <= 0 || step.units() % cellUnits != 0) {
    report("--step: the step " + toString(step) + " is not a whole number of cells of " + toString(grid.cell) +
           " cm-1");
    return refused;
  }
  stepCells = static_cast<std::size_t>(step.units() / cellUnits);

  if (!count->sumHighBounded()) {
    const std::size_t at = *count->sumHighUnboundedBy();
    report(
        inputName + ":" + std::to_string(molecule.lines[at]) +
        ": rounded down, this oscillator has a level in cell 0 that repeats without end: G high has no finite value");
  }
  // Each column is exact up to its own overflow, and said where it ends.
  std::string rounded;
  const std::pair<Column, const char*> columns[] = {
      {Column::states, "states"}, {Column::sum, "G(E)"}, {Column::sumLow, "G low"}, {Column::sumHigh, "G high"}};
  for (const auto& [column, name] : columns) {
    const std::size_t exactTo = count->exactCells(column);
    if (exactTo >= count->cells()) continue;
    rounded +=
        (rounded.empty() ? "" : ", ") + std::string(name) + " from " + toString(count->energy(exactTo)) + " cm-1";
  }
  if (!rounded.empty()) report("past 2^128 - 1 the values are rounded to doubles: " + rounded);
  return std::nullopt;
}

// The table of every `stepCells`-th cell, to standard output or through the
// file behind -o, replaced only once whole; the run's status.
int writeTable(const CommandLine& line, const StateCount& count, std::size_t stepCells) {
  ReplacingFile file;
  const std::string outputName = line.output ? *line.output : "standard output";
  if (line.output) {
    if (const int error = file.open(*line.output)) return reportError(*line.output, error);
  }
  const int fd = line.output ? file.fd() : STDOUT_FILENO;
  std::string buffer = stateTableHeader;
  constexpr std::size_t flushAt = 1 << 16;
  for (std::size_t j = 0; j < count.cells(); j += stepCells) {
    appendStateRecord(buffer, count, j);
    if (buffer.size() >= flushAt || j + stepCells >= count.cells()) {
      if (const int error = program::writeAll(fd, buffer.data(), buffer.size())) {
        file.abandon();
        return reportError(outputName, error);
      }
      buffer.clear();
    }
  }
  if (line.output) {
    if (const int error = file.commit()) return reportError(*line.output, error);
  }
  return 0;
}

}  // namespace

namespace {

// The run, from the command line to the table's end.
int runCommand(int argc, char** argv) {
  CommandLine line;
  if (const auto refusal = readCommandLine(std::vector<std::string>(argv + 1, argv + argc), line)) {
    report(*refusal);
    report("try 'vibstates --help' for more information");
    return misused;
  }
  if (line.help || line.version) {
    const std::string text = line.help ? vibstatesUsage : "vibstates " VIBCNT_VERSION_STRING "\n";
    if (const int error = program::writeAll(STDOUT_FILENO, text.data(), text.size()))
      return reportError("standard output", error);
    return 0;
  }

  Grid grid;
  grid.rounding = line.rounding;
  grid.topUnit = line.topUnit;
  grid.maxWork = line.maxWork;
  Decimal step = grid.cell;
  if (!gridOf(line, grid, step)) return refused;
  if (!line.step) step = grid.cell;

  const std::string inputName = line.input == "-" ? "<stdin>" : line.input;
  Molecule molecule;
  if (const auto status = readInput(line, inputName, molecule)) return *status;
  std::optional<StateCount> count;
  std::size_t stepCells = 0;
  if (const auto status = countInput(molecule, inputName, grid, step, count, stepCells)) return *status;
  return writeTable(line, *count, stepCells);
}

}  // namespace

int runVibstates(int argc, char** argv) {
  // A write past the file-size limit then fails as a write, with EFBIG, and
  // is reported and cleaned up as any other, where the signal would kill
  // the process with a half-written temporary file beside the output.
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    return runCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    // The count's own allocations are refused with their sizes; this is
    // what is left, such as a molecule of more oscillators than memory holds.
    report("out of memory");
    return refused;
  }
}

}  // namespace vibcnt::command
