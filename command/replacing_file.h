#pragma once

#include <string>

// The file behind -o: written beside its final path, unnamed where the file
// system allows it, and put in place over it when complete, so that an
// earlier file of that name is never left half-written, and a run that
// fails or is ended by a signal leaves no file of its own.
namespace vibcnt::command {

class ReplacingFile {
 public:
  // Opens the temporary file in the folder of `path` (of the file a
  // symbolic link at `path` names); a path that names a FIFO, a device or
  // another file that is not regular is opened and written as it is.
  // Returns 0 or the error number.
  int open(const std::string& path);
  int fd() const { return fd_; }
  // Flushes the file to its disk and renames it over the path. Returns 0 or
  // the error number; on an error the temporary file is gone.
  int commit();
  // Removes the temporary file, if there is one.
  void abandon();

 private:
  // Gives the unnamed file the temporary's name, from which it is renamed.
  int linkUnnamed();

  int fd_ = -1;
  bool replacing_ = false;
  bool unnamed_ = false;
  std::string target_;
};

}  // namespace vibcnt::command
