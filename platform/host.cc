#include "platform/host.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_write.h"

namespace vibcnt::program {
namespace {

// Bytes of the current record that have reached standard output; nonzero only
// while a record is partly out. Read by the report, possibly from a handler.
volatile std::sig_atomic_t consoleBytesOfRecordOut = 0;
// Where the record in flight began in a regular file standard output, once a
// short write has made that worth knowing; -1 otherwise. Lock-free, so a
// handler may read it.
std::atomic<off_t> consoleRecordStart{-1};
static_assert(std::atomic<off_t>::is_always_lock_free);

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

// The console record's progress, on the slow path of its write: where it
// began, and how much of it is out, for a report that has to end or cut it.
void trackConsoleRecord(void* /*context*/, std::size_t done, std::size_t justWritten, std::size_t length) {
  if (done == justWritten) noteRecordStart(STDOUT_FILENO, justWritten);
  const bool whole = done == length;
  consoleBytesOfRecordOut = whole ? 0 : static_cast<std::sig_atomic_t>(done);
  if (whole) consoleRecordStart = -1;
}
constexpr WriteProgress consoleRecordProgress{trackConsoleRecord, nullptr};

int consoleWriteRecord(void* /*context*/, const char* record, std::size_t length) {
  return writeAll(STDOUT_FILENO, record, length, -1, nullptr, &consoleRecordProgress);
}

// A torn record in a regular file is cut off, the rule the results file keeps
// too, so that the file holds whole records only. Anywhere else (a terminal,
// a pipe, a file others write to as well) the line is ended instead, and only
// when that can be done at once: the console may be a full pipe nobody reads,
// and a report must never wait on it.
void consoleBreakUnfinishedLine(void* /*context*/) {
  if (consoleBytesOfRecordOut == 0) return;
  const off_t recordStart = consoleRecordStart;
  if (recordStart >= 0 && cutTornRecord(STDOUT_FILENO, recordStart, consoleBytesOfRecordOut)) {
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
  if (waitForRoom(STDERR_FILENO, drainMs)) writeAll(STDERR_FILENO, line, length, drainMs);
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

}  // namespace vibcnt::program
