#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "vibcnt/errors.h"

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

// The option that gives a field of the library's, as a refusal names it:
//   "maxWork" -> "--max-work"   "temperature" -> "--temperatures"   "cell" -> "--cell"
std::string optionOf(const std::string& field);

// A refusal of the library's in the words of what is at fault: the
// oscillator's file and line ("mol.txt:3: ..."), `lines` the line of each
// oscillator in the file `inputName`, or else the option of its field
// ("--max-work: ...").
std::string refusalText(const Error& refusal, const std::string& inputName, std::span<const std::size_t> lines);

// Reports `what` and the system's words for `error`; returns refused.
int reportError(std::string_view program, const std::string& what, int error);

}  // namespace vibcnt::command
