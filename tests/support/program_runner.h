#pragma once

#include <string>
#include <utility>
#include <vector>

// Runs the built vibcnt as a child process and collects what it wrote.

enum class ConsoleTarget {
  capture,      // a pipe the test reads to the end
  deviceFull,   // /dev/full: every write fails with ENOSPC
  closed,       // descriptor 1 closed: every write fails with EBADF
  brokenPipe,   // a pipe whose reader is gone: EPIPE
  stalledPipe,  // a full pipe nobody reads: the first record blocks
  // A full pipe left non-blocking, read only once the program waits on it:
  // its writes see EAGAIN first.
  nonBlockingStalledPipe,
  regularFile,  // the file at consoleFile
};

struct RunOptions {
  std::string program = VIBCNT_BINARY;
  std::string workingDirectory;
  std::vector<std::string> arguments;
  ConsoleTarget console = ConsoleTarget::capture;
  long fileSizeLimit = -1;                  // RLIMIT_FSIZE in bytes, or -1 for none
  long addressSpaceLimit = -1;              // RLIMIT_AS in bytes, as ulimit -v sets it, or -1 for none
  int signalWhenStalled = 0;                // sent once the child blocks on a stalled pipe
  bool readStalledPipeAfterSignal = false;  // and then the pipe is drained
  // Root may write where anyone else is refused; a test of a refusal runs the
  // program as the unprivileged user "nobody" when the tests run as root.
  bool withoutPrivileges = false;
  // The program starts in its working directory after that has been removed.
  bool removeWorkingDirectory = false;
  // Signals the program starts with ignored, as nohup or a shell's
  // background job leave them.
  std::vector<int> ignoredSignals;
  // For ConsoleTarget::regularFile: the file, and whether it is opened for
  // appending (kept) or emptied first.
  std::string consoleFile;
  bool appendToConsoleFile = false;
  // Sent once statedens.csv in the working directory holds the whole table.
  int signalWhenResultsWritten = 0;
  // The program starts with standard error closed, as `2>&-` leaves it.
  bool closeStandardError = false;
  // A file the program reads as its standard input (by absolute path), if any.
  std::string standardInputFile;
  // Variables taken out of the program's environment, and put into it.
  std::vector<std::string> unsetEnvironment;
  std::vector<std::pair<std::string, std::string>> setEnvironment;
};

struct ProgramRun {
  bool exited = false;  // false: ended by a signal
  int exitStatus = -1;
  int terminatingSignal = 0;
  std::string console;  // a pipe console's bytes beyond what the test put in it
  std::string errors;
  double secondsFromSignalToExit = 0;
};

ProgramRun runProgram(const RunOptions& options);

// In a child about to run the program: become "nobody" if running as root,
// so that refusals of the file system apply. Returns false if that failed.
bool dropRootPrivileges();

// Why "nobody" could not enter `directory` or run `program` (left out when
// empty), or "" when it can, or the tests do not run as root. A checkout
// under /root is out of its reach, and so is a TMPDIR inside one.
std::string unreachableWithoutPrivileges(const std::string& program, const std::string& directory);

// A fresh temporary folder, removed with everything in it at the end of scope.
struct TemporaryDirectory {
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  std::string path;
};

// A copy of the built program that an unprivileged user can run, in a folder
// of its own (the checkout itself may be closed to others).
struct UnprivilegedCopy {
  UnprivilegedCopy();
  TemporaryDirectory folder;
  std::string program;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

// What one run of the built vibcnt writes, made once for every test of a
// test program that asks: its console and its statedens.csv.
struct ProgramOutput {
  std::string console;
  std::string results;
};
const ProgramOutput& builtProgramOutput();
