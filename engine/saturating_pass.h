#pragma once

#include <cstdint>

// The pass of the count in 16-bit integers: the engine's own, apart from the
// count so that each way of doing it can be held to the others.
namespace vibcnt::detail {

// Where a pass stops on its way up: at every bin that is a multiple of
// `interval`, once that bin is final for the pass and before the bin after
// it is touched, atBin(context, bin) is called; a false return ends the pass
// there.
struct PassStops {
  bool (*atBin)(void* context, std::int32_t bin);
  void* context;
  std::int32_t interval;
};

// bins[j] = min(bins[j] + bins[j - binSize], 65535) for j from binSize to
// top, in ascending order, with the stops. The sums saturate, so that each
// value is the smaller of its true value and 65535 (the minimum of a sum of
// minima is the minimum of the sum), and every value below 65535 is exact.
// Returns false when a stop ended the pass, true when it reached the top.
// One bin at a time.
// requires 0 <= binSize <= top + 1, top + 1 <= size of the array, interval >= 1
bool saturatingPassOneByOne(std::uint16_t* bins, std::int32_t binSize, std::int32_t top, PassStops stops);

// The same pass with the processor's saturating add, for a bin size of a
// whole vector and more (a vector then reads only bins before it, final for
// the pass): sixteen bins at a time with 256-bit vectors where `wideVectors`
// (which the processor must have: hasWideVectorUnit), eight with 128-bit
// ones otherwise. Shorter bin sizes, passes and stop intervals go one bin at
// a time.
using SaturatingPass = bool (*)(std::uint16_t* bins, std::int32_t binSize, std::int32_t top, PassStops stops);
SaturatingPass saturatingPassFor(bool wideVectors);

}  // namespace vibcnt::detail
