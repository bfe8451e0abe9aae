/*
 * Completes writes that the first call left unfinished, and takes a partly written record back off
 * a regular file.
 */
#include "platform/descriptor_write.h"

#include <cerrno>

#include <poll.h>
#include <sys/stat.h>

namespace vibcnt::program {

bool waitForRoom(int fd, int timeoutMs) {
  pollfd out{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&out, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  // An error or hang-up on the descriptor also counts as ready; the next write then reports it.
  return ready == 1;
}

int detail::finishWrite(int fd, const char* data, std::size_t length, ssize_t written, int timeoutMs, std::size_t* done,
                        const WriteProgress* progress) {
  std::size_t out = 0;
  int error = 0;
  for (;;) {
    if (written < 0) {
      if (errno != EINTR && !((errno == EAGAIN || errno == EWOULDBLOCK) && waitForRoom(fd, timeoutMs))) {
        error = errno;
        break;
      }
    } else if (written == 0) {
      // A write that takes nothing and gives no error would otherwise repeat forever.
      error = EIO;
      break;
    } else {
      // If the first write takes 20 of 38 bytes, the next one starts at byte 20 and asks for 18.
      out += static_cast<std::size_t>(written);
      if (progress != nullptr) progress->partWritten(progress->context, out, static_cast<std::size_t>(written), length);
      if (out == length) break;
    }
    written = ::write(fd, data + out, length - out);
  }
  if (done != nullptr) *done = out;
  return error;
}

bool cutTornRecord(int fd, off_t recordStart, off_t bytesOut) {
  struct stat info {};
  const off_t end = recordStart + bytesOut;
  // For a record begun at 100 with 20 bytes out, both size and offset must be 120 before the file
  // is cut to 100. Truncating leaves the offset at 120, so it is moved back afterwards, or the
  // next write would leave a gap.
  if (bytesOut <= 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != end ||
      ::lseek(fd, 0, SEEK_CUR) != end || ::ftruncate(fd, recordStart) != 0) {
    return false;
  }
  ::lseek(fd, recordStart, SEEK_SET);
  return true;
}

}  // namespace vibcnt::program
