#pragma once

// The command vibrrkm: reads a reactant and its transition state, counts
// both exactly on one grid, and writes the RRKM rate constants k(E) with
// their bracket. Returns the exit status as vibstates does.
namespace vibcnt::command {

int runVibrrkm(int argc, char** argv);

}  // namespace vibcnt::command
