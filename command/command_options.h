#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "command/command_line.h"

// Every option of the commands, declared once: its name, the commands
// that take it, what its value is, its line of --help and how it is read
// into the command line. The parser and the usage follow from the table.
namespace vibcnt::command {

// A set of the commands, a bit each.
using Commands = unsigned;
constexpr Commands commandsOf(Command command) { return Commands{1} << static_cast<unsigned>(command); }

// An option's value as the parser hands it on: the text, which a reader
// may leave read (a unit taken off, an imaginary mode's sign), and where
// it came from, for the refusals that name them.
struct OptionValue {
  std::string_view option;  // "--top"
  std::string text;
  std::string_view given;   // the argument it came in: "5" or "--top=5"
  const std::string* next;  // the argument after it, if any
  Command command;
};

// The reason a value is refused, or none.
using Refusal = std::optional<std::string>;

struct Option {
  std::string_view name;   // "--top", "-o"
  std::string_view alias;  // "-h" for --help; empty for most
  // The value's name in the usage ("E"), empty for a flag, which takes
  // none and is only ever the whole argument.
  std::string_view value;
  Commands commands;
  // Its line of --help, one sentence the usage wraps.
  std::string_view help;
  Refusal (*read)(OptionValue& value, CommandLine& line);
};

// The options, in the order --help lists them. An option whose help or
// reading differs between commands is a row for each.
std::span<const Option> commandOptions();

// The option `name` of `command` that takes a value, or the flag that the
// whole argument is; none where the command has no such option.
const Option* optionNamed(std::string_view name, Command command);
const Option* flagNamed(std::string_view argument, Command command);

}  // namespace vibcnt::command
