#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vibcnt/state_count.h"

// vibstates' command line.
namespace vibcnt::command {

struct CommandLine {
  bool help = false;
  bool version = false;
  std::string cell = "1";          // the options as given, read as numbers
  std::optional<std::string> top;  // later, where a refusal can name them
  std::optional<std::string> step;
  Rounding rounding = Rounding::nearest;
  std::optional<std::string> output;
  std::uint64_t maxWork = Grid{}.maxWork;  // cell updates the count may take
  std::string input = "-";
};

// Reads the arguments after the program's name: options in any order
// before and after the file, "--opt VALUE" or "--opt=VALUE", "-o FILE" or
// "-oFILE", "--" before a file that starts with "-". Returns the reason
// for the first argument it refuses, or none.
//   {"--top", "5000", "mol.txt"} -> top "5000", input "mol.txt"
//   {"--cell"} -> "option '--cell' needs a value"
std::optional<std::string> readCommandLine(const std::vector<std::string>& arguments, CommandLine& line);

// The text of --help.
extern const char* const vibstatesUsage;

}  // namespace vibcnt::command
