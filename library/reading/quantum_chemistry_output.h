#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vibcnt/molecule.h"

// The output of a frequency calculation, by Gaussian or ORCA, read a line
// at a time for what the count takes of it: the frequencies of the last
// frequency calculation, and the mass, rotational constants and symmetry
// number it prints. Only the lines these are on are read, every field of
// them where a number belongs; everything else in the output is passed over
// but the number of atoms and the line that says the job ended normally.
//
//   Gaussian:  " Harmonic frequencies (cm**-1), IR intensities ..."  starts a calculation
//              " Frequencies --   1167.1234   1249.5678   -300.2000"
//              " Molecular mass:    46.04186 amu."
//              " Rotational constants (GHZ):    59.63467    10.40265    9.61453"
//              " Rotational symmetry number  2."
//              " NAtoms=      3 NActive=      3 ..."
//              " Normal termination of Gaussian 16 at ..."
//   ORCA:      "VIBRATIONAL FREQUENCIES"                                starts a calculation
//              "   6:      1167.12 cm**-1"   (0.00 for the zero modes)
//              "   7:      -300.20 cm**-1 ***imaginary mode***"
//              "Total Mass          ...     46.07 AMU"
//              "Rotational constants in cm-1:     1.989142     0.347000     0.320710"
//              "Point Group:  C1, Symmetry Number:   1"
//              "Number of atoms                             ...      3"
//              "                             ****ORCA TERMINATED NORMALLY****"
namespace vibcnt::detail {

// Which program wrote a line near the top of an output, if it says.
std::optional<MoleculeSource> outputSourceOf(std::string_view line);

class OutputReader {
 public:
  explicit OutputReader(MoleculeSource source) : source_(source) {}

  // requires lines in order, numbered from 1
  void line(std::string_view text, std::size_t number);

  // The molecule: a harmonic oscillator for each frequency of the last
  // calculation, scaled, without its zero modes; an imaginary one refused
  // with its line, or left out with a notice where options say so.
  Molecule finish(const ReadOptions& options) const;

 private:
  void takeSymmetryNumber(std::string_view text, std::string_view label, std::size_t number);
  void takeRotationalConstants(std::string_view text, std::string_view label, std::size_t number);
  void takeFrequency(Decimal frequency, std::size_t number);
  void checkModeNumber(std::size_t printed, std::size_t first, std::size_t number) const;
  // An output is counted whole or not at all: its job ended normally after
  // the modes, and as many modes as its atoms have.
  void checkWhole() const;

  // A symmetry number printed that is none (0, say), and its line: 1 is
  // taken, with a notice.
  std::optional<std::pair<Decimal, std::size_t>> badSymmetryNumber_;
  std::optional<Decimal> mass_;
  std::vector<std::pair<Decimal, std::size_t>> frequencies_;  // cm-1, and the line
  std::vector<Decimal> rotationalConstants_;
  std::string previous_[2];  // the two lines before this one
  std::optional<std::size_t> atoms_;
  std::optional<int> symmetryNumber_;
  MoleculeSource source_;
  bool rotationalConstantsInGigahertz_ = false;
  bool ended_ = false;
};

}  // namespace vibcnt::detail
