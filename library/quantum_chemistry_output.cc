#include "library/quantum_chemistry_output.h"

#include "library/molecule_file.h"

#include <charconv>
#include <string>

namespace vibcnt::detail {
namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The numbers of `text` after `label`, as many as stand there.
std::vector<Decimal> numbersAfter(std::string_view text, std::string_view label) {
  std::vector<Decimal> numbers;
  const std::size_t at = text.find(label);
  if (at == std::string_view::npos) return numbers;
  for (std::string_view word : wordsOf(text.substr(at + label.size()))) {
    while (!word.empty() && (word.back() == '.' || word.back() == ',')) word.remove_suffix(1);
    const ParsedDecimal parsed = parseDecimal(word);
    if (parsed.status != DecimalStatus::ok) break;
    numbers.push_back(parsed.value);
  }
  return numbers;
}

std::optional<int> wholeAfter(std::string_view text, std::string_view label) {
  const std::vector<Decimal> numbers = numbersAfter(text, label);
  if (numbers.empty() || numbers[0].units() % Decimal::unitsPerOne != 0 || numbers[0] < Decimal(1) ||
      Decimal(1000) < numbers[0]) {
    return std::nullopt;
  }
  return static_cast<int>(numbers[0].units() / Decimal::unitsPerOne);
}

}  // namespace

std::optional<MoleculeSource> outputSourceOf(std::string_view line) {
  // A molecule file's comment names what it likes: an output's banner is
  // never one.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first != std::string_view::npos && line[first] == '#') return std::nullopt;
  if (contains(line, "Entering Gaussian System") || contains(line, "Gaussian, Inc.")) return MoleculeSource::gaussian;
  if (contains(line, "O   R   C   A") || contains(line, "* O   R   C   A *")) return MoleculeSource::orca;
  return std::nullopt;
}

void OutputReader::takeSymmetryNumber(std::string_view text, std::string_view label, std::size_t number) {
  if (const auto sigma = wholeAfter(text, label)) {
    symmetryNumber_ = sigma;
    badSymmetryNumber_.reset();
    return;
  }
  const std::vector<Decimal> printed = numbersAfter(text, label);
  if (!printed.empty()) {
    symmetryNumber_.reset();
    badSymmetryNumber_.emplace(printed[0], number);
  }
}

void OutputReader::line(std::string_view text, std::size_t number) {
  if (source_ == MoleculeSource::gaussian) {
    if (contains(text, "Harmonic frequencies (cm**-1)")) {
      frequencies_.clear();
    } else if (text.rfind(" Frequencies -- ", 0) == 0) {
      for (const Decimal frequency : numbersAfter(text, "Frequencies --")) frequencies_.emplace_back(frequency, number);
    } else if (contains(text, "Molecular mass:")) {
      const std::vector<Decimal> mass = numbersAfter(text, "Molecular mass:");
      if (!mass.empty()) mass_ = mass[0];
    } else if (contains(text, "Rotational constants (GHZ):")) {
      rotationalConstants_ = numbersAfter(text, "Rotational constants (GHZ):");
      rotationalConstantsInGigahertz_ = true;
    } else if (contains(text, "Rotational symmetry number")) {
      takeSymmetryNumber(text, "Rotational symmetry number", number);
    }
    return;
  }
  if (contains(text, "VIBRATIONAL FREQUENCIES")) {
    frequencies_.clear();
  } else if (contains(text, "cm**-1")) {
    // "   7:      1167.12 cm**-1": a mode's number, a colon, its frequency.
    const std::vector<std::string_view> words = wordsOf(text);
    if (words.size() >= 3 && words[0].size() > 1 && words[0].back() == ':' && words[2] == "cm**-1") {
      const ParsedDecimal frequency = parseDecimal(words[1]);
      if (frequency.status == DecimalStatus::ok) frequencies_.emplace_back(frequency.value, number);
    }
  } else if (contains(text, "Total Mass") && contains(text, "AMU")) {
    const std::vector<Decimal> mass = numbersAfter(text, "...");
    if (!mass.empty()) mass_ = mass[0];
  } else if (contains(text, "Rotational constants in cm-1:")) {
    rotationalConstants_ = numbersAfter(text, "Rotational constants in cm-1:");
    rotationalConstantsInGigahertz_ = false;
  } else if (contains(text, "Symmetry Number:")) {
    takeSymmetryNumber(text, "Symmetry Number:", number);
  }
}

Molecule OutputReader::finish(const ReadOptions& options) const {
  Molecule molecule;
  molecule.source = source_;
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
    if (frequency.units() == 0) continue;  // a mode of translation or rotation
    if (frequency.units() < 0) {
      if (!options.dropImaginary) {
        throw MoleculeReadError(
            at, "the mode of " + toString(frequency) + " cm-1 is imaginary (a transition state's reaction coordinate)",
            0, true);
      }
      molecule.notices.emplace_back(at, "left out the imaginary mode of " + toString(frequency) + " cm-1");
      molecule.imaginaryModesLeftOut.push_back(at);
      molecule.imaginaryFrequencies.push_back(Decimal::fromUnits(-frequency.units()));
      continue;
    }
    molecule.oscillators.push_back(Harmonic{scaledWavenumber(frequency, options, at)});
    molecule.lines.push_back(at);
  }
  return molecule;
}

}  // namespace vibcnt::detail
