#include "platform/host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <unistd.h>

namespace {

// Bytes of the current record that have reached standard output; nonzero only
// while a record is partly out. Read by the report, possibly from a handler.
volatile std::sig_atomic_t consoleBytesOfRecordOut = 0;

// Writes all of [data, data + length) to fd, retrying EINTR and continuing
// after short writes. Returns 0 or the error number.
int writeAll(int fd, const char* data, std::size_t length, bool trackRecord) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t written = ::write(fd, data + done, length - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    done += static_cast<std::size_t>(written);
    if (trackRecord) consoleBytesOfRecordOut = done < length ? static_cast<std::sig_atomic_t>(done) : 0;
  }
  return 0;
}

int consoleWriteRecord(const char* record, std::size_t length) { return writeAll(STDOUT_FILENO, record, length, true); }

// The console may be a full pipe that nobody reads: only write the line feed
// when it can be taken at once, so that a report never waits on it.
void consoleBreakUnfinishedLine() {
  if (consoleBytesOfRecordOut == 0) return;
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  if (::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0) {
    if (::write(STDOUT_FILENO, "\n", 1) == 1) consoleBytesOfRecordOut = 0;
  }
}

// Reports must not hang the end of a run either: standard error may be the
// same full pipe as standard output. Give it a moment to drain, then give up
// on the line rather than block the exit.
void consoleWriteReportLine(const char* line, std::size_t length) {
  pollfd err{STDERR_FILENO, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&err, 1, 2000);
  } while (ready < 0 && errno == EINTR);
  if (ready == 1 && (err.revents & POLLOUT) != 0) {
    writeAll(STDERR_FILENO, line, length, false);
  }
}

int consoleClose() { return ::close(STDOUT_FILENO) == 0 || errno == EINTR ? 0 : errno; }

void consoleEndProcess(int status) { ::_exit(status); }

constexpr Host consoleForm{consoleWriteRecord, consoleBreakUnfinishedLine, consoleWriteReportLine, consoleClose,
                           consoleEndProcess};

const Host* installed = &consoleForm;

}  // namespace

const Host& consoleHost() { return consoleForm; }

void installHost(const Host& host) { installed = &host; }

const Host& currentHost() { return *installed; }

void endProcess(int status) {
  installed->endProcess(status);
  // A host that returns here has broken its contract; do not run on.
  ::_exit(status);
}
