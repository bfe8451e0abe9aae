#include "command/molecule_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <utility>
#include <variant>

#include "command/command_report.h"
#include "command/replacing_file.h"
#include "command/state_table.h"
#include "platform/descriptor_write.h"
#include "vibcnt/decimal.h"

namespace vibcnt::command {

// What an output printed of the whole molecule, taken for its translation
// and its overall rotation, each said on standard error.
void takeWhatTheOutputPrinted(std::string_view program, const Molecule& molecule, const std::string& inputName,
                              ThermoOptions& options, bool withRotation) {
  if (molecule.source == MoleculeSource::moleculeFile) return;
  if (molecule.mass) {
    report(program, inputName + ": the mass " + toString(*molecule.mass) + " amu taken for the translation");
  } else {
    report(program, inputName + ": the output gives no mass: the translation is left out");
  }
  if (!withRotation) return;
  const std::vector<double> constants = overallRotationOf(rotationalConstantsInWavenumbers(molecule));
  if (constants.empty()) {
    report(program, inputName + ": the output gives no rotational constants: the overall rotation is left out");
    return;
  }
  options.rotationalConstants = constants;
  options.symmetryNumber = molecule.symmetryNumber.value_or(1);
  std::string said;
  for (const double constant : constants) {
    std::string digits;
    appendShortest(digits, constant);
    said.append(said.empty() ? "" : " ").append(digits);
  }
  report(program, inputName + ": the rotation taken as a classical " +
                      (constants.size() == 1 ? "linear rotor" : "top") + " of " + said + " cm-1, symmetry number " +
                      std::to_string(options.symmetryNumber));
}

std::optional<int> gridOf(std::string_view program, const CommandLine& line, Grid& grid, Decimal& step) {
  grid.rounding = line.rounding;
  grid.harmonic = line.harmonic;
  grid.topUnit = line.topUnit;
  grid.maxWork = line.maxWork;
  const struct {
    const char* option;
    const NumberText* number;
    const char* what;
    Decimal* value;
  } fields[] = {{"--cell", &line.cell, "cell", &grid.cell},
                {"--top", &*line.top, "top", &grid.top},
                {"--step", line.step ? &*line.step : nullptr, "step", &step}};
  for (const auto& field : fields) {
    if (field.number == nullptr) continue;
    const ReadNumber read = readNumber(*field.number, field.what);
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
    report(program, refusalText(refusal, inputName, molecule.lines));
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
  // Past the largest double a count is no value: its field is empty, and
  // said from where. The largest of the sums is the first to pass, and
  // sums never fall.
  const auto noticeLeftEmpty = [&] {
    const Column largest = count->sumHighBounded() ? Column::sumHigh : Column::sum;
    if (count->cells() == 0 || std::isfinite(count->value(largest, count->cells() - 1))) return;
    std::size_t low = 0;
    std::size_t high = count->cells() - 1;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (std::isfinite(count->value(largest, middle))) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    report(program, (nameInput ? inputName + ": " : std::string()) +
                        "past the largest double (1.8e308) the counts are left empty: from " +
                        toString(count->energy(low)) + " cm-1");
  };
  // A count with classical rotors is in doubles throughout, as asked.
  if (count->real()) {
    noticeLeftEmpty();
    return std::nullopt;
  }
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
  noticeLeftEmpty();
  return std::nullopt;
}

std::optional<int> reactionNumbersOf(std::string_view program, const CommandLine& line, ReactionNumbers& numbers) {
  const struct {
    const char* option;
    const std::optional<NumberText>* number;
    const char* what;
    std::optional<Decimal>* value;
  } fields[] = {
      {"--barrier", &line.barrier, "barrier", &numbers.barrier},
      {"--paths", &line.paths, "reaction path degeneracy", &numbers.paths},
      {"--reaction-energy", &line.reactionEnergy, "reaction energy", &numbers.reactionEnergy},
      {"--imaginary-frequency", &line.imaginaryFrequency, "imaginary frequency", &numbers.imaginaryFrequency}};
  for (const auto& field : fields) {
    if (!*field.number) continue;
    const ReadNumber read = readNumber(**field.number, field.what);
    if (!read.ok) {
      report(program, std::string(field.option) + ": " + read.reason);
      return refused;
    }
    *field.value = read.value;
  }
  return std::nullopt;
}

void noticeBarrierWithoutUnit(std::string_view program, const CommandLine& line, Decimal barrier) {
  if (line.barrierUnitWritten || barrier.units() < 0 || !(barrier < Decimal(500))) return;
  // Three digits: the notice tells a magnitude, not a value to copy.
  const auto digits = [](double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 3).ptr);
  };
  const std::string said = "--barrier: " + toString(barrier) + " is taken in cm-1 (" +
                           digits(toDouble(barrier) * kilojoulesPerMolePerWavenumber) + " kJ/mol, " +
                           digits(toDouble(barrier) * kilocaloriesPerMolePerWavenumber) +
                           " kcal/mol); if it is in kJ/mol or kcal/mol, write the unit after it: " + toString(barrier) +
                           "kJ/mol";
  report(program, said);
}

namespace {

// Degrees of freedom of the molecule's oscillators: a degeneracy counts
// its copies, a rotor its dimensions.
Decimal freedomOf(const Molecule& molecule) {
  Decimal freedom;
  for (const Oscillator& oscillator : molecule.oscillators) {
    Decimal one(1);
    if (const auto* harmonic = std::get_if<Harmonic>(&oscillator)) one = harmonic->degeneracy;
    if (const auto* morse = std::get_if<Morse>(&oscillator)) one = morse->degeneracy;
    if (std::holds_alternative<LinearRotor>(oscillator)) one = Decimal(2);
    if (std::holds_alternative<SymmetricTop>(oscillator) || std::holds_alternative<ClassicalTop>(oscillator)) {
      one = Decimal(3);
    }
    freedom = Decimal::fromUnits(freedom.units() + one.units());
  }
  return freedom;
}

bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat first {};
  struct stat second {};
  return a != "-" && b != "-" && ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace

void noticeMinimumLike(std::string_view program, const std::vector<const Molecule*>& reactants,
                       const std::vector<std::string>& reactantPaths, const Molecule& ts, const std::string& tsPath,
                       const std::string& tsName) {
  for (const std::string& path : reactantPaths) {
    if (sameFile(path, tsPath)) {
      report(program, tsName + ": the transition state is the reactant's own file: is it a transition state?");
      return;
    }
  }
  if (ts.source != MoleculeSource::moleculeFile && ts.imaginaryFrequencies.empty()) {
    report(program, tsName + ": the output has no imaginary mode: is it a minimum rather than a transition state?");
    return;
  }
  if (reactants.size() == 1 && !(freedomOf(ts) < freedomOf(*reactants[0]))) {
    report(program, tsName + ": the transition state has " + toString(freedomOf(ts)) +
                        " internal degrees of freedom, the reactant " + toString(freedomOf(*reactants[0])) +
                        ": a transition state has one fewer, its reaction coordinate");
  }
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

std::optional<int> writeWhole(std::string_view program, const std::optional<std::string>& path,
                              const std::string& text) {
  if (!path) {
    if (const int error = vibcnt::program::writeAll(STDOUT_FILENO, text.data(), text.size())) {
      return reportError(program, "standard output", error);
    }
    return std::nullopt;
  }
  ReplacingFile file;
  const std::string shown = quotedName(*path);
  if (const int error = file.open(*path)) return reportError(program, shown, error);
  if (const int error = vibcnt::program::writeAll(file.fd(), text.data(), text.size())) {
    file.abandon();
    return reportError(program, shown, error);
  }
  if (const int error = file.commit()) return reportError(program, shown, error);
  return std::nullopt;
}

int writeRows(std::string_view program, const CommandLine& line, std::string_view header, std::size_t cells,
              std::size_t stepCells, const std::function<void(std::string&, std::size_t)>& appendRow) {
  ReplacingFile file;
  const std::string outputName = line.output ? quotedName(*line.output) : "standard output";
  if (line.output) {
    if (const int error = file.open(*line.output)) return reportError(program, outputName, error);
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
    if (const int error = file.commit()) return reportError(program, outputName, error);
  }
  return 0;
}

}  // namespace vibcnt::command
