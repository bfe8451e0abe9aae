#pragma once

#include <optional>
#include <string_view>

#include "command/command_line.h"

// What every command does around its own work: its command line read and
// --help and --version answered, and its run guarded.
namespace vibcnt::command {

// Reads the arguments after the program's name into `line`. A refusal is
// reported with the way to --help (status 2); --help writes the command's usage and
// --version the program's version to standard output (status 0). Returns
// the status where the run ends there, none where it goes on.
std::optional<int> readOrAnswer(std::string_view program, Command command, int argc, char** argv, CommandLine& line);

// Runs `run(argc, argv)` with SIGXFSZ ignored, so that a write past the
// file-size limit fails as a write (EFBIG), reported and cleaned up as any
// other instead of killing the process beside a half-written temporary
// file; an allocation refused outside the count's own budget ("out of
// memory", a molecule of more oscillators than memory holds) ends it with
// status 1.
int runGuarded(std::string_view program, int (*run)(int, char**), int argc, char** argv);

}  // namespace vibcnt::command
