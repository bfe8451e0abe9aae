#pragma once

#include <cstdint>

#include "engine/pass_records.h"
#include "platform/vector_unit.h"

// The pass of the count in 16-bit integers: the engine's own, apart from the
// count so that each way of doing it can be held to the others.
namespace vibcnt::detail {

// Where a pass stops on its way up: at every bin that is a multiple of
// `interval`, once that bin is final for the pass and before the bin after
// it is touched (the bins that get a record: pass_records.h). A stop whose
// bin holds 65535 ends the pass there; any other has its bin and value
// handed on to the sink.
struct PassStops {
  RecordSink handOn;
  std::int32_t interval;
};

// How a pass ended: whether it reached the top (no stop ended it), and the
// number of stops it handed on.
struct PassEnd {
  bool reachedTop;
  std::int32_t handedOn;
};

// bins[j] = min(bins[j] + bins[j - binSize], 65535) for j from binSize to
// top, in ascending order, with the stops. The sums saturate, so that each
// value is the smaller of its true value and 65535 (the minimum of a sum of
// minima is the minimum of the sum), and every value below 65535 is exact.
// One bin at a time.
// requires 0 <= binSize <= top + 1, top + 1 <= size of the array, interval >= 1
PassEnd saturatingPassOneByOne(std::uint16_t* bins, std::int32_t binSize, std::int32_t top, PassStops stops);

// The stops alone of a pass that adds nothing (a degeneracy of 0): each
// stop from binSize to top, as the pass would meet them.
// requires 0 <= binSize <= top + 1, top + 1 <= size of the array, interval >= 1
PassEnd passStopsOnly(const std::uint16_t* bins, std::int32_t binSize, std::int32_t top, PassStops stops);

// The same pass with the processor's saturating add, for a bin size of a
// whole vector and more (a vector then reads only bins before it, final for
// the pass): sixteen bins at a time with 256-bit vectors where `width` is
// wide (which the processor must have), eight with 128-bit ones otherwise. Shorter bin sizes, passes and stop intervals
// go one bin at a time. The stops are handled in the pass itself, so that each value goes from here straight to the
// function it is handed on to.
using SaturatingPass = PassEnd (*)(std::uint16_t* bins, std::int32_t binSize, std::int32_t top, PassStops stops);
SaturatingPass saturatingPassFor(VectorWidth width);

}  // namespace vibcnt::detail
