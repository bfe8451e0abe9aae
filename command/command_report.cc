#include "command/command_report.h"

#include <unistd.h>

#include <cstring>

#include "platform/descriptor_write.h"

namespace vibcnt::command {

void report(std::string_view program, const std::string& message) {
  std::string line(program);
  line.append(": ").append(message).append("\n");
  // Nothing is left to tell of a line standard error refuses.
  static_cast<void>(vibcnt::program::writeAll(STDERR_FILENO, line.data(), line.size()));
}

int reportError(std::string_view program, const std::string& what, int error) {
  report(program, what + ": " + std::strerror(error));
  return refused;
}

}  // namespace vibcnt::command
