#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vibcnt/state_count.h"

// The molecule as vibstates reads it. Every line is a keyword, then numbers
// in their places, then named values NAME=VALUE (no blanks around "="),
// keywords and names in any case; or bare numbers.
//
//   # a comment to the end of the line; blank lines are skipped
//   1000 1500.5 2782          a harmonic oscillator of each wavenumber (cm-1)
//   harmonic 1500 degeneracy=2    two identical ones
//   morse 3000 60 [degeneracy=2]  a Morse oscillator, we and wexe in cm-1
//   morse 3000 60 2           the same, the degeneracy in its place
//   levels 40 40 95           an oscillator given by its levels in cm-1
//
// Two bare numbers whose second is a whole number were a wavenumber and its
// degeneracy in the file's first grammar: below 10 the second is refused
// (no molecule has such a wavenumber), from 10 on both are wavenumbers and
// the first such line of a file has a notice. A UTF-8 byte-order mark
// before the first line is skipped. Numbers are read in the forms strtod
// reads in the "C" locale, and held exactly as written.
namespace vibcnt::command {

struct MoleculeText {
  std::vector<Oscillator> oscillators;
  std::vector<std::size_t> lines;  // the line of each oscillator, from 1
  // What the reader says of lines it took: the line, and the notice.
  std::vector<std::pair<std::size_t, std::string>> notices;
  bool warnedOfTwoNumbers = false;
};

// A line the reader refuses.
class MoleculeLineError : public std::runtime_error {
 public:
  MoleculeLineError(std::size_t line, const std::string& reason) : std::runtime_error(reason), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

// Reads line number `line` of a molecule file (without its line end) into
// `molecule`: an oscillator, or nothing for a blank line or a comment.
// Throws MoleculeLineError for a line that is not an oscillator, or holds a
// number that is not one, or not finite, or not held exactly.
void readMoleculeLine(MoleculeText& molecule, std::string_view text, std::size_t line);

// Reads a whole molecule file, line by line as readMoleculeLine does.
MoleculeText readMolecule(std::string_view text);

// Reads one number of a line or an option as a Decimal; `what` names it in
// the reason of a refusal ("the wavenumber").
//   "111" -> 111    "inf" -> "the wavenumber inf is not finite"
struct ReadNumber {
  bool ok;
  bool isNumber;  // false: the text is no number at all
  Decimal value;
  std::string reason;  // when not ok
};
ReadNumber readNumber(std::string_view text, std::string_view what);

}  // namespace vibcnt::command
