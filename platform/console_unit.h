#pragma once

#include <cstddef>

#include "platform/host.h"

namespace vibcnt::program {

// The console record channel.
inline constexpr int consoleUnitNumber = 6;
// The name a report gives the console channel.
inline constexpr const char consoleUnitFileName[] = "stdout";

// Passes one complete record, with its CR LF, to the console in one write and
// returns once it has been delivered. The first record connects the channel,
// which the exit handler then closes; a failure to close is reported as
// message 38 for unit 6. If the record cannot be delivered this does not
// return: the run ends with the report of message 38 for unit 6.
void writeConsoleRecord(const char* record, std::size_t length);

}  // namespace vibcnt::program
