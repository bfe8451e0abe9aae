#include "command/vibme.h"

int main(int argc, char** argv) { return vibcnt::command::runVibme(argc, argv); }
