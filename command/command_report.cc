#include "command/command_report.h"

#include <unistd.h>

#include <cstring>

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

int reportError(std::string_view program, const std::string& what, int error) {
  report(program, what + ": " + std::strerror(error));
  return refused;
}

}  // namespace vibcnt::command
