#pragma once

// vibtst: thermal rate constants of a reaction by transition-state theory.
namespace vibcnt::command {

int runVibtst(int argc, char** argv);

}  // namespace vibcnt::command
