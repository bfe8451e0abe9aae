#include "command/temperature_list.h"

#include <cstddef>

#include "command/command_line.h"

namespace vibcnt::command {
namespace {

std::optional<std::string> positive(std::string_view text, const char* what, Decimal& value) {
  const ReadNumber read = readNumber(text, what);
  if (!read.ok) return read.reason;
  if (read.value.units() <= 0) return std::string("the ") + what + " " + toString(read.value) + " is not > 0";
  value = read.value;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> readTemperatures(std::string_view list, std::vector<Decimal>& temperatures) {
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view item = list.substr(start, comma - start);
    start = comma + 1;
    const std::size_t first = item.find(':');
    if (first == std::string_view::npos) {
      Decimal value;
      if (auto refusal = positive(item, "temperature", value)) return refusal;
      temperatures.push_back(value);
    } else {
      const std::size_t second = item.find(':', first + 1);
      if (second == std::string_view::npos || item.find(':', second + 1) != std::string_view::npos) {
        return "the range '" + quotedText(item) + "' is not FROM:TO:STEP";
      }
      Decimal from;
      Decimal to;
      Decimal step;
      if (auto refusal = positive(item.substr(0, first), "temperature", from)) return refusal;
      if (auto refusal = positive(item.substr(first + 1, second - first - 1), "temperature", to)) return refusal;
      if (auto refusal = positive(item.substr(second + 1), "step", step)) return refusal;
      if (to < from) return "the range " + quotedText(item) + " ends below its start";
      if ((to.units() - from.units()) / step.units() >= static_cast<Decimal::Units>(mostTemperatures)) {
        return "the range " + quotedText(item) + " gives more than " + std::to_string(mostTemperatures) +
               " temperatures";
      }
      for (Decimal::Units at = from.units(); at <= to.units(); at += step.units()) {
        temperatures.push_back(Decimal::fromUnits(at));
      }
    }
    if (temperatures.size() > mostTemperatures) {
      return "more than " + std::to_string(mostTemperatures) + " temperatures";
    }
  }
  return std::nullopt;
}

}  // namespace vibcnt::command
