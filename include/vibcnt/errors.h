#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "vibcnt/api.h"
#include "vibcnt/count.h"

// What the library throws for what it refuses.
namespace vibcnt {

// A molecule or grid the count refuses. what() is the whole message,
// "oscillator 2: ..." for an oscillator (numbered from 1 in the order
// given); reason() is the same without the oscillator's number.
class VIBCNT_API Error : public std::invalid_argument {
 public:
  Error(std::optional<std::size_t> oscillator, const std::string& reason, std::string field = {});
  // The index of the oscillator at fault in the molecule, from 0; none for the grid.
  std::optional<std::size_t> oscillator() const { return oscillator_; }
  // What is at fault where no oscillator is, by the library's own name: a
  // field of the options given ("cell", "top", "maxWork", "window",
  // "reactionEnergy", ...), or what a function says of its own (each
  // function's contract lists its fields); empty where none is named.
  const std::string& field() const { return field_; }
  // The field as the commands spelled it before field() ("max-work",
  // "reaction-energy", "imaginary-frequency", "ts", "reactant2"; any other
  // as field() gives it). Kept for one release.
  [[deprecated("use field(), the library's own name")]] std::string gridField() const;
  const std::string& reason() const { return reason_; }

 private:
  std::optional<std::size_t> oscillator_;
  std::string reason_;
  std::string field_;
};

// A grid that needs more memory than the count may take; also what a failed
// allocation becomes. The limit is the least of the machine's physical
// memory, the process's address-space and data limits, its control group's
// memory.max and Grid::memoryLimit, and what() names the one that applied:
//   "a grid of 100000001 cells needs 425000004 bytes, more than the
//    307200000 bytes of the address-space limit (ulimit -v)"
class VIBCNT_API GridTooLarge : public std::runtime_error {
 public:
  GridTooLarge(Count cells, Count bytes, std::uint64_t limit, bool limitIsPhysicalMemory);
  // bytes 0: an allocation within the limit that the system refused;
  // 2^128 - 1: more than that many.
  GridTooLarge(Count cells, Count bytes, std::uint64_t limit, const std::string& limitName);
  Count cells() const { return cells_; }
  Count bytes() const { return bytes_; }
  std::uint64_t limit() const { return limit_; }
  const std::string& limitName() const { return limitName_; }

 private:
  Count cells_;
  Count bytes_;
  std::uint64_t limit_ = 0;
  std::string limitName_;
};

// A count that Grid::cancelled ended.
class VIBCNT_API Cancelled : public std::runtime_error {
 public:
  Cancelled() : std::runtime_error("the count was cancelled") {}
};

}  // namespace vibcnt
