#include "command/vibthermo.h"

int main(int argc, char** argv) { return vibcnt::command::runVibthermo(argc, argv); }
