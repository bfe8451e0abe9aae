#pragma once

// The command vibstates: reads a molecule, counts its states exactly on the
// grid the options give, and writes the table. Returns the exit status: 0,
// 1 for a molecule, grid or file refused or a failed write (reported on
// standard error), 2 for a command line it does not understand.
namespace vibcnt::command {

int runVibstates(int argc, char** argv);

}  // namespace vibcnt::command
