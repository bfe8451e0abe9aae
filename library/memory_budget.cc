#include "library/memory_budget.h"

#include <unistd.h>

#include <limits>
#include <string>

namespace vibcnt {
namespace detail {
namespace {

std::string describeLimit(std::uint64_t limit, bool physical) {
  return std::to_string(limit) + (physical ? " bytes of the machine's physical memory" : " bytes of the limit set");
}

std::uint64_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace

MemoryBudget::MemoryBudget(Count cells, std::uint64_t callerLimit) : cells_(cells) {
  const std::uint64_t physical = physicalMemory();
  physical_ = callerLimit == 0 || callerLimit >= physical;
  limit_ = physical_ ? physical : callerLimit;
}

void MemoryBudget::check(Count sixtyFourthsPerCell) const {
  constexpr Count largestCount = ~Count{0};
  const Count bytes = cells_ > largestCount / sixtyFourthsPerCell ? largestCount : cells_ * sixtyFourthsPerCell / 64;
  if (bytes > limit_) refuse(bytes);
}

void MemoryBudget::refuse(Count bytes) const { throw GridTooLarge(cells_, bytes, limit_, physical_); }

}  // namespace detail

GridTooLarge::GridTooLarge(Count cells, Count bytes, std::uint64_t limit, bool limitIsPhysicalMemory)
    : std::runtime_error("a grid of " + toString(cells) + " cells needs " + toString(bytes) + " bytes, more than the " +
                         detail::describeLimit(limit, limitIsPhysicalMemory)),
      cells_(cells),
      bytes_(bytes) {}

}  // namespace vibcnt
