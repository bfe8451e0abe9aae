#include "command/command_report.h"

#include <unistd.h>

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/descriptor_write.h"
#include "vibcnt/decimal.h"

namespace vibcnt::command {

void report(std::string_view program, const std::string& message) {
  std::string line(program);
  line.append(": ").append(message).append("\n");
  // Nothing is left to tell of a line standard error refuses.
  static_cast<void>(vibcnt::program::writeAll(STDERR_FILENO, line.data(), line.size()));
}

std::string inputNameOf(const std::string& path) { return path == "-" ? "<stdin>" : quotedName(path); }

std::string optionOf(const std::string& field) {
  // The fields whose option is not the field's name.
  constexpr std::pair<std::string_view, std::string_view> options[] = {
      {"maxWork", "--max-work"},
      {"reactionEnergy", "--reaction-energy"},
      {"imaginaryFrequency", "--imaginary-frequency"},
      {"temperature", "--temperatures"},
      {"rate", "--temperatures"},  // a k past doubles, at one of the temperatures
  };
  for (const auto& [name, option] : options) {
    if (field == name) return std::string(option);
  }
  return "--" + field;
}

std::string refusalText(const Error& refusal, const std::string& inputName, std::span<const std::size_t> lines) {
  if (refusal.oscillator())
    return inputName + ":" + std::to_string(lines[*refusal.oscillator()]) + ": " + refusal.reason();
  return optionOf(refusal.field()) + ": " + refusal.reason();
}

int reportError(std::string_view program, const std::string& what, int error) {
  report(program, what + ": " + std::strerror(error));
  return refused;
}

}  // namespace vibcnt::command
