#include "library/count/memory_budget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <limits>
#include <optional>
#include <string>

#include "vibcnt/errors.h"
namespace vibcnt {
namespace detail {
namespace {

constexpr Count largestCount = ~Count{0};

std::uint64_t physicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

// The soft limit of a resource, or none.
std::optional<std::uint64_t> resourceLimit(int resource) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

// The tightest memory.max of the process's control group and those above
// it, where the system keeps them (cgroup v2); none where every one says
// "max" or none can be read.
std::optional<std::uint64_t> controlGroupLimit() {
  std::ifstream membership("/proc/self/cgroup");
  std::string entry;
  std::string group;
  while (std::getline(membership, entry)) {
    if (entry.rfind("0::", 0) == 0) group = entry.substr(3);
  }
  if (group.empty() || group[0] != '/') return std::nullopt;
  std::optional<std::uint64_t> tightest;
  for (;;) {
    std::ifstream file("/sys/fs/cgroup" + group + "/memory.max");
    std::string value;
    if (file >> value && value != "max") {
      std::uint64_t bytes = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), bytes);
      if (error == std::errc() && end == value.data() + value.size() && (!tightest || bytes < *tightest)) {
        tightest = bytes;
      }
    }
    if (group == "/") break;
    group.resize(std::max<std::size_t>(group.rfind('/'), 1));
  }
  return tightest;
}

}  // namespace

MemoryBudget::MemoryBudget(Count cells, std::uint64_t callerLimit, std::uint32_t countsAtOnce) : cells_(cells) {
  limit_ = physicalMemory();
  limitName_ = "the machine's physical memory";
  const auto tighten = [this](std::optional<std::uint64_t> bytes, const char* name) {
    if (bytes && *bytes < limit_) {
      limit_ = *bytes;
      limitName_ = name;
    }
  };
  tighten(resourceLimit(RLIMIT_AS), "the address-space limit (ulimit -v)");
  tighten(resourceLimit(RLIMIT_DATA), "the data limit (ulimit -d)");
  tighten(controlGroupLimit(), "the control group's memory.max");
  if (callerLimit != 0) tighten(callerLimit, "the limit set");
  if (countsAtOnce > 1) {
    limit_ /= countsAtOnce;
    limitName_ = "the share of each of " + std::to_string(countsAtOnce) + " counts held at once in " + limitName_;
  }
}

void MemoryBudget::check(Count sixtyFourthsPerCell) const {
  const Count bytes = cells_ > largestCount / sixtyFourthsPerCell ? largestCount : cells_ * sixtyFourthsPerCell / 64;
  if (bytes > limit_) refuse(bytes);
}

void MemoryBudget::refuse(Count bytes) const { throw GridTooLarge(cells_, bytes, limit_, limitName_); }

void MemoryBudget::refuseFailedAllocation() const { throw GridTooLarge(cells_, 0, limit_, limitName_); }

}  // namespace detail

}  // namespace vibcnt
