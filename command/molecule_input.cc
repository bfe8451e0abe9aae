#include "command/molecule_input.h"

#include <unistd.h>

#include <utility>

#include "command/command_report.h"
#include "command/replacing_file.h"
#include "platform/descriptor_write.h"

namespace vibcnt::command {

std::optional<int> gridOf(std::string_view program, const CommandLine& line, Grid& grid, Decimal& step) {
  grid.rounding = line.rounding;
  grid.harmonic = line.harmonic;
  grid.topUnit = line.topUnit;
  grid.maxWork = line.maxWork;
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
      report(program, std::string(field.option) + ": " + read.reason);
      return refused;
    }
    *field.value = read.value;
  }
  if (!line.step) step = grid.cell;
  return std::nullopt;
}

std::optional<int> readInput(std::string_view program, const CommandLine& line, const std::string& path,
                             const std::string& inputName, bool dropImaginary, Molecule& molecule,
                             std::size_t mostImaginary, const char* imaginaryHint) {
  ReadOptions options;
  options.dropImaginary = dropImaginary;
  if (line.scale) {
    const ReadNumber read = readNumber(*line.scale, "scale");
    if (!read.ok || read.value.units() <= 0) {
      report(program, "--scale: " + (read.ok ? "the scale " + toString(read.value) + " is not > 0" : read.reason));
      return refused;
    }
    options.scale = read.value;
  }
  try {
    if (path == "-") {
      molecule = readMolecule(STDIN_FILENO, options);
    } else {
      molecule = readMoleculeFile(path, options);
    }
  } catch (const MoleculeReadError& refusal) {
    if (refusal.systemError() != 0) return reportError(program, inputName, refusal.systemError());
    std::string said = inputName;
    if (refusal.line() != 0) said.append(":").append(std::to_string(refusal.line()));
    said.append(": ").append(refusal.what());
    if (refusal.imaginaryMode() && imaginaryHint != nullptr) said.append(imaginaryHint);
    report(program, said);
    return refused;
  }
  if (molecule.imaginaryModesLeftOut.size() > mostImaginary) {
    std::string lines;
    for (const std::size_t at : molecule.imaginaryModesLeftOut) {
      lines.append(lines.empty() ? "" : ", ").append(std::to_string(at));
    }
    report(program, inputName + ": " + std::to_string(molecule.imaginaryModesLeftOut.size()) +
                        " imaginary modes (lines " + lines + "): a transition state has one, its reaction coordinate");
    return refused;
  }
  for (const auto& [number, notice] : molecule.notices) {
    std::string said = inputName;
    said.append(":").append(std::to_string(number)).append(": ").append(notice);
    report(program, said);
  }
  return std::nullopt;
}

std::optional<int> countInput(std::string_view program, const Molecule& molecule, const std::string& inputName,
                              const Grid& grid, bool nameInput, std::optional<StateCount>& count) {
  if (molecule.oscillators.empty()) {
    report(program, inputName +
                        ": no oscillator is given: a mass alone is an atom, whose thermochemistry "
                        "vibthermo computes");
    return refused;
  }
  try {
    count.emplace(countStates(molecule, grid));
  } catch (const Error& refusal) {
    if (refusal.oscillator()) {
      report(program,
             inputName + ":" + std::to_string(molecule.lines[*refusal.oscillator()]) + ": " + refusal.reason());
    } else {
      report(program, "--" + refusal.gridField() + ": " + refusal.reason());
    }
    return refused;
  } catch (const GridTooLarge& refusal) {
    report(program, std::string("--top: ") + refusal.what());
    return refused;
  }
  if (!count->sumHighBounded()) {
    const std::size_t at = *count->sumHighUnboundedBy();
    report(program, inputName + ":" + std::to_string(molecule.lines[at]) +
                        ": rounded down, this oscillator has a level in cell 0 that repeats without end: G high "
                        "has no finite value");
  }
  // A count with classical rotors is in doubles throughout, as asked.
  if (count->real()) return std::nullopt;
  // Each column is exact up to its own overflow, and said where it ends.
  std::string rounded;
  const std::pair<Column, const char*> columns[] = {
      {Column::states, "states"}, {Column::sum, "G(E)"}, {Column::sumLow, "G low"}, {Column::sumHigh, "G high"}};
  for (const auto& [column, name] : columns) {
    const std::size_t exactTo = count->exactCells(column);
    if (exactTo >= count->cells()) continue;
    rounded.append(rounded.empty() ? "" : ", ").append(name).append(" from ");
    rounded.append(toString(count->energy(exactTo))).append(" cm-1");
  }
  if (!rounded.empty()) {
    report(program, (nameInput ? inputName + ": " : std::string()) +
                        "past 2^128 - 1 the values are rounded to doubles: " + rounded);
  }
  return std::nullopt;
}

std::optional<int> stepCellsOf(std::string_view program, const Grid& grid, Decimal step, std::size_t& stepCells) {
  const Decimal::Units cellUnits = grid.cell.units();
  if (step.units() <= 0 || step.units() % cellUnits != 0) {
    report(program, "--step: the step " + toString(step) + " is not a whole number of cells of " + toString(grid.cell) +
                        " cm-1");
    return refused;
  }
  stepCells = static_cast<std::size_t>(step.units() / cellUnits);
  return std::nullopt;
}

int writeRows(std::string_view program, const CommandLine& line, std::string_view header, std::size_t cells,
              std::size_t stepCells, const std::function<void(std::string&, std::size_t)>& appendRow) {
  ReplacingFile file;
  const std::string outputName = line.output ? *line.output : "standard output";
  if (line.output) {
    if (const int error = file.open(*line.output)) return reportError(program, *line.output, error);
  }
  const int fd = line.output ? file.fd() : STDOUT_FILENO;
  std::string buffer(header);
  constexpr std::size_t flushAt = 1 << 16;
  for (std::size_t j = 0; j < cells; j += stepCells) {
    appendRow(buffer, j);
    if (buffer.size() >= flushAt || j + stepCells >= cells) {
      if (const int error = vibcnt::program::writeAll(fd, buffer.data(), buffer.size())) {
        file.abandon();
        return reportError(program, outputName, error);
      }
      buffer.clear();
    }
  }
  if (line.output) {
    if (const int error = file.commit()) return reportError(program, *line.output, error);
  }
  return 0;
}

}  // namespace vibcnt::command
