#include "command/state_table.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace vibcnt::command {
namespace {

void appendDouble(std::string& out, double value) {
  char digits[32];
  const auto written = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, written.ptr);
}

void appendValue(std::string& out, const StateCount& count, Column column, std::size_t j) {
  if (const std::optional<Count> exact = count.exact(column, j)) {
    out += toString(*exact);
    return;
  }
  const double value = count.value(column, j);
  if (!std::isnan(value)) appendDouble(out, value);
}

}  // namespace

void appendStateRecord(std::string& out, const StateCount& count, std::size_t j) {
  const double energy = count.value(Column::energy, j);
  out += toString(count.energy(j));
  out += ',';
  appendDouble(out, energy * kilojoulesPerMolePerWavenumber);
  out += ',';
  appendDouble(out, energy * kilocaloriesPerMolePerWavenumber);
  out += ',';
  appendValue(out, count, Column::states, j);
  out += ',';
  appendDouble(out, count.value(Column::density, j));
  for (const Column column : {Column::sum, Column::sumLow, Column::sumHigh}) {
    out += ',';
    appendValue(out, count, column, j);
  }
  out += '\n';
}

}  // namespace vibcnt::command
