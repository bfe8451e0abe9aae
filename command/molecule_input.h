#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "command/command_line.h"
#include "vibcnt/molecule.h"
#include "vibcnt/state_count.h"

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

// The step in cells of a step in cm-1, refused where it is not a whole number of cells.
std::optional<int> stepCellsOf(std::string_view program, const Grid& grid, Decimal step, std::size_t& stepCells);

// The header and the row of every `stepCells`-th of `cells` cells, to
// standard output or through the file behind -o, replaced only once whole;
// the status of the run.
int writeRows(std::string_view program, const CommandLine& line, std::string_view header, std::size_t cells,
              std::size_t stepCells, const std::function<void(std::string&, std::size_t)>& appendRow);

}  // namespace vibcnt::command
