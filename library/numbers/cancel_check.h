#pragma once

#include <cstddef>
#include <functional>

#include "vibcnt/errors.h"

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

// The hook of the count or the sums that run on this thread, for the steps
// deep inside them that take no hook of their own (a hindered rotor's
// solve): set for the scope's life, the one before it restored after.
class CancelScope {
 public:
  explicit CancelScope(const std::function<bool()>& cancelled);
  ~CancelScope();
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;

  // Throws Cancelled where the scope's hook says so.
  static void check();

 private:
  const std::function<bool()>* before_;
};

}  // namespace vibcnt::detail
