#pragma once

#include <cstdint>

namespace vibcnt::program {

// A condition raised by console or file input and output: the severity class
// in bits 31-30 and the message number in bits 15-0; bits 29-16 are zero in
// every code this program raises.
using StatusCode = std::uint32_t;

enum class Severity : std::uint32_t { plain = 0, info = 1, error = 2, severe = 3 };

// The numbers of the messages this program can raise.
enum class Message : std::uint16_t {
  permissionDenied = 9,
  fileNotFound = 29,
  openFailure = 30,
  writeError = 38,
  insufficientMemory = 41,
  noSuchDevice = 42,
  fileNameError = 43,
  abortingOnEvent = 200,
};

constexpr StatusCode makeStatusCode(Severity severity, Message message) {
  return (static_cast<std::uint32_t>(severity) << 30) | static_cast<std::uint32_t>(message);
}

constexpr Severity severityOf(StatusCode code) { return static_cast<Severity>(code >> 30); }

// Bits 15-0 read as a signed 16-bit value, as the report line prints them.
constexpr int messageNumberOf(StatusCode code) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(code & 0xFFFFu));
}

// The exit status of a run ended by this code. Linux passes on the low 8 bits
// only, so the parent sees the message number modulo 256.
constexpr int exitStatusOf(StatusCode code) { return static_cast<int>(code & 0xFFu); }

}  // namespace vibcnt::program
