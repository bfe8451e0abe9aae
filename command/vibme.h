#pragma once

// vibme: pressure-dependent rate constants k(T, P) of a network from its
// energy-grained master equation.
namespace vibcnt::command {

int runVibme(int argc, char** argv);

}  // namespace vibcnt::command
