#pragma once

#include <cstddef>
#include <functional>

#include "vibcnt/state_count.h"

namespace vibcnt::detail {

// Asks the caller's hook, between pieces of work, once 2^24 cell updates
// have passed since it last asked; true ends the count with Cancelled. An
// empty hook is never asked.
class CancelCheck {
 public:
  explicit CancelCheck(const std::function<bool()>& cancelled) : cancelled_(cancelled) {}

  void after(std::size_t updates) {
    if (!cancelled_) return;
    done_ += updates;
    if (done_ < std::size_t{1} << 24) return;
    done_ = 0;
    if (cancelled_()) throw Cancelled();
  }

 private:
  const std::function<bool()>& cancelled_;
  std::size_t done_ = 0;
};

}  // namespace vibcnt::detail
