#include "command/vibtst.h"

int main(int argc, char** argv) { return vibcnt::command::runVibtst(argc, argv); }
