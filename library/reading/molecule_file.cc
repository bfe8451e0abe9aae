#include "library/reading/molecule_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "library/models/every_model.h"
#include "library/numbers/energy_units.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string lowered(std::string_view word) {
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// U+2212, the minus sign a PDF or a word processor writes for '-'.
constexpr std::string_view minusSign = "\xE2\x88\x92";

// A number as strtod reads it, with U+2212 before it read as '-'.
ParsedDecimal parsedNumber(std::string_view word) {
  if (word.substr(0, minusSign.size()) != minusSign) return parseDecimal(word);
  std::string minus(1, '-');
  minus.append(word.substr(minusSign.size()));
  return parseDecimal(minus);
}

bool isNumber(std::string_view word) { return parsedNumber(word).status != DecimalStatus::notANumber; }

Decimal numberOf(std::string_view word, std::string_view what, std::size_t line) {
  const ParsedDecimal parsed = parsedNumber(word);
  if (parsed.status != DecimalStatus::ok) throw MoleculeReadError(line, refusalOf(parsed.status, word, what));
  return parsed.value;
}

// A wavenumber written as an imaginary mode's, as frequency programs and
// papers write one: negative, or with a trailing i ("512.3i"); its
// magnitude, or none for a wavenumber of another form.
std::optional<Decimal> imaginaryWavenumber(std::string_view word) {
  std::optional<ParsedDecimal> magnitude;
  if (!word.empty() && (word.back() == 'i' || word.back() == 'I')) {
    magnitude = parsedNumber(word.substr(0, word.size() - 1));
  } else if (const ParsedDecimal parsed = parsedNumber(word); parsed.status == DecimalStatus::ok) {
    magnitude = ParsedDecimal{parsed.status, Decimal::fromUnits(-parsed.value.units())};
  }
  if (!magnitude || magnitude->status != DecimalStatus::ok || magnitude->value.units() <= 0) return std::nullopt;
  return magnitude->value;
}

// A line after its keyword: the numbers in their places, then NAME=VALUE
// and flag words. Names and flags are the keyword's own; each at most once.
struct KeywordLine {
  std::vector<std::string_view> numbers;
  std::vector<std::pair<std::string, std::string_view>> named;
  std::vector<std::string> flags;

  bool has(const std::string& flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }

  // The number named `name`, read as `what` at `line`; none where not given.
  std::optional<Decimal> number(const std::string& name, std::string_view what, std::size_t line) const {
    const std::optional<std::string_view> text = take(name);
    if (!text) return std::nullopt;
    return numberOf(*text, what, line);
  }

  std::optional<std::string_view> take(const std::string& name) const {
    for (const auto& [known, value] : named) {
      if (known == name) return value;
    }
    return std::nullopt;
  }
};

KeywordLine keywordLineOf(const std::vector<std::string_view>& words, const LineGrammar& grammar, std::size_t line) {
  const std::string keyword(grammar.keyword);
  const std::span<const std::string_view> names = grammar.names;
  const std::span<const std::string_view> flags = grammar.flags;
  KeywordLine parsed;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string_view word = words[i];
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
      const std::string flag = lowered(word);
      if (std::find(flags.begin(), flags.end(), flag) != flags.end()) {
        if (parsed.has(flag)) throw MoleculeReadError(line, flag + " is given twice");
        parsed.flags.push_back(flag);
        continue;
      }
      if (!isNumber(word) && !(keyword == "harmonic" && imaginaryWavenumber(word))) {
        throw MoleculeReadError(line,
                                "'" + quotedText(word) + "' is no number, name or flag of a " + keyword + " line");
      }
      if (!parsed.named.empty()) {
        throw MoleculeReadError(line, "the number " + quotedText(word) + " comes after the named values");
      }
      parsed.numbers.push_back(word);
      continue;
    }
    const std::string name = lowered(word.substr(0, equals));
    if (std::find(names.begin(), names.end(), name) == names.end()) {
      throw MoleculeReadError(line, "a " + keyword + " line has no value named '" + quotedText(name) + "'");
    }
    if (parsed.take(name)) throw MoleculeReadError(line, name + "= is given twice");
    parsed.named.emplace_back(name, word.substr(equals + 1));
  }
  return parsed;
}

// An imaginary mode of a molecule file, a transition state's reaction
// coordinate: refused, or left out with a notice, as an output's is.
void takeImaginary(Molecule& molecule, Decimal magnitude, std::size_t line, const ReadOptions& options) {
  std::string written(1, '-');
  written.append(toString(magnitude));
  if (!options.dropImaginary) {
    throw MoleculeReadError(
        line, "the mode of " + written + " cm-1 is imaginary (a transition state's reaction coordinate)", 0, true);
  }
  molecule.notices.emplace_back(line, "left out the imaginary mode of " + written + " cm-1");
  molecule.imaginaryModesLeftOut.push_back(line);
  molecule.imaginaryFrequencies.push_back(magnitude);
}

// A harmonic line; none where it is an imaginary mode, taken as such.
std::optional<Oscillator> harmonicOf(Molecule& molecule, const std::vector<std::string_view>& words, std::size_t line,
                                     const ReadOptions& options) {
  const KeywordLine parsed = keywordLineOf(words, harmonicLine, line);
  if (parsed.numbers.size() != 1) {
    throw MoleculeReadError(line, "a harmonic oscillator is 'harmonic WAVENUMBER [degeneracy=D]'");
  }
  if (const std::optional<Decimal> imaginary = imaginaryWavenumber(parsed.numbers[0])) {
    if (parsed.take("degeneracy")) throw MoleculeReadError(line, "an imaginary mode has no degeneracy");
    takeImaginary(molecule, *imaginary, line, options);
    return std::nullopt;
  }
  Harmonic harmonic{scaledWavenumber(numberOf(parsed.numbers[0], "wavenumber", line), options, line)};
  if (const auto degeneracy = parsed.take("degeneracy"))
    harmonic.degeneracy = numberOf(*degeneracy, "degeneracy", line);
  return harmonic;
}

Oscillator morseOf(const std::vector<std::string_view>& words, std::size_t line) {
  const KeywordLine parsed = keywordLineOf(words, morseLine, line);
  if (parsed.numbers.size() != 2 && parsed.numbers.size() != 3) {
    throw MoleculeReadError(line, "a Morse oscillator is 'morse WE WEXE [degeneracy=D]'");
  }
  Morse morse{numberOf(parsed.numbers[0], "we", line), numberOf(parsed.numbers[1], "wexe", line)};
  const auto named = parsed.take("degeneracy");
  if (parsed.numbers.size() == 3 && named) throw MoleculeReadError(line, "the degeneracy is given twice");
  if (parsed.numbers.size() == 3) morse.degeneracy = numberOf(parsed.numbers[2], "degeneracy", line);
  if (named) morse.degeneracy = numberOf(*named, "degeneracy", line);
  return morse;
}

// A rotor's constant or moment of inertia as written: its number, and its
// unit after it in any case, a rotational constant in cm-1 (the default),
// GHz or MHz, a moment in amu*A^2 (the default) or g*cm^2.
struct WrittenConstant {
  Decimal value;
  enum Unit { wavenumber, gigahertz, megahertz, amuSquareAngstrom, gramSquareCentimetre } unit = wavenumber;
  // A moment in g*cm^2 (10^-40 and so) is past a decimal's 18 digits: read
  // in long double, within its own rounding of the number written.
  long double grams = 0;
};

std::optional<WrittenConstant> constantOf(const KeywordLine& parsed, const std::string& name, std::string_view what,
                                          std::size_t line, bool inertia) {
  const std::optional<std::string_view> text = parsed.take(name);
  if (!text) return std::nullopt;
  struct Suffix {
    std::string_view name;
    WrittenConstant::Unit unit;
  };
  constexpr Suffix constants[] = {
      {"cm-1", WrittenConstant::wavenumber}, {"ghz", WrittenConstant::gigahertz}, {"mhz", WrittenConstant::megahertz}};
  constexpr Suffix moments[] = {{"amu*a^2", WrittenConstant::amuSquareAngstrom},
                                {"g*cm^2", WrittenConstant::gramSquareCentimetre}};
  const std::string lower = lowered(*text);
  for (const Suffix& suffix : inertia ? std::span<const Suffix>(moments) : std::span<const Suffix>(constants)) {
    if (lower.size() > suffix.name.size() && lower.ends_with(suffix.name)) {
      const std::string_view number = text->substr(0, text->size() - suffix.name.size());
      if (suffix.unit != WrittenConstant::gramSquareCentimetre) {
        return WrittenConstant{numberOf(number, what, line), suffix.unit};
      }
      long double grams = 0;
      const auto read = std::from_chars(number.data(), number.data() + number.size(), grams);
      if (read.ec != std::errc() || read.ptr != number.data() + number.size() || !(grams > 0) ||
          !std::isfinite(grams)) {
        throw MoleculeReadError(
            line, "the " + std::string(what) + " '" + quotedText(*text) + "' is not a moment of inertia > 0 in g*cm^2");
      }
      return WrittenConstant{Decimal(1), suffix.unit, grams};
    }
  }
  return WrittenConstant{numberOf(*text, what, line),
                         inertia ? WrittenConstant::amuSquareAngstrom : WrittenConstant::wavenumber};
}

// h / (8 pi^2 c) over 1 amu A^2 in cm-1, as the rotors' levels take it,
// and 1 amu A^2 in g cm^2 (CODATA 2018's atomic mass constant).
constexpr long double inertiaConstant = 16.857629191640175834L;
constexpr long double gramSquareCentimetresPerAmuSquareAngstrom = 1.66053906660e-40L;

// A constant or moment as a moment of inertia in amu A^2, to the nearest
// 10^-18: a constant in GHz or MHz has no decimal in cm-1, and a moment in
// g cm^2 none in amu A^2, so the rotor is taken by its moments, whose
// levels carry a bound (a relative 2^-50) far past this rounding. Below
// 0.01 amu A^2 (a constant past 1600 cm-1) no molecule's is.
Decimal inertiaOf(const WrittenConstant& written, std::string_view what, std::size_t line) {
  if (written.value.units() <= 0) {
    throw MoleculeReadError(line, "the " + std::string(what) + " " + toString(written.value) + " is not > 0");
  }
  const long double value = static_cast<long double>(written.value.units()) / Decimal::unitsPerOne;
  long double inertia = value;
  switch (written.unit) {
    case WrittenConstant::wavenumber: inertia = inertiaConstant / value; break;
    case WrittenConstant::gigahertz: inertia = inertiaConstant * 29.9792458L / value; break;
    case WrittenConstant::megahertz: inertia = inertiaConstant * 29979.2458L / value; break;
    case WrittenConstant::amuSquareAngstrom: break;
    case WrittenConstant::gramSquareCentimetre:
      inertia = written.grams / gramSquareCentimetresPerAmuSquareAngstrom;
      break;
  }
  if (!(inertia >= 0.01L) || !(inertia < 1e18L)) {
    throw MoleculeReadError(line, "the " + std::string(what) + " given is no molecule's: its moment of inertia, " +
                                      std::to_string(static_cast<double>(inertia)) +
                                      " amu*A^2, is below 0.01 or past 10^18");
  }
  return Decimal::fromUnits(static_cast<Decimal::Units>(inertia * Decimal::unitsPerOne + 0.5L));
}

bool needsInertia(const std::optional<WrittenConstant>& written) {
  return written && written->unit != WrittenConstant::wavenumber && written->unit != WrittenConstant::amuSquareAngstrom;
}

// A line's constants and moments, each as written; where one is in GHz,
// MHz or g*cm^2, every one of the line as a moment of inertia.
struct RotorConstants {
  std::optional<Decimal> a, b, c, inertiaA, inertia, inertiaC;
};

RotorConstants rotorConstantsOf(const KeywordLine& parsed, bool top, std::size_t line) {
  const auto constantA = constantOf(parsed, "a", "A", line, false);
  const auto constantB = constantOf(parsed, "b", "B", line, false);
  const auto constantC = constantOf(parsed, "c", "C", line, false);
  const auto momentB = constantOf(parsed, top ? "ib" : "i", top ? "IB" : "I", line, true);
  const auto momentA = constantOf(parsed, "ia", "IA", line, true);
  const auto momentC = constantOf(parsed, "ic", "IC", line, true);
  RotorConstants made;
  const bool converted = needsInertia(constantA) || needsInertia(constantB) || needsInertia(constantC) ||
                         needsInertia(momentA) || needsInertia(momentB) || needsInertia(momentC);
  if (!converted) {
    const auto value = [](const std::optional<WrittenConstant>& w) {
      return w ? std::optional<Decimal>(w->value) : std::nullopt;
    };
    return {value(constantA), value(constantB), value(constantC), value(momentA), value(momentB), value(momentC)};
  }
  const auto moment = [&](const std::optional<WrittenConstant>& constant, const std::optional<WrittenConstant>& given,
                          std::string_view what) -> std::optional<Decimal> {
    if (constant && given) {
      throw MoleculeReadError(line, "a rotor is given by its constants or its moments of inertia, not both");
    }
    if (constant) return inertiaOf(*constant, what, line);
    if (given) return inertiaOf(*given, what, line);
    return std::nullopt;
  };
  made.inertiaA = moment(constantA, momentA, "A");
  made.inertia = moment(constantB, momentB, "B");
  made.inertiaC = moment(constantC, momentC, "C");
  return made;
}

// A rotor's line: its constants (cm-1) or moments of inertia (amu A^2),
// its symmetry number, by name, and whether it is classical.
//   rotor B=CM1 | I=AMUA2 [sigma=N] [classical]   linear (the same)
//   top A=CM1 B=CM1 | IA=AMUA2 IB=AMUA2 [sigma=N]
//   top A=CM1 B=CM1 C=CM1 | IA= IB= IC= classical [sigma=N]
// A symmetric top marked classical is the classical top of A, B and B.
Oscillator rotorOf(const std::string& keyword, const std::vector<std::string_view>& words, std::size_t line) {
  const bool top = keyword == "top";
  const KeywordLine parsed = keywordLineOf(words,
                                           top                   ? topLine
                                           : keyword == "linear" ? linearRotorLine
                                                                 : freeRotorLine,
                                           line);
  const std::string form = top ? "'top A=CM1 B=CM1' or 'top IA=AMUA2 IB=AMUA2' (and C=CM1 or IC=AMUA2 when classical)"
                               : "'" + keyword + " B=CM1' or '" + keyword + " I=AMUA2'";
  const std::string kind = top ? "top" : keyword == "linear" ? "linear rotor" : "rotor";
  const RotorConstants given = rotorConstantsOf(parsed, top, line);
  const std::optional<Decimal>& a = given.a;
  const std::optional<Decimal>& b = given.b;
  const std::optional<Decimal>& c = given.c;
  const std::optional<Decimal>& inertia = given.inertia;
  const std::optional<Decimal>& inertiaA = given.inertiaA;
  const std::optional<Decimal>& inertiaC = given.inertiaC;
  const bool byConstants = b || a || c;
  const bool byInertia = inertia || inertiaA || inertiaC;
  if (byConstants && byInertia)
    throw MoleculeReadError(line, "a " + kind + " is given by its constants or its moments of inertia, not both");
  const bool third = c || inertiaC;
  const bool whole = top ? (a && b) || (inertiaA && inertia) : b.has_value() || inertia.has_value();
  if (!parsed.numbers.empty() || !whole) {
    throw MoleculeReadError(line, "a " + kind + " is " + form + ", then [sigma=N] [classical], its values by name");
  }
  const bool classical = parsed.has("classical");
  if (third && !classical) {
    throw MoleculeReadError(line,
                            "an asymmetric top has no exact levels here: count it as a classical top by adding "
                            "'classical' to its line");
  }
  const Decimal sigma = parsed.number("sigma", "symmetry number", line).value_or(Decimal(1));
  if (top && classical) {
    ClassicalTop classicalTop{a.value_or(Decimal(0)), b.value_or(Decimal(0)), c.value_or(b.value_or(Decimal(0))),
                              sigma};
    if (byInertia) {
      classicalTop.inertiaA = inertiaA;
      classicalTop.inertiaB = inertia;
      classicalTop.inertiaC = third ? inertiaC : inertia;
    }
    return classicalTop;
  }
  if (top) return SymmetricTop{a.value_or(Decimal(0)), b.value_or(Decimal(0)), sigma, inertiaA, inertia};
  if (keyword == "linear") return LinearRotor{b.value_or(Decimal(0)), sigma, inertia, classical};
  return Rotor{b.value_or(Decimal(0)), sigma, inertia, classical};
}

// An energy of a potential, in cm-1 or with a unit after it as --top
// takes ("1024", "12.25kJ/mol"), as cm-1: the unit's exact rational to the
// nearest 10^-18 cm-1, a rounding far inside the bound of the solve it
// feeds.
Decimal potentialEnergyOf(std::string_view word, std::string_view what, std::size_t line) {
  const WrittenEnergy written = splitEnergyUnit(word);
  const Decimal value = numberOf(written.number, what, line);
  if (written.unit == EnergyUnit::wavenumber) return value;
  const Decimal magnitude = Decimal::fromUnits(value.units() < 0 ? -value.units() : value.units());
  const CellPosition position = cellPositionOf(magnitude, written.unit, Decimal::fromUnits(1));
  const Count units = roundedCell(position, Rounding::nearest);
  if (units > static_cast<Count>(std::numeric_limits<Decimal::Units>::max() / 2)) {
    throw MoleculeReadError(line, "the " + std::string(what) + " " + quotedText(word) + " is too large");
  }
  const auto held = static_cast<Decimal::Units>(units);
  return Decimal::fromUnits(value.units() < 0 ? -held : held);
}

// A list of numbers after a name, separated by commas: "1.5,0,-2", each
// an energy where `energies` says so.
std::vector<Decimal> numbersOf(std::string_view text, const char* what, std::size_t line, bool energies = false) {
  std::vector<Decimal> numbers;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view word = text.substr(start, comma - start);
    numbers.push_back(energies ? potentialEnergyOf(word, what, line) : numberOf(word, what, line));
    start = comma + 1;
  }
  return numbers;
}

// A hindered rotor's line: its constant or moment of inertia, and its
// potential, a barrier and its fold or a Fourier series, by name.
//   hindered B=CM1 | I=AMUA2  V0=CM1 fold=N | cos=A0,A1,... [sin=B1,...]  [sigma=N]
Oscillator hinderedOf(const std::vector<std::string_view>& words, std::size_t line) {
  const KeywordLine parsed = keywordLineOf(words, hinderedLine, line);
  if (parsed.has("classical")) {
    throw MoleculeReadError(line, "a hindered rotor is never classical: its levels are solved from its potential");
  }
  if (parsed.take("b") && parsed.take("i"))
    throw MoleculeReadError(line, "a hindered rotor is given by B or I, not both");
  const RotorConstants given = rotorConstantsOf(parsed, false, line);
  const std::optional<Decimal>& b = given.b;
  const std::optional<Decimal>& inertia = given.inertia;
  const std::optional<std::string_view> barrierText = parsed.take("v0");
  const std::optional<Decimal> barrier =
      barrierText ? std::optional<Decimal>(potentialEnergyOf(*barrierText, "V0", line)) : std::nullopt;
  const std::optional<Decimal> fold = parsed.number("fold", "fold", line);
  const std::optional<std::string_view> cosines = parsed.take("cos");
  const std::optional<std::string_view> sines = parsed.take("sin");
  if (barrier && cosines)
    throw MoleculeReadError(line, "a hindered rotor's potential is V0 and fold, or cos=, not both");
  const bool potential = (barrier && fold) || cosines;
  if (!parsed.numbers.empty() || (!b && !inertia) || !potential || (barrier.has_value() != fold.has_value()) ||
      (sines && !cosines)) {
    throw MoleculeReadError(line,
                            "a hindered rotor is 'hindered B=CM1 V0=CM1 fold=N' or 'hindered B=CM1 "
                            "cos=A0,A1,... [sin=B1,...]', B or I=AMUA2, then [sigma=N]");
  }
  HinderedRotor rotor;
  rotor.b = b.value_or(Decimal(0));
  rotor.inertia = inertia;
  rotor.sigma = parsed.number("sigma", "symmetry number", line).value_or(Decimal(1));
  rotor.barrier = barrier;
  if (fold) rotor.fold = *fold;
  if (cosines) rotor.cosines = numbersOf(*cosines, "cosine coefficient", line, true);
  if (sines) rotor.sines = numbersOf(*sines, "sine coefficient", line, true);
  return rotor;
}

Oscillator levelsOf(const std::vector<std::string_view>& words, std::size_t line) {
  const KeywordLine parsed = keywordLineOf(words, levelsLine, line);
  if (parsed.numbers.empty()) {
    throw MoleculeReadError(line, "an oscillator of levels is 'levels E1 E2 ...': no levels are given");
  }
  Levels levels;
  for (const std::string_view number : parsed.numbers) levels.energies.push_back(numberOf(number, "level", line));
  return levels;
}

// What no grid can count is refused at its line, as it is read.
void checkAtItsLine(const Oscillator& oscillator, std::size_t line) {
  try {
    checkOscillator(oscillator);
  } catch (const Error& refusal) {
    throw MoleculeReadError(line, refusal.reason());
  }
}

// A line of bare numbers: a harmonic wavenumber each. Two whose second is
// a whole number were a wavenumber and its degeneracy once: below 10 the
// second is refused, as no molecule's wavenumber; from 10 on both are
// wavenumbers, and the first such line of a file, its second below 100, says so.
void readBareNumbers(Molecule& molecule, MoleculeFileState& state, const std::vector<std::string_view>& words,
                     std::size_t line, const ReadOptions& options) {
  for (const std::string_view word : words) {
    if (!isNumber(word) && !imaginaryWavenumber(word)) {
      throw MoleculeReadError(
          line, "'" + quotedText(word) + "' is not a wavenumber: a line of bare numbers is a harmonic wavenumber each");
    }
  }
  if (words.size() == 2) {
    const ParsedDecimal second = parseDecimal(words[1]);
    const bool whole = second.status == DecimalStatus::ok && second.value.units() % Decimal::unitsPerOne == 0;
    const std::string spelled = "harmonic " + quotedText(words[0]) + " degeneracy=" + quotedText(words[1]);
    if (whole && second.value < Decimal(10)) {
      throw MoleculeReadError(line, "'" + quotedText(words[0]) + " " + quotedText(words[1]) +
                                        "' is no longer a wavenumber and its degeneracy: write '" + spelled +
                                        "' (and no molecule has a wavenumber below 10 cm-1)");
    }
    // Only a second number that could be a degeneracy is ambiguous: whole,
    // and softer than nearly every vibration. "1410 1900" is two modes.
    if (whole && second.value < Decimal(100) && !state.warnedOfTwoNumbers) {
      molecule.notices.push_back({line, "read as two wavenumbers, " + quotedText(words[0]) + " and " +
                                            quotedText(words[1]) + "; a wavenumber and its degeneracy are '" + spelled +
                                            "'"});
      state.warnedOfTwoNumbers = true;
    }
  }
  for (const std::string_view word : words) {
    if (const std::optional<Decimal> imaginary = imaginaryWavenumber(word)) {
      takeImaginary(molecule, *imaginary, line, options);
      continue;
    }
    const Harmonic harmonic{scaledWavenumber(numberOf(word, "wavenumber", line), options, line)};
    checkAtItsLine(harmonic, line);
    molecule.oscillators.push_back(harmonic);
    molecule.lines.push_back(line);
  }
}

}  // namespace

std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

void refuseScaled(Decimal wavenumber, const ReadOptions& options, std::size_t line) {
  throw MoleculeReadError(line, "the wavenumber " + toString(wavenumber) + " scaled by " + toString(options.scale) +
                                    " is not held exactly (at most 18 digits after the point)");
}

Decimal scaledWavenumber(Decimal wavenumber, const ReadOptions& options, std::size_t line) {
  if (options.scale == Decimal(1)) return wavenumber;
  const std::optional<Decimal> scaled = exactProduct(wavenumber, options.scale);
  if (!scaled) refuseScaled(wavenumber, options, line);
  return *scaled;
}

namespace {

// A line of the molecule as a whole: `mass M` in amu, `electronic G`, the
// ground level's degeneracy. Each at most once.
void readMoleculeProperty(Molecule& molecule, const std::string& keyword, const std::vector<std::string_view>& words,
                          std::size_t line) {
  const KeywordLine parsed = keywordLineOf(words, LineGrammar{keyword, {}, {}}, line);
  const bool isMass = keyword == "mass";
  if (parsed.numbers.size() != 1) {
    throw MoleculeReadError(line, isMass ? "a mass line is 'mass M', M in amu"
                                         : "an electronic line is 'electronic G', G the ground level's degeneracy");
  }
  if (isMass ? molecule.mass.has_value() : molecule.electronicLine != 0) {
    throw MoleculeReadError(line, "the " + std::string(isMass ? "mass" : "electronic degeneracy") + " is given twice");
  }
  const Decimal value = numberOf(parsed.numbers[0], isMass ? "mass" : "electronic degeneracy", line);
  if (isMass) {
    if (value.units() <= 0) throw MoleculeReadError(line, "the mass " + toString(value) + " is not > 0");
    molecule.mass = value;
    return;
  }
  const std::optional<std::int64_t> degeneracy = wholeNumberOf(value, 1, 2147483647);
  if (!degeneracy) {
    throw MoleculeReadError(
        line, "the electronic degeneracy " + toString(value) + " is not a whole number from 1 to 2147483647");
  }
  molecule.electronicDegeneracy = static_cast<std::uint32_t>(*degeneracy);
  molecule.electronicLine = line;
}

}  // namespace

void readMoleculeFileLine(Molecule& molecule, MoleculeFileState& state, std::string_view text, std::size_t line,
                          const ReadOptions& options) {
  // A byte-order mark, as some editors start a file of UTF-8 with.
  if (line == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<std::string_view> words = wordsOf(text.substr(0, text.find('#')));
  if (words.empty()) return;
  if (isNumber(words.front()) || imaginaryWavenumber(words.front())) {
    readBareNumbers(molecule, state, words, line, options);
    return;
  }
  const std::string keyword = lowered(words.front());
  if (keyword == "mass" || keyword == "electronic") {
    readMoleculeProperty(molecule, keyword, words, line);
    return;
  }
  Oscillator oscillator;
  if (keyword == harmonicLine.keyword) {
    std::optional<Oscillator> harmonic = harmonicOf(molecule, words, line, options);
    if (!harmonic) return;
    oscillator = std::move(*harmonic);
  } else if (keyword == morseLine.keyword) {
    oscillator = morseOf(words, line);
  } else if (keyword == levelsLine.keyword) {
    oscillator = levelsOf(words, line);
  } else if (keyword == freeRotorLine.keyword || keyword == linearRotorLine.keyword || keyword == topLine.keyword) {
    oscillator = rotorOf(keyword, words, line);
  } else if (keyword == hinderedLine.keyword) {
    oscillator = hinderedOf(words, line);
  } else {
    throw MoleculeReadError(line, "'" + quotedText(words.front()) +
                                      "' is neither a wavenumber nor a kind of line (harmonic, morse, levels, rotor, "
                                      "linear, top, hindered, mass, electronic)");
  }
  checkAtItsLine(oscillator, line);
  molecule.oscillators.push_back(std::move(oscillator));
  molecule.lines.push_back(line);
}

}  // namespace vibcnt::detail
