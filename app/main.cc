#include "engine/run_sequence.h"

// The program reads no arguments: every run does the same work.
int main() { vibcnt::program::runVibcnt(); }
