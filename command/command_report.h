#pragma once

#include <string>
#include <string_view>

// How the commands end and say why.
namespace vibcnt::command {

inline constexpr int refused = 1;  // a molecule, grid or file refused, or a failed write
inline constexpr int misused = 2;  // a command line it does not understand

// One line on standard error: the program's name, ": ", the message.
void report(std::string_view program, const std::string& message);

// A file named on the command line as its messages name it: standard input
// as "<stdin>", any other quoted so that no byte of it reaches the terminal
// as a control.
std::string inputNameOf(const std::string& path);

// Reports `what` and the system's words for `error`; returns refused.
int reportError(std::string_view program, const std::string& what, int error);

}  // namespace vibcnt::command
