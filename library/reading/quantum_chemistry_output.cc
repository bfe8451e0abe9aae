#include "library/reading/quantum_chemistry_output.h"

#include "library/reading/molecule_file.h"

#include <charconv>
#include <string>

namespace vibcnt::detail {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A number as a program prints it in a fixed field: an optional minus,
// digits and an optional point with digits. Anything else where a number
// belongs (the asterisks of an overflowed field, a letter for a digit,
// nan, an exponent, hexadecimal) is a damaged output, never read as a
// number or passed over.
std::optional<Decimal> printedNumber(std::string_view word) {
  std::size_t at = word.empty() || word[0] != '-' ? 0 : 1;
  std::size_t digits = 0;
  bool point = false;
  for (; at < word.size(); ++at) {
    if (word[at] >= '0' && word[at] <= '9') {
      ++digits;
    } else if (word[at] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  const ParsedDecimal parsed = parseDecimal(word);
  if (parsed.status != DecimalStatus::ok) return std::nullopt;
  return parsed.value;
}

[[noreturn]] void refuseField(std::string_view word, std::string_view what, std::size_t number) {
  throw MoleculeReadError(number, "the " + std::string(what) + " " + quotedText(word) +
                                      " is not a number: the output is damaged or its field overflowed");
}

// The words of `text` after `label`.
std::vector<std::string_view> wordsAfter(std::string_view text, std::string_view label) {
  const std::size_t at = text.find(label);
  if (at == std::string_view::npos) return {};
  return wordsOf(text.substr(at + label.size()));
}

// Every word after `label` a number, as many as stand there.
std::vector<Decimal> numbersAfter(std::string_view text, std::string_view label, std::string_view what,
                                  std::size_t number) {
  std::vector<Decimal> numbers;
  for (const std::string_view word : wordsAfter(text, label)) {
    const std::optional<Decimal> value = printedNumber(word);
    if (!value) refuseField(word, what, number);
    numbers.push_back(*value);
  }
  return numbers;
}

// The one number after `label`, before a unit or a full stop.
std::optional<Decimal> firstNumberAfter(std::string_view text, std::string_view label, std::string_view what,
                                        std::size_t number) {
  const std::vector<std::string_view> words = wordsAfter(text, label);
  if (words.empty()) return std::nullopt;
  std::string_view word = words[0];
  while (!word.empty() && (word.back() == '.' || word.back() == ',')) word.remove_suffix(1);
  const std::optional<Decimal> value = printedNumber(word);
  if (!value) refuseField(words[0], what, number);
  return value;
}

bool isWhole(Decimal value) { return value.units() % Decimal::unitsPerOne == 0; }

// A line of whole numbers only, as the modes' numbers above their
// frequencies stand: the first of them.
std::optional<Decimal> firstModeNumber(std::string_view text) {
  const std::vector<std::string_view> words = wordsOf(text);
  if (words.empty()) return std::nullopt;
  for (const std::string_view word : words) {
    const std::optional<Decimal> value = printedNumber(word);
    if (!value || !isWhole(*value) || value->units() <= 0) return std::nullopt;
  }
  return printedNumber(words[0]);
}

std::size_t wholeOf(Decimal value) { return static_cast<std::size_t>(value.units() / Decimal::unitsPerOne); }

}  // namespace

std::optional<MoleculeSource> outputSourceOf(std::string_view line) {
  // A molecule file's comment names what it likes: an output's banner is
  // never in one.
  line = line.substr(0, line.find('#'));
  if (contains(line, "Entering Gaussian System") || contains(line, "Gaussian, Inc.")) return MoleculeSource::gaussian;
  if (contains(line, "O   R   C   A") || contains(line, "* O   R   C   A *")) return MoleculeSource::orca;
  return std::nullopt;
}

void OutputReader::takeSymmetryNumber(std::string_view text, std::string_view label, std::size_t number) {
  const std::optional<Decimal> printed = firstNumberAfter(text, label, "symmetry number", number);
  if (!printed) return;
  if (const std::optional<std::int64_t> sigma = wholeNumberOf(*printed, 1, 1000)) {
    symmetryNumber_ = static_cast<int>(*sigma);
    badSymmetryNumber_.reset();
    return;
  }
  symmetryNumber_.reset();
  badSymmetryNumber_.emplace(*printed, number);
}

void OutputReader::takeRotationalConstants(std::string_view text, std::string_view label, std::size_t number) {
  // A linear molecule's A is infinite: a program prints it as zero, or as
  // the asterisks of a field it overflows, and B twice or once.
  std::vector<std::string_view> words = wordsAfter(text, label);
  if (!words.empty() && words[0].find_first_not_of('*') == std::string_view::npos) words.erase(words.begin());
  rotationalConstants_.clear();
  for (const std::string_view word : words) {
    const std::optional<Decimal> value = printedNumber(word);
    if (!value) refuseField(word, "rotational constant", number);
    rotationalConstants_.push_back(*value);
  }
}

void OutputReader::takeFrequency(Decimal frequency, std::size_t number) {
  // The job must be seen to end after its last mode.
  ended_ = false;
  if (frequencies_.size() == maxMoleculeOscillators) {
    throw MoleculeReadError(
        number, "the output passes " + std::to_string(maxMoleculeOscillators) + " modes, the most a molecule may have");
  }
  frequencies_.emplace_back(frequency, number);
}

// A mode's number where the output prints one (numbered from `first`): the
// first mode of a new calculation without its heading would merge two
// calculations' modes, and a number out of order is a damaged output.
void OutputReader::checkModeNumber(std::size_t printed, std::size_t first, std::size_t number) const {
  const std::size_t expected = first + frequencies_.size();
  if (printed == expected) return;
  if (printed == first) {
    throw MoleculeReadError(number,
                            "the modes start again without a calculation's heading: two calculations' modes "
                            "would be merged (is the output damaged?)");
  }
  throw MoleculeReadError(number, "mode " + std::to_string(printed) + " where mode " + std::to_string(expected) +
                                      " belongs: the output is damaged");
}

void OutputReader::line(std::string_view text, std::size_t number) {
  // Gaussian numbers its modes two lines above their frequencies.
  const std::string twoAbove = std::move(previous_[0]);
  previous_[0] = std::move(previous_[1]);
  previous_[1] = std::string(text);
  if (source_ == MoleculeSource::gaussian) {
    if (contains(text, "Harmonic frequencies (cm**-1)")) {
      frequencies_.clear();
      ended_ = false;
    } else if (text.rfind(" Frequencies -- ", 0) == 0) {
      const std::vector<Decimal> frequencies = numbersAfter(text, "Frequencies --", "frequency", number);
      if (const std::optional<Decimal> first = firstModeNumber(twoAbove)) {
        checkModeNumber(wholeOf(*first), 1, number);
      }
      for (const Decimal frequency : frequencies) takeFrequency(frequency, number);
    } else if (contains(text, "Molecular mass:")) {
      if (const auto mass = firstNumberAfter(text, "Molecular mass:", "mass", number)) mass_ = mass;
    } else if (contains(text, "Rotational constants (GHZ):")) {
      takeRotationalConstants(text, "Rotational constants (GHZ):", number);
      rotationalConstantsInGigahertz_ = true;
    } else if (contains(text, "Rotational constant (GHZ):")) {
      takeRotationalConstants(text, "Rotational constant (GHZ):", number);
      rotationalConstantsInGigahertz_ = true;
    } else if (contains(text, "Rotational symmetry number")) {
      takeSymmetryNumber(text, "Rotational symmetry number", number);
    } else if (contains(text, " NAtoms=")) {
      if (const auto atoms = firstNumberAfter(text, " NAtoms=", "number of atoms", number)) atoms_ = wholeOf(*atoms);
    } else if (contains(text, "Normal termination of Gaussian")) {
      ended_ = true;
    }
    return;
  }
  if (contains(text, "VIBRATIONAL FREQUENCIES")) {
    frequencies_.clear();
    ended_ = false;
  } else if (contains(text, "cm**-1")) {
    // "   7:      1167.12 cm**-1": a mode's number, a colon, its frequency.
    const std::vector<std::string_view> words = wordsOf(text);
    if (words.size() >= 3 && words[0].size() > 1 && words[0].back() == ':' && words[2] == "cm**-1") {
      const std::optional<Decimal> mode = printedNumber(words[0].substr(0, words[0].size() - 1));
      if (!mode || !isWhole(*mode) || mode->units() < 0) return;
      const std::optional<Decimal> frequency = printedNumber(words[1]);
      if (!frequency) refuseField(words[1], "frequency", number);
      checkModeNumber(wholeOf(*mode), 0, number);
      takeFrequency(*frequency, number);
    }
  } else if (contains(text, "Total Mass") && contains(text, "AMU")) {
    if (const auto mass = firstNumberAfter(text, "...", "mass", number)) mass_ = mass;
  } else if (contains(text, "Rotational constants in cm-1:")) {
    takeRotationalConstants(text, "Rotational constants in cm-1:", number);
    rotationalConstantsInGigahertz_ = false;
  } else if (contains(text, "Symmetry Number:")) {
    takeSymmetryNumber(text, "Symmetry Number:", number);
  } else if (contains(text, "Number of atoms") && contains(text, "...")) {
    if (const auto atoms = firstNumberAfter(text, "...", "number of atoms", number)) atoms_ = wholeOf(*atoms);
  } else if (contains(text, "ORCA TERMINATED NORMALLY")) {
    ended_ = true;
  }
}

void OutputReader::checkWhole() const {
  const std::string program = source_ == MoleculeSource::gaussian ? "Gaussian" : "ORCA";
  if (!ended_) {
    throw MoleculeReadError(
        0, "the " + program + " job did not end normally after its frequencies (no \"" +
               (source_ == MoleculeSource::gaussian ? "Normal termination" : "ORCA TERMINATED NORMALLY") +
               "\" follows them): is the output cut off? Check the file");
  }
  if (!atoms_ || *atoms_ < 2) return;
  const std::size_t all = 3 * *atoms_;
  const std::size_t listed = frequencies_.size();
  // ORCA lists every one of the 3N modes, translation and rotation as
  // zeros; Gaussian the vibrations only, 3N - 6 (3N - 5 for a linear
  // molecule).
  if (source_ == MoleculeSource::orca ? listed == all : listed + 6 == all || listed + 5 == all) return;
  throw MoleculeReadError(
      0,
      "the output lists " + std::to_string(listed) + " modes where " + std::to_string(*atoms_) + " atoms have " +
          (source_ == MoleculeSource::orca ? std::to_string(all)
                                           : std::to_string(all - 6) + " (" + std::to_string(all - 5) + " if linear)") +
          ": is the output cut off or damaged? Check the file");
}

Molecule OutputReader::finish(const ReadOptions& options) const {
  Molecule molecule;
  molecule.source = source_;
  if (!frequencies_.empty()) checkWhole();
  molecule.mass = mass_;
  molecule.symmetryNumber = symmetryNumber_;
  if (badSymmetryNumber_) {
    molecule.notices.emplace_back(badSymmetryNumber_->second,
                                  "the rotational symmetry number " + toString(badSymmetryNumber_->first) +
                                      " is none (a whole number from 1 to 1000): 1 is taken");
  }
  // In cm-1 as the count's energies are: a gigahertz is 1 / 29.9792458 cm-1,
  // which no decimal holds, so the constants stay as printed where they
  // are in GHz and the unit says so.
  molecule.rotationalConstants = rotationalConstants_;
  molecule.rotationalConstantsInGigahertz = rotationalConstantsInGigahertz_;
  for (const auto& [frequency, at] : frequencies_) {
    const TakenMode taken = takeMode(frequency, options);
    switch (taken.kind) {
      case TakenMode::Kind::leftOut: break;  // a mode of translation or rotation
      case TakenMode::Kind::imaginaryRefused:
        throw MoleculeReadError(
            at, "the mode of " + toString(frequency) + " cm-1 is imaginary (a transition state's reaction coordinate)",
            0, true);
      case TakenMode::Kind::imaginaryLeftOut:
        molecule.notices.emplace_back(at, "left out the imaginary mode of " + toString(frequency) + " cm-1");
        molecule.imaginaryModesLeftOut.push_back(at);
        molecule.imaginaryFrequencies.push_back(taken.value);
        break;
      case TakenMode::Kind::notHeld: refuseScaled(frequency, options, at);
      case TakenMode::Kind::oscillator:
        molecule.oscillators.push_back(Harmonic{taken.value});
        molecule.lines.push_back(at);
        break;
    }
  }
  return molecule;
}

}  // namespace vibcnt::detail
