#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vibcnt/api.h"
#include "vibcnt/decimal.h"
#include "vibcnt/oscillators.h"

// A molecule as chemists have it: a molecule file, or the output of a
// frequency calculation by Gaussian or ORCA, told apart by their content.
//
// A molecule file has one grammar for every line: a keyword, then numbers
// in their places, then named values NAME=VALUE (no blanks around "="),
// keywords and names in any case; or bare numbers.
//
//   # a comment to the end of the line; blank lines are skipped
//   1000 1500.5 2782          a harmonic oscillator of each wavenumber (cm-1)
//   harmonic 1500 degeneracy=2    two identical ones
//   morse 3000 60 [degeneracy=2]  a Morse oscillator, we and wexe in cm-1
//   morse 3000 60 2           the same, the degeneracy in its place
//   levels 40 40 95           an oscillator given by its levels in cm-1
//   rotor B=5.3 sigma=3       a free rotor of one dimension, B in cm-1
//                             (or B=159GHz, B=159000MHz; I=AMUA2 or I=2.9e-40g*cm^2)
//   linear B=1.93 [sigma=2]   a linear rotor
//   top A=5.1 B=1.3 [sigma=N] a symmetric top (A = B: spherical)
//   rotor|linear|top ... classical   the same rotor as a continuous density
//   top A=5.1 B=1.3 C=0.9 classical  an asymmetric top, classical only
//                             (each constant as B takes it: GHz, MHz, I=)
//   hindered B=10.7 V0=1020 fold=3 [sigma=3]    a hindered internal rotor,
//                             V = (V0 / 2)(1 - cos(fold phi))
//   hindered B=10.7 cos=A0,A1,... [sin=B1,...]  the same of a Fourier
//                             potential, V = sum An cos(n phi) + Bn sin(n phi)
//   mass 39.948               the molecule's mass in amu (for its translation)
//   electronic 2              the degeneracy of the ground electronic level
//
// A wavenumber on a bare or a harmonic line that is negative, or ends in
// i ("-512.3", "512.3i"), is an imaginary mode, as an output's are; U+2212
// reads as a minus sign in every number.
//
// Two bare numbers whose second is a whole number were a wavenumber and its
// degeneracy in the file's first grammar: below 10 the second is refused
// (no molecule has such a wavenumber), from 10 on both are wavenumbers, and
// the first such line of a file whose second is below 100 (a plausible
// degeneracy) has a notice. A UTF-8 byte-order mark
// before the first line is skipped. Numbers are read in the forms strtod
// reads in the "C" locale, and held exactly as written.
//
// From an output the molecule is the frequencies of its last frequency
// calculation, one harmonic oscillator each; the zero modes of translation
// and rotation are left out, and an imaginary (negative) mode is refused
// unless ReadOptions::dropImaginary leaves it out. The molecular mass,
// rotational constants and rotational symmetry number are read where the
// output prints them, and only kept: the count never uses them unasked.
namespace vibcnt {

enum class MoleculeSource { moleculeFile, gaussian, orca };

struct ReadOptions {
  // Every harmonic wavenumber read (an output's, a bare number's, a
  // harmonic line's) is multiplied by it, exactly; a product a Decimal
  // cannot hold is refused.
  Decimal scale{1};
  // An imaginary mode is left out, with a notice, rather than refused: a
  // transition state's reaction coordinate.
  bool dropImaginary = false;
};

// How a frequency calculation's mode (cm-1, as printed) is taken into a
// molecule, as an output's modes are: a zero mode (a translation or a
// rotation) left out; an imaginary one (negative) refused, or left out
// where ReadOptions::dropImaginary says so, its magnitude kept; any other
// a harmonic oscillator of the mode times ReadOptions::scale, exactly, or
// refused where a Decimal cannot hold that product. The caller says the
// refusal in its own words.
//   -512.3 -> imaginary, 512.3 (left out under dropImaginary)   0 -> left out
struct TakenMode {
  enum class Kind { oscillator, leftOut, imaginaryLeftOut, imaginaryRefused, notHeld };
  Kind kind;
  Decimal value;  // the scaled wavenumber, an imaginary mode's magnitude, or the mode not held scaled
};
VIBCNT_API TakenMode takeMode(Decimal frequency, const ReadOptions& options);

struct Molecule {
  std::vector<Oscillator> oscillators;
  std::vector<std::size_t> lines;  // the line of each oscillator, from 1
  std::optional<Decimal> mass;     // amu
  // As many as the output prints, in cm-1 or, where it prints them so and
  // no decimal holds them in cm-1, in GHz (rotationalConstantsInGigahertz).
  std::vector<Decimal> rotationalConstants;
  // The lines of the imaginary modes ReadOptions::dropImaginary left out,
  // and their magnitudes in cm-1, unscaled: a transition state's one is
  // the frequency of its reaction coordinate at the barrier's top.
  std::vector<std::size_t> imaginaryModesLeftOut;
  std::vector<Decimal> imaginaryFrequencies;
  // What the reader says of lines it took: the line, and the notice.
  std::vector<std::pair<std::size_t, std::string>> notices;
  // The ground electronic level's degeneracy: every count is that many
  // times the oscillators' own. The line it was given on, or 0.
  std::size_t electronicLine = 0;
  std::uint32_t electronicDegeneracy = 1;
  MoleculeSource source = MoleculeSource::moleculeFile;
  std::optional<int> symmetryNumber;
  bool rotationalConstantsInGigahertz = false;
};

// One cm-1 in GHz: c in cm/s over 10^9.
inline constexpr double gigahertzPerWavenumber = 29.9792458;

// The molecule's rotational constants in cm-1, as doubles: as given, or
// from GHz, each the quotient rounded once.
VIBCNT_API std::vector<double> rotationalConstantsInWavenumbers(const Molecule& molecule);

// A molecule the reader refuses: the line (from 1) and why, or a read that
// failed (line 0, and the system's error number).
class VIBCNT_API MoleculeReadError : public std::runtime_error {
 public:
  MoleculeReadError(std::size_t line, const std::string& reason, int systemError = 0, bool imaginaryMode = false)
      : std::runtime_error(reason), line_(line), systemError_(systemError), imaginaryMode_(imaginaryMode) {}
  std::size_t line() const { return line_; }
  int systemError() const { return systemError_; }
  // An output's imaginary mode, refused: ReadOptions::dropImaginary would
  // leave it out, which a caller may say in its own words.
  bool imaginaryMode() const { return imaginaryMode_; }

 private:
  std::size_t line_;
  int systemError_;
  bool imaginaryMode_;
};

// The longest line read, in bytes: input is read a line at a time, never
// whole, and a line longer than this is refused (as /dev/zero's first is).
inline constexpr std::size_t maxMoleculeLineBytes = std::size_t{1} << 20;

// The most oscillators a molecule read may have (a degeneracy counts one):
// a protein's modes are well below it, and each is held with its line, so
// that a file of more is refused at the line that passes it, not by the
// memory its reading would take.
inline constexpr std::size_t maxMoleculeOscillators = 1'000'000;

// Reads a molecule from a descriptor, which stays open, a line at a time.
// Throws MoleculeReadError. A molecule of no oscillator is refused, unless
// it has a mass: an atom.
VIBCNT_API Molecule readMolecule(int fd, const ReadOptions& options = {});
// The same from a file.
VIBCNT_API Molecule readMoleculeFile(const std::string& path, const ReadOptions& options = {});
// The same from text in memory.
VIBCNT_API Molecule readMoleculeText(std::string_view text, const ReadOptions& options = {});

}  // namespace vibcnt
