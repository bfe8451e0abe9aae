#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "command/command_line.h"
#include "vibcnt/molecule.h"
#include "vibcnt/state_count.h"
#include "vibcnt/thermo.h"

// What the counting commands share between their command line and their
// table: the grid of the options, each input read and counted, and the
// rows written. Each step reports its refusal on standard error in the
// program's name and returns the exit status; none where it went well.
namespace vibcnt::command {

// The grid and the rows' step of the options: a value that reads as a
// number but makes no grid is refused naming its option.
std::optional<int> gridOf(std::string_view program, const CommandLine& line, Grid& grid, Decimal& step);

// The molecule of `path` (standard input for "-"), named `inputName` in
// messages: a molecule file or a frequency calculation's output, read a
// line at a time, its notices said. Imaginary modes are left out where
// `dropImaginary` says so, and more than `mostImaginary` refused; a
// refused one is told the way out where `imaginaryHint` gives one.
std::optional<int> readInput(std::string_view program, const CommandLine& line, const std::string& path,
                             const std::string& inputName, bool dropImaginary, Molecule& molecule,
                             std::size_t mostImaginary = static_cast<std::size_t>(-1),
                             const char* imaginaryHint = nullptr);

// The count of the molecule on the grid, and the notices it calls for:
// a G high without a finite value, the columns past the exact range (named
// with the input where `nameInput` says so).
std::optional<int> countInput(std::string_view program, const Molecule& molecule, const std::string& inputName,
                              const Grid& grid, bool nameInput, std::optional<StateCount>& count);

// What an output printed of the whole molecule, taken for its translation
// and its overall rotation, each said on standard error: its mass, and its
// rotational constants as a classical linear rotor or top with its
// symmetry number (unless `withRotation` is false), or that it gave none.
// A molecule file's own lines are left as they are.
void takeWhatTheOutputPrinted(std::string_view program, const Molecule& molecule, const std::string& inputName,
                              ThermoOptions& options, bool withRotation = true);

// The numbers of a reaction the command line gives vibrrkm and vibtst,
// each read where it is given (in the unit the line read with it): a
// status where one is refused, naming its option.
struct ReactionNumbers {
  std::optional<Decimal> barrier, paths, reactionEnergy, imaginaryFrequency;

  // Into a reaction's options (RateOptions, TstOptions): each given, the
  // others as the options have them.
  template <class Options>
  void into(Options& options) const {
    if (barrier) options.barrier = *barrier;
    if (paths) options.paths = *paths;
    if (reactionEnergy) options.reactionEnergy = reactionEnergy;
    if (imaginaryFrequency) options.imaginaryFrequency = imaginaryFrequency;
  }
};
std::optional<int> reactionNumbersOf(std::string_view program, const CommandLine& line, ReactionNumbers& numbers);

// A barrier below 500 cm-1 written without its unit may be kJ/mol or
// kcal/mol forgotten: it is taken in cm-1 with a notice that gives it in
// each.
void noticeBarrierWithoutUnit(std::string_view program, const CommandLine& line, Decimal barrier);

// The notices a transition state that looks like a minimum gets: an output
// with no imaginary mode, a file given as the reactant too, or (one
// reactant) as many internal degrees of freedom as the reactant's or more.
void noticeMinimumLike(std::string_view program, const std::vector<const Molecule*>& reactants,
                       const std::vector<std::string>& reactantPaths, const Molecule& ts, const std::string& tsPath,
                       const std::string& tsName);

// The step in cells of a step in cm-1, refused where it is not a whole number of cells.
std::optional<int> stepCellsOf(std::string_view program, const Grid& grid, Decimal step, std::size_t& stepCells);

// `text` whole to standard output where `path` is none, or through the
// file behind it, replaced only once whole; a status where it fails, its
// reason reported.
std::optional<int> writeWhole(std::string_view program, const std::optional<std::string>& path,
                              const std::string& text);

// The header and the row of every `stepCells`-th of `cells` cells, to
// standard output or through the file behind -o, replaced only once whole;
// the status of the run.
int writeRows(std::string_view program, const CommandLine& line, std::string_view header, std::size_t cells,
              std::size_t stepCells, const std::function<void(std::string&, std::size_t)>& appendRow);

}  // namespace vibcnt::command
