#pragma once

#include <string>
#include <vector>

// Runs the built vibcnt as a child process and collects what it wrote.

enum class ConsoleTarget {
  capture,      // a pipe the test reads to the end
  deviceFull,   // /dev/full: every write fails with ENOSPC
  closed,       // descriptor 1 closed: every write fails with EBADF
  brokenPipe,   // a pipe whose reader is gone: EPIPE
  stalledPipe,  // a full pipe nobody reads: the first record blocks
};

struct RunOptions {
  std::string workingDirectory;
  std::vector<std::string> arguments;
  ConsoleTarget console = ConsoleTarget::capture;
  long fileSizeLimit = -1;    // RLIMIT_FSIZE in bytes, or -1 for none
  int signalWhenStalled = 0;  // sent once the child blocks on a stalled pipe
  // Root may write where anyone else is refused; a test of a refusal runs the
  // program as the unprivileged user "nobody" when the tests run as root.
  bool withoutPrivileges = false;
  // The program starts in its working directory after that has been removed.
  bool removeWorkingDirectory = false;
};

struct ProgramRun {
  bool exited = false;  // false: ended by a signal
  int exitStatus = -1;
  int terminatingSignal = 0;
  std::string console;
  std::string errors;
  double secondsFromSignalToExit = 0;
};

ProgramRun runProgram(const RunOptions& options);

// In a child about to run the program: become "nobody" if running as root,
// so that refusals of the file system apply. Returns false if that failed.
bool dropRootPrivileges();

// A fresh temporary folder, removed with everything in it at the end of scope.
struct TemporaryDirectory {
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  std::string path;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);
