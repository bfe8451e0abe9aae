#pragma once

// The command vibthermo: reads a molecule and writes its partition function
// and thermodynamic functions at each temperature asked. Returns the exit
// status as vibstates does.
namespace vibcnt::command {

int runVibthermo(int argc, char** argv);

}  // namespace vibcnt::command
