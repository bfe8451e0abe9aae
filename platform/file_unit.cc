#include "platform/file_unit.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/descriptor_write.h"
#include "platform/exit_handler.h"
#include "platform/fatal_report.h"

namespace vibcnt::program {
namespace {

// This program opens one file; the table leaves room for a few.
constexpr std::size_t maxFileUnits = 4;
constinit FileUnit fileUnits[maxFileUnits]{};
std::size_t openFileUnitCount = 0;

// The name under which a file of the current directory is opened and
// reported: the current directory, as getcwd gives it, joined with the name,
// or the bare name when that would take 256 characters or more or the
// current directory cannot be had (it may have been removed). The directory
// goes straight into the path, which leaves room for the name: a directory
// too long for that is an error of getcwd (ERANGE) and gives the bare name.
void resolveUnitPath(const char* bareName, char (&path)[FileUnit::pathCapacity]) {
  const std::size_t nameLength = std::strlen(bareName);
  if (nameLength < FileUnit::pathCapacity && ::getcwd(path, FileUnit::pathCapacity - nameLength) != nullptr) {
    std::size_t directoryLength = std::strlen(path);
    // The root folder already ends in the separator.
    const bool needsSeparator = directoryLength == 0 || path[directoryLength - 1] != '/';
    if (directoryLength + (needsSeparator ? 1 : 0) + nameLength < FileUnit::pathCapacity) {
      if (needsSeparator) path[directoryLength++] = '/';
      std::memcpy(path + directoryLength, bareName, nameLength + 1);
      return;
    }
  }
  const std::size_t kept = nameLength < FileUnit::pathCapacity ? nameLength : FileUnit::pathCapacity - 1;
  std::memcpy(path, bareName, kept);
  path[kept] = '\0';
}

// Whatever the moment of the end, the file holds whole records: either the
// complete ones, or those and the record in flight, all of it.
void closeFileUnit(void* opened, UnitEnd end) {
  const FileUnit& unit = *static_cast<const FileUnit*>(opened);
  // Between records the file holds just the complete ones: a record that
  // fails is cut back before its report. Only one that an interrupt caught
  // on its way out needs a look.
  const off_t complete = unit.completeLength.load(std::memory_order_acquire);
  const off_t inFlight = unit.recordLength.load(std::memory_order_acquire);
  struct stat info {};
  if (inFlight != 0 && ::fstat(unit.descriptor, &info) == 0 && info.st_size - complete < inFlight) {
    cutTornRecord(unit.descriptor, complete, info.st_size - complete);
  }
  if (end == UnitEnd::leaveDescriptors) return;
  if (::close(unit.descriptor) != 0 && errno != EINTR) {
    severeErrorReport(Message::writeError, unit.number, unit.path, errno);
  }
}

}  // namespace

Message openFailureMessage(int osError) {
  switch (osError) {
    case EACCES:
    case EPERM:
    case EROFS: return Message::permissionDenied;
    case ENOENT:
    case ENOTDIR: return Message::fileNotFound;
    case ENXIO:
    case ENODEV: return Message::noSuchDevice;
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL: return Message::fileNameError;
    case ENOMEM: return Message::insufficientMemory;
    default: return Message::openFailure;
  }
}

FileUnit& openFileUnit(int unitNumber, const char* bareName) {
  // requires a free place in the table: a programmer's limit, not the world's
  assert(openFileUnitCount < maxFileUnits);
  FileUnit& unit = fileUnits[openFileUnitCount];
  unit.number = unitNumber;
  unit.descriptor = -1;
  unit.completeLength = 0;
  unit.recordLength = 0;
  resolveUnitPath(bareName, unit.path);

  // No O_TRUNC: the file is cut below, after it is known to be open, so that
  // an existing file is emptied in place rather than replaced by a new one.
  int descriptor = -1;
  do {
    descriptor = ::open(unit.path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    const int error = errno;
    severeErrorReport(openFailureMessage(error), unitNumber, unit.path, error);
  }
  // Started with standard input, output or error closed, the process gets
  // that number back from open(): the file would then take in whatever is
  // written there, a failure report above all. It goes above them, and a
  // report goes where standard error is, or nowhere.
  if (descriptor <= STDERR_FILENO) {
    const int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int error = errno;
    ::close(descriptor);
    if (moved < 0) severeErrorReport(openFailureMessage(error), unitNumber, unit.path, error);
    descriptor = moved;
  }
  unit.descriptor = descriptor;
  ++openFileUnitCount;
  registerUnitCloser(closeFileUnit, &unit);

  // Only a regular file has a length to cut: a FIFO or a device (a name
  // linked to /dev/null) refuses with EINVAL and is written as it is. Its
  // type is asked only then, so that a normal run makes no call more.
  if (::ftruncate(descriptor, 0) != 0) {
    const int error = errno;
    struct stat info {};
    if (error != EINVAL || ::fstat(descriptor, &info) != 0 || S_ISREG(info.st_mode)) {
      severeErrorReport(Message::writeError, unitNumber, unit.path, error);
    }
  }
  return unit;
}

void writeFileRecord(FileUnit& unit, const char* record, std::size_t length) {
  // Only this thread writes the lengths; release is all a reader needs.
  unit.recordLength.store(static_cast<off_t>(length), std::memory_order_release);
  std::size_t done = 0;
  if (const int error = writeAll(unit.descriptor, record, length, -1, &done); error != 0) {
    cutTornRecord(unit.descriptor, unit.completeLength.load(std::memory_order_relaxed), static_cast<off_t>(done));
    severeErrorReport(Message::writeError, unit.number, unit.path, error);
  }
  unit.completeLength.store(unit.completeLength.load(std::memory_order_relaxed) + static_cast<off_t>(length),
                            std::memory_order_release);
  unit.recordLength.store(0, std::memory_order_release);
}

}  // namespace vibcnt::program
