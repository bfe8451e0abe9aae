#include "command/vibrrkm.h"

int main(int argc, char** argv) { return vibcnt::command::runVibrrkm(argc, argv); }
