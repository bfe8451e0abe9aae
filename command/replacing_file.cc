#include "command/replacing_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vibcnt::command {
namespace {

// The temporary file's path, for the handler of an interrupt to remove it
// before the interrupt ends the command: a fixed buffer, since a handler
// may read nothing that moves.
char pendingPath[PATH_MAX + 64];
volatile sig_atomic_t pendingSet = 0;

void removePendingAndEnd(int signalNumber) {
  if (pendingSet != 0) unlink(pendingPath);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void watchInterrupts() {
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    sigaction(signalNumber, nullptr, &action);
    // An interrupt the caller set to be ignored (nohup) stays ignored.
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
  const std::string temporary = folderOf(target_) + "/.vibstates.XXXXXX";
  if (temporary.size() >= sizeof pendingPath) return ENAMETOOLONG;
  std::memcpy(pendingPath, temporary.c_str(), temporary.size() + 1);
  watchInterrupts();
  fd_ = mkostemp(pendingPath, O_CLOEXEC);
  if (fd_ < 0) return errno;
  pendingSet = 1;
  replacing_ = true;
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
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (!replacing_) return error;
  if (error == 0 && rename(pendingPath, target_.c_str()) != 0) error = errno;
  if (error != 0) unlink(pendingPath);
  pendingSet = 0;
  replacing_ = false;
  return error;
}

void ReplacingFile::abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (replacing_) unlink(pendingPath);
  pendingSet = 0;
  replacing_ = false;
}

}  // namespace vibcnt::command
