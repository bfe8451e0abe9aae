#pragma once

#include <cstdint>

#include "vibcnt/state_count.h"

// What a count may take of the machine's memory, and the refusal of a grid
// past it, made before anything of the grid is allocated.
namespace vibcnt::detail {

class MemoryBudget {
 public:
  // A budget for `cells` cells: `callerLimit` bytes, or the machine's
  // physical memory where that is 0 or larger.
  MemoryBudget(Count cells, std::uint64_t callerLimit);

  // Refuses a plan of `sixtyFourthsPerCell` (a cell's bytes in 64ths, for
  // the block sums) for every cell, before anything of it is allocated.
  //   1000 cells, 4 * 64 + 16 sixty-fourths a cell -> 4250 bytes
  void check(Count sixtyFourthsPerCell) const;

  // Throws GridTooLarge for a need of `bytes`.
  [[noreturn]] void refuse(Count bytes) const;

 private:
  Count cells_;
  std::uint64_t limit_ = 0;
  bool physical_ = true;
};

}  // namespace vibcnt::detail
