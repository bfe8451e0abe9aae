#include "command/state_table.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

namespace vibcnt::command {
namespace {

// A count past the largest double is no value: its field is left empty,
// never written as inf.
void appendCount(std::string& out, double value) {
  if (std::isfinite(value)) appendShortest(out, value);
}

void appendValue(std::string& out, const StateCount& count, Column column, std::size_t j) {
  if (const std::optional<Count> exact = count.exact(column, j)) {
    if (appendExactQuotient(out, *exact, count.symmetryDivisor())) return;
  }
  appendCount(out, count.value(column, j));
}

}  // namespace

bool appendExactQuotient(std::string& out, Count numerator, Count denominator) {
  Count a = numerator;
  Count b = denominator;
  while (b != 0) a = std::exchange(b, a % b);
  // The decimal ends where the denominator in lowest terms is 2^i 5^k.
  Count rest = denominator / a;
  while (rest % 2 == 0) rest /= 2;
  while (rest % 5 == 0) rest /= 5;
  if (rest != 1) return false;
  out += toString(numerator / denominator);
  Count remainder = numerator % denominator;
  if (remainder != 0) out += '.';
  // The remainder is below the denominator, below 2^64: ten times it fits.
  while (remainder != 0) {
    remainder *= 10;
    out += static_cast<char>('0' + static_cast<int>(remainder / denominator));
    remainder %= denominator;
  }
  return true;
}

void appendShortest(std::string& out, double value) {
  if (std::isnan(value)) return;
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

std::string shortestText(double value) {
  std::string text;
  appendShortest(text, value);
  return text;
}

void appendEnergy(std::string& out, Decimal energy, double inWavenumbers) {
  out += toString(energy);
  out += ',';
  appendShortest(out, inWavenumbers * kilojoulesPerMolePerWavenumber);
  out += ',';
  appendShortest(out, inWavenumbers * kilocaloriesPerMolePerWavenumber);
}

void appendStateRecord(std::string& out, const StateCount& count, std::size_t j, const DensityWindow* window) {
  appendEnergy(out, count.energy(j), count.value(Column::energy, j));
  out += ',';
  appendValue(out, count, Column::states, j);
  out += ',';
  appendCount(out, count.value(Column::density, j));
  for (const Column column : {Column::sum, Column::sumLow, Column::sumHigh}) {
    out += ',';
    appendValue(out, count, column, j);
  }
  if (window != nullptr) {
    for (const auto* values : {&window->density, &window->low, &window->high}) {
      out += ',';
      appendShortest(out, (*values)[window->entry(j)]);
    }
    if (window->automatic) {
      out += ',';
      appendWindowWidth(out, count, *window, j);
    }
  }
  out += '\n';
}

void appendWindowWidth(std::string& out, const StateCount& count, const DensityWindow& window, std::size_t j) {
  out += toString(Decimal::fromUnits(static_cast<Decimal::Units>(2 * window.rowHalfCells[window.entry(j)] + 1) *
                                     count.cell().units()));
}

}  // namespace vibcnt::command
