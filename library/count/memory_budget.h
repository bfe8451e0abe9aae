#pragma once

#include <cstdint>
#include <string>

#include "vibcnt/count.h"

// What a count may take of the machine's memory, and the refusal of a grid
// past it, made before anything of the grid is allocated.
namespace vibcnt::detail {

class MemoryBudget {
 public:
  // A budget for `cells` cells: the least of the machine's physical memory,
  // the process's address-space and data limits, its control group's
  // memory.max and `callerLimit` bytes (where that is not 0), shared
  // evenly by `countsAtOnce` counts.
  MemoryBudget(Count cells, std::uint64_t callerLimit, std::uint32_t countsAtOnce = 1);

  // Refuses a plan of `sixtyFourthsPerCell` (a cell's bytes in 64ths, for
  // the block sums) for every cell, before anything of it is allocated.
  //   1000 cells, 4 * 64 + 16 sixty-fourths a cell -> 4250 bytes
  void check(Count sixtyFourthsPerCell) const;

  // Throws GridTooLarge for a need of `bytes` (2^128 - 1: more than that).
  [[noreturn]] void refuse(Count bytes) const;
  // Throws GridTooLarge for an allocation the system refused within the
  // budget.
  [[noreturn]] void refuseFailedAllocation() const;

 private:
  Count cells_;
  std::uint64_t limit_ = 0;
  std::string limitName_;
};

}  // namespace vibcnt::detail
