#pragma once

// Closes every unit that is still open: the results file, if one was opened,
// and then the console channel. Runs at most once per process; any later
// call, including one from a report made while it runs, does nothing.
// A unit that fails to close may have lost data, so that is reported as a
// failed write to it (message 38), which ends the run with that status.
void runExitHandler();
