#include "library/numbers/line_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vibcnt::detail {

// Room for the longest line and its line end; a line that fills it with no
// line end is longer than the longest.
LineReader::LineReader(int fd) : fd_(fd), buffer_(maxLineBytes + 1) {}

LineReader::Got LineReader::next(std::string_view& line) {
  for (;;) {
    const char* const unread = buffer_.data() + start_;
    const auto found = static_cast<const char*>(std::memchr(unread, '\n', end_ - start_));
    if (found != nullptr) {
      line = std::string_view(unread, static_cast<std::size_t>(found - unread));
      start_ += line.size() + 1;
      return Got::line;
    }
    if (end_ - start_ > maxLineBytes) return Got::tooLong;
    if (atEnd_) {
      if (start_ == end_) return Got::end;
      line = std::string_view(unread, end_ - start_);
      start_ = end_;
      return Got::line;
    }
    // The unread part to the front, and the rest of the room filled.
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(start_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= start_;
    start_ = 0;
    const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = errno;
      return Got::failed;
    }
    if (got == 0) atEnd_ = true;
    end_ += static_cast<std::size_t>(got);
  }
}

}  // namespace vibcnt::detail
