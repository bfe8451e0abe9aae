#include "command/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace vibcnt::command {
namespace {

// The temporary file's path, for the handler of a signal to remove it
// before the signal ends the command: a fixed buffer, since a handler may
// read nothing that moves. An unnamed file has a path only for the moment
// between its link and its rename.
char pendingPath[PATH_MAX + 64];
volatile sig_atomic_t pendingSet = 0;

void removePendingAndEnd(int signalNumber) {
  if (pendingSet != 0) unlink(pendingPath);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

// Every signal whose default ends the process and that a caller, a shell or
// the system sends to end it (a CPU limit, a broken pipe, an alarm); the
// faults are left to their own handlers, which a debugger or a sanitizer
// may own.
constexpr int endingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1,   SIGUSR2,
                                 SIGALRM, SIGXCPU, SIGPIPE, SIGABRT, SIGVTALRM, SIGPROF};

void watchInterrupts() {
  for (const int signalNumber : endingSignals) {
    struct sigaction action {};
    sigaction(signalNumber, nullptr, &action);
    // A signal the caller set to be ignored (nohup) stays ignored.
    if (action.sa_handler == SIG_IGN) continue;
    action.sa_handler = removePendingAndEnd;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signalNumber, &action, nullptr);
  }
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A file with no name in `folder`, where its file system makes one and it
// can be linked into place later (through /proc); -1 where not, and the
// caller makes a named one.
int openUnnamed(const std::string& folder, mode_t mode) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  if (access(self, F_OK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The mode a newly created file gets: 0666 less the umask.
mode_t newFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

int ReplacingFile::open(const std::string& path) {
  target_ = path;
  struct stat status {};
  mode_t mode = newFileMode();
  if (lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved != nullptr) {
      target_ = resolved;
      std::free(resolved);
    }
  }
  if (stat(target_.c_str(), &status) == 0) {
    if (!S_ISREG(status.st_mode)) {
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      return fd_ < 0 ? errno : 0;
    }
    mode = status.st_mode & 07777;
  }
  const std::string folder = folderOf(target_);
  const std::string temporary = folder + "/.vibstates.XXXXXX";
  if (temporary.size() >= sizeof pendingPath) return ENAMETOOLONG;
  std::memcpy(pendingPath, temporary.c_str(), temporary.size() + 1);
  watchInterrupts();
  replacing_ = true;
  fd_ = openUnnamed(folder, mode);
  if (fd_ >= 0) {
    unnamed_ = true;
  } else {
    fd_ = mkostemp(pendingPath, O_CLOEXEC);
    if (fd_ < 0) {
      replacing_ = false;
      return errno;
    }
    pendingSet = 1;
  }
  if (fchmod(fd_, mode) != 0) {
    const int error = errno;
    abandon();
    return error;
  }
  return 0;
}

int ReplacingFile::commit() {
  int error = 0;
  if (replacing_ && fsync(fd_) != 0) error = errno;
  if (error == 0 && unnamed_) error = linkUnnamed();
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (!replacing_) return error;
  if (error == 0 && rename(pendingPath, target_.c_str()) != 0) error = errno;
  if (error != 0 && pendingSet != 0) unlink(pendingPath);
  pendingSet = 0;
  replacing_ = false;
  unnamed_ = false;
  return error;
}

void ReplacingFile::abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (pendingSet != 0) unlink(pendingPath);
  pendingSet = 0;
  replacing_ = false;
  unnamed_ = false;
}

int ReplacingFile::linkUnnamed() {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd_);
  // The name is unique among names this process links; another writer's
  // name that happens to be taken is stepped over.
  const std::size_t suffix = std::strlen(pendingPath) - 6;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long mixed =
        (static_cast<unsigned long>(now.tv_nsec) ^ (static_cast<unsigned long>(getpid()) << 20U)) + attempt * 7919UL;
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned long rest = mixed;
    for (std::size_t i = 0; i < 6; ++i, rest /= 62) pendingPath[suffix + i] = letters[rest % 62];
    pendingSet = 1;
    if (linkat(AT_FDCWD, self, AT_FDCWD, pendingPath, AT_SYMLINK_FOLLOW) == 0) return 0;
    pendingSet = 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

}  // namespace vibcnt::command
