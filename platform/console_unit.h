#pragma once

#include <cstddef>

#include "platform/host.h"

namespace vibcnt {

// The console record channel.
inline constexpr int consoleUnitNumber = 6;
// The name a report gives the console channel.
inline constexpr const char consoleUnitFileName[] = "stdout";

namespace detail {
// Whether a record has connected the channel.
bool consoleIsConnected();
// The first record, which connects the channel once it is delivered.
void writeFirstConsoleRecord(const char* record, std::size_t length);
// A record the host could not deliver: reported as message 38, and the run
// ended.
[[noreturn]] void consoleRecordRefused(int error);
}  // namespace detail

// Passes one complete record, with its CR LF, to the console in one write and
// returns once it has been delivered. The first record connects the channel,
// which the exit handler then closes; a failure to close is reported as
// message 38 for unit 6. If the record cannot be delivered this does not
// return: the run ends with the report of message 38 for unit 6.
//
// Inline, and after the first record the host's write is its last call, so
// that a caller that ends with it passes it on as its own last call: the
// write then returns straight to the frame that wanted the record written.
// Kernels refill the processor's return predictor on their way in or out (a
// defence against speculative attacks), so after the system call every frame
// the write returns through costs a misprediction.
inline void writeConsoleRecord(const char* record, std::size_t length) {
  if (!detail::consoleIsConnected()) [[unlikely]] {
    detail::writeFirstConsoleRecord(record, length);
    return;
  }
  const Host& host = currentHost();
  host.writeConsoleRecord(host.context, record, length, detail::consoleRecordRefused);
}

}  // namespace vibcnt
