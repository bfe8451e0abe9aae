#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "vibcnt/molecule.h"

// The molecule file's grammar, a line at a time (vibcnt/molecule.h says
// it).
namespace vibcnt::detail {

// What reading a file's lines keeps between them.
struct MoleculeFileState {
  bool warnedOfTwoNumbers = false;
};

// Reads line number `line` of a molecule file (without its line end) into
// `molecule`: oscillators, or nothing for a blank line or a comment. Throws
// MoleculeReadError for a line that is none, or holds a number that is not
// one, or not finite, or not held exactly.
void readMoleculeFileLine(Molecule& molecule, MoleculeFileState& state, std::string_view text, std::size_t line,
                          const ReadOptions& options);

// The words of a line, between blanks (space, tab, CR, VT, FF).
std::vector<std::string_view> wordsOf(std::string_view line);

// A harmonic wavenumber as read, times the scale; refused where the
// product is not held exactly.
Decimal scaledWavenumber(Decimal wavenumber, const ReadOptions& options, std::size_t line);
// Its refusal, for a product a Decimal cannot hold, at `line`.
[[noreturn]] void refuseScaled(Decimal wavenumber, const ReadOptions& options, std::size_t line);

}  // namespace vibcnt::detail
