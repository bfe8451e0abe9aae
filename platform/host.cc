#include "platform/host.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vibcnt {
namespace {

// Bytes of the current record that have reached standard output; nonzero only
// while a record is partly out. Read by the report, possibly from a handler.
volatile std::sig_atomic_t consoleBytesOfRecordOut = 0;
// Where the record in flight began in a regular file standard output, once a
// short write has made that worth knowing; -1 otherwise. Lock-free, so a
// handler may read it.
std::atomic<off_t> consoleRecordStart{-1};
static_assert(std::atomic<off_t>::is_always_lock_free);

// Waits until fd can take more bytes, or the deadline in milliseconds (-1:
// none) has passed. A descriptor that another program left non-blocking
// answers EAGAIN where a blocking one would wait: wait in poll instead, which
// a console interrupt still breaks into at once.
bool waitForRoom(int fd, int timeoutMs) {
  pollfd out{fd, POLLOUT, 0};
  int ready = 0;
  do {
    ready = ::poll(&out, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready == 1;
}

// Notes where the record in flight began, if standard output is a regular
// file: only such a file can be cut back to its last whole record. Called on
// a short write, so a normal run pays nothing for it.
void noteRecordStart(int fd, std::size_t bytesJustWritten) {
  if (consoleRecordStart.load() >= 0) return;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  if (position >= static_cast<off_t>(bytesJustWritten)) {
    consoleRecordStart = position - static_cast<off_t>(bytesJustWritten);
  }
}

// The rest of writeAll after a first write that did not take the whole
// record: retries EINTR, continues after short writes and waits out EAGAIN.
[[gnu::noinline]] int finishWrite(int fd, const char* data, std::size_t length, ssize_t written, bool trackRecord,
                                  int timeoutMs) {
  std::size_t done = 0;
  for (;;) {
    if (written < 0) {
      if (errno != EINTR && !((errno == EAGAIN || errno == EWOULDBLOCK) && waitForRoom(fd, timeoutMs))) return errno;
    } else if (written == 0) {
      return EIO;
    } else {
      if (trackRecord && done == 0 && static_cast<std::size_t>(written) < length) {
        noteRecordStart(fd, static_cast<std::size_t>(written));
      }
      done += static_cast<std::size_t>(written);
      if (trackRecord) consoleBytesOfRecordOut = done < length ? static_cast<std::sig_atomic_t>(done) : 0;
      if (done == length) break;
    }
    written = ::write(fd, data + done, length - done);
  }
  if (trackRecord) consoleRecordStart = -1;
  return 0;
}

// Writes all of [data, data + length) to fd, retrying EINTR, continuing after
// short writes and waiting out EAGAIN (for at most timeoutMs, -1: no limit).
// Returns 0 or the error number. The first write almost always takes the
// whole record; everything else is the slow path.
inline int writeAll(int fd, const char* data, std::size_t length, bool trackRecord, int timeoutMs) {
  const ssize_t written = ::write(fd, data, length);
  if (written == static_cast<ssize_t>(length)) return 0;
  return finishWrite(fd, data, length, written, trackRecord, timeoutMs);
}

void consoleWriteRecord(void* /*context*/, const char* record, std::size_t length, RefusedConsoleRecord refused) {
  if (const int error = writeAll(STDOUT_FILENO, record, length, true, -1); error != 0) refused(error);
}

// A regular file that ends in exactly the bytes of the torn record, so that
// cutting them takes nothing that this program did not write.
bool tornRecordIsTheFilesEnd(off_t recordStart) {
  struct stat info {};
  const off_t position = ::lseek(STDOUT_FILENO, 0, SEEK_CUR);
  return ::fstat(STDOUT_FILENO, &info) == 0 && position == recordStart + consoleBytesOfRecordOut &&
         info.st_size == position;
}

// A torn record in a regular file is cut off, the rule the results file keeps
// too, so that the file holds whole records only. Anywhere else (a terminal,
// a pipe, a file others write to as well) the line is ended instead, and only
// when that can be done at once: the console may be a full pipe nobody reads,
// and a report must never wait on it.
void consoleBreakUnfinishedLine(void* /*context*/) {
  if (consoleBytesOfRecordOut == 0) return;
  const off_t recordStart = consoleRecordStart;
  if (recordStart >= 0 && tornRecordIsTheFilesEnd(recordStart) && ::ftruncate(STDOUT_FILENO, recordStart) == 0) {
    ::lseek(STDOUT_FILENO, recordStart, SEEK_SET);
    consoleBytesOfRecordOut = 0;
    return;
  }
  pollfd out{STDOUT_FILENO, POLLOUT, 0};
  if (::poll(&out, 1, 0) == 1 && (out.revents & POLLOUT) != 0) {
    if (::write(STDOUT_FILENO, "\n", 1) == 1) consoleBytesOfRecordOut = 0;
  }
}

// Reports must not hang the end of a run either: standard error may be the
// same full pipe as standard output. Give it a moment to drain, then give up
// on the line rather than block the exit.
void consoleWriteReportLine(void* /*context*/, const char* line, std::size_t length) {
  constexpr int drainMs = 2000;
  if (waitForRoom(STDERR_FILENO, drainMs)) writeAll(STDERR_FILENO, line, length, false, drainMs);
}

int consoleClose(void* /*context*/) { return ::close(STDOUT_FILENO) == 0 || errno == EINTR ? 0 : errno; }

void consoleEndProcess(void* /*context*/, int status) { ::_exit(status); }

// The console form reports an interrupt and ends at once, from the handler.
bool consoleTakeInterrupt(void* /*context*/, int /*signalNumber*/) { return false; }

constexpr Host consoleForm{nullptr,      consoleWriteRecord, consoleBreakUnfinishedLine, consoleWriteReportLine,
                           consoleClose, consoleEndProcess,  consoleTakeInterrupt};

const Host* installedHost = &consoleForm;

}  // namespace

const Host& currentHost() { return *installedHost; }

void installHost(const Host& host) { installedHost = &host; }

void endProcess(int status) {
  installedHost->endProcess(installedHost->context, status);
  // A host that returns here has broken its contract; do not run on.
  ::_exit(status);
}

}  // namespace vibcnt
