#include "command/vibstates.h"

int main(int argc, char** argv) { return vibcnt::command::runVibstates(argc, argv); }
