/*
 * Runs a program in a forked child under chosen conditions and reports its output and how it
 * ended. runProgram sets up the descriptors, forks, and lets execChild apply the options before
 * exec; the parent then waits for a stall or a finished table, sends the signal, drains the pipes
 * and reaps the child. The remaining helpers supply temporary folders, a copy for an unprivileged
 * user, file access and one cached run.
 */
#include "program_runner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Reports errno, so it belongs directly after the call whose result it tests.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Fills a pipe so that the next write to it blocks; returns the bytes put in.
std::size_t fillPipe(int writeEnd) {
  // A small pipe needs little filler before it blocks.
  check(::fcntl(writeEnd, F_SETPIPE_SZ, 4096) >= 0, "F_SETPIPE_SZ");
  // Non-blocking only while filling: the write that finds no room then fails and ends the loop
  // instead of hanging the test. The flags belong to the open pipe, which the child will share, so
  // they are put back.
  const int flags = ::fcntl(writeEnd, F_GETFL);
  ::fcntl(writeEnd, F_SETFL, flags | O_NONBLOCK);
  const char block[512] = {};
  std::size_t filled = 0;
  for (ssize_t n; (n = ::write(writeEnd, block, sizeof block)) > 0;) filled += static_cast<std::size_t>(n);
  ::fcntl(writeEnd, F_SETFL, flags);
  return filled;
}

// Where the child sleeps in the kernel, or "" while it runs.
std::string sleepingIn(pid_t pid) {
  // If the file cannot be opened, the result stays empty and callers take the child as not yet
  // asleep.
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  wchan >> where;
  return where;
}

// True once the child sleeps in a pipe write; the kernel's name for the
// place differs between versions.
bool blockedInPipeWrite(pid_t pid) {
  const std::string where = sleepingIn(pid);
  return where.find("pipe_write") != std::string::npos || where.find("pipe_wait") != std::string::npos;
}

bool waitingInPoll(pid_t pid) { return sleepingIn(pid).find("poll") != std::string::npos; }

// Waits, for at most `limit`, until the child is where `there` says.
template <class Condition>
void waitUntil(Condition there, std::chrono::seconds limit = std::chrono::seconds(5)) {
  // Running out of time is not reported; callers carry on either way.
  const auto deadline = Clock::now() + limit;
  while (!there() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Copies a file's bytes and mode bits.
void copyFile(const std::string& from, const std::string& to, mode_t mode) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  // Closing flushes the last bytes, so a failure to write them shows in the check below.
  out.close();
  check(in.good() && out.good(), "copy");
  // Set explicitly, because the umask would otherwise narrow the mode.
  check(::chmod(to.c_str(), mode) == 0, "chmod");
}

// Runs in the child and never returns. Failures leave through _exit, which skips the exit handlers
// and stream buffers inherited from the test: 125 for privileges, 126 for input or directory, 127
// for exec. The copies made by dup2 survive exec, while the O_CLOEXEC originals close.
[[noreturn]] void execChild(const RunOptions& options, int consoleFd, int errorFd) {
  if (options.console == ConsoleTarget::closed) {
    ::close(STDOUT_FILENO);
  } else {
    ::dup2(consoleFd, STDOUT_FILENO);
  }
  ::dup2(errorFd, STDERR_FILENO);
  if (!options.standardInputFile.empty()) {
    // Opened before privileges are dropped and the directory changes, so the test's own rights and
    // directory apply.
    const int input = ::open(options.standardInputFile.c_str(), O_RDONLY);
    if (input < 0 || ::dup2(input, STDIN_FILENO) < 0) ::_exit(126);
  }
  if (options.closeStandardError) ::close(STDERR_FILENO);
  // Ignored signals stay ignored across exec, so the defaults come first to undo what the test
  // process inherited; the requested ones are ignored after that.
  for (const int s : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGXFSZ}) ::signal(s, SIG_DFL);
  for (const int s : options.ignoredSignals) ::signal(s, SIG_IGN);
  if (options.fileSizeLimit >= 0) {
    // Soft and hard limit are equal, so an unprivileged program cannot raise it again.
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.addressSpaceLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit), static_cast<rlim_t>(options.addressSpaceLimit)};
    ::setrlimit(RLIMIT_AS, &limit);
  }
  // The signal mask also survives exec, and a blocked signal would stay pending instead of acting
  // on the program.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const std::string& name : options.unsetEnvironment) ::unsetenv(name.c_str());
  for (const auto& [name, value] : options.setEnvironment) ::setenv(name.c_str(), value.c_str(), 1);
  // Done before chdir, so entering the directory is already subject to the rights of nobody.
  if (options.withoutPrivileges && !dropRootPrivileges()) ::_exit(125);
  if (::chdir(options.workingDirectory.c_str()) != 0) ::_exit(126);
  // The directory must be empty; the process stays in it although its name is gone.
  if (options.removeWorkingDirectory && ::rmdir(options.workingDirectory.c_str()) != 0) ::_exit(126);
  std::vector<char*> argv;
  std::string program = options.program;
  argv.push_back(program.data());
  std::vector<std::string> arguments = options.arguments;
  // Pointers are taken only once the vector is complete, since growing it could move the strings.
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  ::_exit(127);
}

}  // namespace

std::string unreachableWithoutPrivileges(const std::string& program, const std::string& directory) {
  if (::geteuid() != 0) return "";
  // Dropping root cannot be undone, so a child does it and answers through its exit status, which
  // the switch below turns into text.
  const pid_t pid = ::fork();
  if (pid < 0) return "cannot fork to look as nobody";
  if (pid == 0) {
    if (!dropRootPrivileges()) ::_exit(1);
    if (::access(directory.c_str(), X_OK) != 0) ::_exit(2);
    if (!program.empty() && ::access(program.c_str(), X_OK) != 0) ::_exit(3);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  switch (WIFEXITED(status) ? WEXITSTATUS(status) : -1) {
    case 0: return "";
    case 1: return "cannot become the unprivileged user nobody";
    case 2: return "the unprivileged user nobody cannot enter " + directory + " (set TMPDIR to a folder it can reach)";
    case 3: return "the unprivileged user nobody cannot run " + program;
    default: return "the look as nobody did not end normally";
  }
}

// folder is declared before program, so its path exists by the time this initializer uses it.
UnprivilegedCopy::UnprivilegedCopy() : program(folder.path + "/vibcnt") {
  // mkdtemp creates the folder for its owner alone; others need search permission to reach the
  // copy.
  check(::chmod(folder.path.c_str(), 0755) == 0, "chmod");
  copyFile(VIBCNT_BINARY, program, 0755);
}

bool dropRootPrivileges() {
  if (::geteuid() != 0) return true;
  const gid_t nobodyGroup = 65534;
  const uid_t nobody = 65534;
  // The user goes last, because changing the groups still needs root.
  return ::setgroups(0, nullptr) == 0 && ::setgid(nobodyGroup) == 0 && ::setuid(nobody) == 0;
}

ProgramRun runProgram(const RunOptions& options) {
  int console[2] = {-1, -1};
  int errors[2] = {-1, -1};
  check(::pipe2(errors, O_CLOEXEC) == 0, "pipe");
  switch (options.console) {
    case ConsoleTarget::deviceFull:
      console[1] = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      check(console[1] >= 0, "/dev/full");
      break;
    case ConsoleTarget::closed: break;
    case ConsoleTarget::regularFile:
      console[1] = ::open(options.consoleFile.c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | (options.appendToConsoleFile ? O_APPEND : O_TRUNC), 0644);
      check(console[1] >= 0, "console file");
      break;
    // Covers capture, brokenPipe and both stalled pipes.
    default: check(::pipe2(console, O_CLOEXEC) == 0, "pipe");
  }
  if (options.console == ConsoleTarget::brokenPipe) {
    ::close(console[0]);
    console[0] = -1;
  }
  const bool stalled =
      options.console == ConsoleTarget::stalledPipe || options.console == ConsoleTarget::nonBlockingStalledPipe;
  std::size_t filler = 0;
  if (stalled) filler = fillPipe(console[1]);
  if (options.console == ConsoleTarget::nonBlockingStalledPipe) {
    // Set after fillPipe has restored the flags; the child shares them through the same open pipe.
    check(::fcntl(console[1], F_SETFL, ::fcntl(console[1], F_GETFL) | O_NONBLOCK) == 0, "O_NONBLOCK");
  }

  const pid_t pid = ::fork();
  check(pid >= 0, "fork");
  if (pid == 0) execChild(options, console[1], errors[1]);
  // The parent must give up its write ends, or the reads below would never see end of file.
  if (console[1] >= 0) ::close(console[1]);
  ::close(errors[1]);

  ProgramRun run;
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  // Without a signal, the reported time runs from about the launch.
  auto signalSent = Clock::now();
  if (options.console == ConsoleTarget::nonBlockingStalledPipe) waitUntil([pid] { return waitingInPoll(pid); });
  if (options.console == ConsoleTarget::stalledPipe) {
    // The stalled pipe is never read: wait for the child to block on it.
    waitUntil([pid] { return blockedInPipeWrite(pid); });
    if (options.signalWhenStalled != 0) {
      signalSent = Clock::now();
      ::kill(pid, options.signalWhenStalled);
    }
  }

  if (options.signalWhenResultsWritten != 0) {
    const std::string results = options.workingDirectory + "/statedens.csv";
    constexpr off_t wholeTable = 2984;
    // Only the exact size ends the wait early; otherwise it runs to its limit and the signal is
    // sent all the same.
    waitUntil(
        [&results] {
          struct stat info {};
          return ::stat(results.c_str(), &info) == 0 && info.st_size == wholeTable;
        },
        std::chrono::seconds(20));
    signalSent = Clock::now();
    ::kill(pid, options.signalWhenResultsWritten);
  }

  // An unread pipe keeps its read end open until the child is reaped, so the child's write stays
  // blocked instead of failing with EPIPE.
  const bool readConsole = options.console == ConsoleTarget::capture ||
                           options.console == ConsoleTarget::nonBlockingStalledPipe ||
                           (options.console == ConsoleTarget::stalledPipe && options.readStalledPipeAfterSignal);
  bool consoleOpen = readConsole;
  bool errorsOpen = true;
  while ((consoleOpen || errorsOpen) && Clock::now() < deadline) {
    // poll skips negative descriptors, which takes a finished console out; its 100 ms timeout lets
    // the loop check the deadline again.
    pollfd fds[2] = {{errors[0], POLLIN, 0}, {consoleOpen ? console[0] : -1, POLLIN, 0}};
    if (::poll(fds, 2, 100) <= 0) continue;
    char buffer[4096];
    // Any event counts, since a closed pipe may report only POLLHUP; the read then returns 0 and
    // ends that stream.
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
      if (n <= 0)
        errorsOpen = false;
      else
        run.errors.append(buffer, static_cast<std::size_t>(n));
    }
    if (consoleOpen && fds[1].revents != 0) {
      const ssize_t n = ::read(console[0], buffer, sizeof buffer);
      if (n <= 0)
        consoleOpen = false;
      else
        run.console.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Killing a child that overran lets the waitpid below return.
  if (Clock::now() >= deadline) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.secondsFromSignalToExit = std::chrono::duration<double>(Clock::now() - signalSent).count();
  if (console[0] >= 0) ::close(console[0]);
  ::close(errors[0]);
  // The filler went in first, so it comes out first: 4096 of 5000 bytes read leaves 904. The min
  // covers a console that was never read.
  run.console.erase(0, std::min(filler, run.console.size()));
  run.exited = WIFEXITED(status);
  run.exitStatus = run.exited ? WEXITSTATUS(status) : -1;
  run.terminatingSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

TemporaryDirectory::TemporaryDirectory() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the X's in place, so the pattern must be
  // writable.
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vibcnt-test-XXXXXX";
  check(::mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  path = pattern;
}

// FTW_PHYS keeps both walks from following symbolic links out of the folder, and FTW_DEPTH in the
// second removes contents before the folder holding them.
TemporaryDirectory::~TemporaryDirectory() {
  // Tests make folders unwritable; give the owner back every right first.
  ::nftw(
      path.c_str(),
      [](const char* p, const struct stat*, int type, FTW*) {
        // Deleting an entry depends on the rights of its folder, so files need no change.
        if (type == FTW_D || type == FTW_DNR) ::chmod(p, 0700);
        return 0;
      },
      16, FTW_PHYS);
  ::nftw(
      path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16, FTW_DEPTH | FTW_PHYS);
}

std::string readFile(const std::string& path) {
  // A file that cannot be opened reads as "".
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

void writeFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

const ProgramOutput& builtProgramOutput() {
  // Initialized on the first call only; if that run throws, the next call tries again.
  static const ProgramOutput output = [] {
    TemporaryDirectory directory;
    RunOptions options;
    options.workingDirectory = directory.path;
    const ProgramRun run = runProgram(options);
    // The results are read before directory goes out of scope and deletes them.
    return ProgramOutput{run.console, readFile(directory.path + "/statedens.csv")};
  }();
  return output;
}
