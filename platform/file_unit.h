#pragma once

#include <sys/types.h>
#include <atomic>
#include <cstddef>

#include "platform/status_code.h"

namespace vibcnt::program {

// A file opened for writing records, and the unit number reports give it.
struct FileUnit {
  // Full paths shorter than this are used as they are; longer ones fall back
  // to the bare name, which still means the current directory.
  static constexpr std::size_t pathCapacity = 256;

  int number;
  int descriptor;
  // Bytes of complete records in the file: where a failed record is cut back
  // to. Atomic, as the exit handler may read them from a signal handler.
  std::atomic<off_t> completeLength;
  // The length of the record being written, 0 between records.
  std::atomic<off_t> recordLength;
  char path[pathCapacity];
};

// The message for a failed open, by its cause: a refusal (9), a missing file
// or folder (29), a device that is not there (42), a bad name (43), no memory
// (41), and every other cause (30).
Message openFailureMessage(int osError);

// Opens the named file of the current directory for writing only, creating it
// (mode 0666 less the umask) if it is missing, and cuts it to length 0 at
// once. An existing file keeps its identity; only its contents go. A FIFO or
// a device of that name has no length to cut and is written as it is (a
// FIFO without a reader waits for one in the open). The file never takes
// descriptors 0 to 2. The exit
// handler closes it: a record that an interrupt caught half written is cut off
// first, so the file ends with a complete record whenever the run ends, and a
// failed close, which may mean lost data, is reported as message 38 for the
// unit. Does not return on failure: the run ends with the report of the open
// failure's message, or of 38 when the file cannot be cut.
FileUnit& openFileUnit(int unitNumber, const char* bareName);

// Appends one record in one write. If the record cannot be written whole, the
// file is cut back to its last complete record, so that no half record is
// left for a reader to take for data, and the run ends with message 38.
void writeFileRecord(FileUnit& unit, const char* record, std::size_t length);

}  // namespace vibcnt::program
