#pragma once

#include <cstddef>

#include <sys/types.h>
#include <unistd.h>

// The one way the program writes bytes to a descriptor, and the one rule for
// a record that went out only in part.
namespace vibcnt::program {

// For a write that must know how far it got while under way (the console's
// record, which a report may have to end or cut): once the first write has
// taken less than all, called after every write that took bytes, with the
// bytes out so far (all `length` of them after the last) and those it just
// took.
struct WriteProgress {
  void (*partWritten)(void* context, std::size_t done, std::size_t justWritten, std::size_t length);
  void* context;
};

namespace detail {
int finishWrite(int fd, const char* data, std::size_t length, ssize_t written, int timeoutMs, std::size_t* done,
                const WriteProgress* progress);
}  // namespace detail

// Writes all of [data, data + length) to fd: retries EINTR, goes on after a
// short write, and waits out EAGAIN (a descriptor another program left
// non-blocking) in poll, for at most timeoutMs (-1: no limit), which a
// console interrupt still breaks into at once. Returns 0 or the error
// number; *done, where given, is how many bytes went out, on failure too.
// The first write almost always takes it all; the rest is out of line.
inline int writeAll(int fd, const char* data, std::size_t length, int timeoutMs = -1, std::size_t* done = nullptr,
                    const WriteProgress* progress = nullptr) {
  const ssize_t written = ::write(fd, data, length);
  if (written == static_cast<ssize_t>(length)) [[likely]] {
    if (done != nullptr) *done = length;
    return 0;
  }
  return detail::finishWrite(fd, data, length, written, timeoutMs, done, progress);
}

// Waits until fd can take more bytes, or timeoutMs (-1: no limit) has
// passed; true if it can.
bool waitForRoom(int fd, int timeoutMs);

// Cuts a record that went out only in part off a regular file, so that the
// file holds whole records: provided the file ends, and its offset stands,
// exactly after the `bytesOut` bytes written from recordStart, so that the
// cut takes nothing another writer put there. A file of any other kind, or
// that does not end so, is left as it is. Returns whether it cut.
// Async-signal-safe.
bool cutTornRecord(int fd, off_t recordStart, off_t bytesOut);

}  // namespace vibcnt::program
