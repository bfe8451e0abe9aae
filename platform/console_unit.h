#pragma once

#include <cstddef>

#include "platform/host.h"

namespace vibcnt {

// The console record channel.
inline constexpr int consoleUnitNumber = 6;
// The name a report gives the console channel.
inline constexpr const char consoleUnitFileName[] = "stdout";

namespace detail {
// The channel's side of a record that the host took (error 0) or refused.
void noteConsoleRecordOutcome(int error);
}  // namespace detail

// Passes one complete record, with its CR LF, to the console in one write and
// returns once it has been delivered. The first record connects the channel,
// which the exit handler then closes; a failure to close is reported as
// message 38 for unit 6. If the record cannot be delivered this does not
// return: the run ends with the report of message 38 for unit 6.
//
// Inline, so that the host's write is called straight from the caller's
// frame. Kernels refill the processor's return predictor on their way in or
// out (a defence against speculative attacks), so after the system call
// every frame the write returns through costs a misprediction; what follows
// the write, the channel's bookkeeping and any report, is in a call of its
// own made after it.
inline void writeConsoleRecord(const char* record, std::size_t length) {
  const Host& host = currentHost();
  detail::noteConsoleRecordOutcome(host.writeConsoleRecord(host.context, record, length));
}

}  // namespace vibcnt
