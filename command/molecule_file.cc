#include "command/molecule_file.h"

#include <string>

namespace vibcnt::command {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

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

Decimal numberOf(std::string_view word, std::string_view what, std::size_t line) {
  const ReadNumber read = readNumber(word, what);
  if (!read.ok) throw MoleculeLineError(line, read.reason);
  return read.value;
}

Oscillator oscillatorOf(const std::vector<std::string_view>& words, std::size_t line) {
  const std::string_view kind = words.front();
  if (kind == "morse") {
    if (words.size() != 3 && words.size() != 4) {
      throw MoleculeLineError(line, "a Morse oscillator is 'morse WE WEXE [DEGENERACY]'");
    }
    Morse morse{numberOf(words[1], "we", line), numberOf(words[2], "wexe", line)};
    if (words.size() == 4) morse.degeneracy = numberOf(words[3], "degeneracy", line);
    return morse;
  }
  if (kind == "levels") {
    if (words.size() < 2)
      throw MoleculeLineError(line, "an oscillator of levels is 'levels E1 E2 ...': no levels are given");
    Levels levels;
    for (std::size_t i = 1; i < words.size(); ++i) levels.energies.push_back(numberOf(words[i], "level", line));
    return levels;
  }
  const ReadNumber wavenumber = readNumber(kind, "wavenumber");
  if (!wavenumber.isNumber) {
    throw MoleculeLineError(line, "'" + quotedText(kind) + "' is neither a wavenumber nor 'morse' or 'levels'");
  }
  if (!wavenumber.ok) throw MoleculeLineError(line, wavenumber.reason);
  if (words.size() > 2) throw MoleculeLineError(line, "a harmonic oscillator is 'WAVENUMBER [DEGENERACY]'");
  Harmonic harmonic{wavenumber.value};
  if (words.size() == 2) harmonic.degeneracy = numberOf(words[1], "degeneracy", line);
  return harmonic;
}

}  // namespace

ReadNumber readNumber(std::string_view text, std::string_view what) {
  const ParsedDecimal parsed = parseDecimal(text);
  if (parsed.status == DecimalStatus::ok) return {true, true, parsed.value, {}};
  return {false, parsed.status != DecimalStatus::notANumber, {}, refusalOf(parsed.status, text, what)};
}

void readMoleculeLine(MoleculeText& molecule, std::string_view text, std::size_t line) {
  const std::vector<std::string_view> words = wordsOf(text.substr(0, text.find('#')));
  if (words.empty()) return;
  molecule.oscillators.push_back(oscillatorOf(words, line));
  molecule.lines.push_back(line);
}

MoleculeText readMolecule(std::string_view text) {
  MoleculeText molecule;
  std::size_t line = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    readMoleculeLine(molecule, text.substr(0, end), ++line);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return molecule;
}

}  // namespace vibcnt::command
