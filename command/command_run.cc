#include "command/command_run.h"

#include <signal.h>
#include <unistd.h>

#include <new>
#include <string>
#include <vector>

#include "command/command_report.h"
#include "platform/descriptor_write.h"
#include "vibcnt/version.h"

namespace vibcnt::command {

std::optional<int> readOrAnswer(std::string_view program, Command command, int argc, char** argv, CommandLine& line) {
  if (const auto refusal = readCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, command)) {
    report(program, *refusal);
    report(program, "try '" + std::string(program) + " --help' for more information");
    return misused;
  }
  if (!line.help && !line.version) return std::nullopt;
  const std::string text = line.help ? usageOf(command) : std::string(program) + " " VIBCNT_VERSION_STRING "\n";
  if (const int error = vibcnt::program::writeAll(STDOUT_FILENO, text.data(), text.size())) {
    return reportError(program, "standard output", error);
  }
  return 0;
}

int runGuarded(std::string_view program, int (*run)(int, char**), int argc, char** argv) {
  ::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    report(program, "out of memory");
    return refused;
  }
}

}  // namespace vibcnt::command
