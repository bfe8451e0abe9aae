#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "vibcnt/molecule.h"

// The lines of a file or of standard input, one at a time and each of a
// bounded length, so that no input is ever read whole: a long file streams
// through, and one that is no text (/dev/zero) is refused at its first
// line.
namespace vibcnt::detail {

class LineReader {
 public:
  // The longest line taken, in bytes without its line end.
  static constexpr std::size_t maxLineBytes = maxMoleculeLineBytes;

  enum class Got {
    line,     // the next line, without its "\n"
    end,      // no more lines
    tooLong,  // the next line has more than maxLineBytes bytes
    failed,   // a read failed: error() says why
  };

  // Reads `fd`, which the caller keeps open until the reader is done.
  explicit LineReader(int fd);

  // The next line, valid until the next call. The last line of a file
  // need not end with "\n".
  Got next(std::string_view& line);
  int error() const { return error_; }

 private:
  int fd_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;  // the unread bytes are [start_, end_)
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int error_ = 0;
};

}  // namespace vibcnt::detail
