#include "command/state_table.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vibcnt::command {
namespace {

void appendValue(std::string& out, const StateCount& count, Column column, std::size_t j) {
  if (const std::optional<Count> exact = count.exact(column, j)) {
    out += toString(*exact);
    return;
  }
  appendShortest(out, count.value(column, j));
}

}  // namespace

void appendShortest(std::string& out, double value) {
  if (std::isnan(value)) return;
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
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
  appendShortest(out, count.value(Column::density, j));
  for (const Column column : {Column::sum, Column::sumLow, Column::sumHigh}) {
    out += ',';
    appendValue(out, count, column, j);
  }
  if (window != nullptr) {
    for (const auto* values : {&window->density, &window->low, &window->high}) {
      out += ',';
      appendShortest(out, (*values)[j]);
    }
  }
  out += '\n';
}

}  // namespace vibcnt::command
