#pragma once

#include <cstdint>

#include "grid/energy_grid.h"
#include "kernel/pass_stops.h"

// Which bins of the program's passes get a progress record, and where the
// records go: the kernel's stops, at every multiple of the grid's progress
// interval.
namespace vibcnt::program {

// Where a count's progress records go: called as handOn(context, j, count).
using RecordSink = kernel::StopSink;

// A sink that hands each record to a callable as writeRecord(j, count); the
// callable must outlive the count.
template <class WriteRecord>
RecordSink recordSinkFor(WriteRecord& writeRecord) {
  return kernel::stopSinkFor(writeRecord);
}

// The number of records the pass of a mode of `binSize` bins writes on the
// program's grid: a record at every multiple of EnergyGrid::progressInterval
// from the bin size up, none for a bin size above the top or below 0.
//   55 -> 10   533 -> 9   5000 -> 1   0 -> 11   5001 -> 0
constexpr std::int32_t progressRecordsOfPass(std::int32_t binSize) {
  return kernel::stopsOfPass(binSize, EnergyGrid::topBin, EnergyGrid::progressInterval);
}

}  // namespace vibcnt::program
