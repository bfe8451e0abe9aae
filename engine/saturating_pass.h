#pragma once

#include <cstdint>

// The pass of the count in 16-bit integers: the engine's own, apart from the
// count so that each way of doing it can be held to the others.
namespace vibcnt::detail {

// bins[j] = min(bins[j] + bins[j - binSize], 65535) for j in [from, to), in
// ascending order. The sums saturate, so that each value is the smaller of
// its true value and 65535 (the minimum of a sum of minima is the minimum of
// the sum), and every value below 65535 is exact. One bin at a time.
// requires 0 <= binSize <= from <= to <= size of the array
void saturatingPassOneByOne(std::uint16_t* bins, std::int32_t from, std::int32_t to, std::int32_t binSize);

// The same pass with the processor's saturating add, for a bin size of a
// whole vector and more (a vector then reads only bins before it, final for
// the pass): sixteen bins at a time with 256-bit vectors where `wideVectors`
// (which the processor must have: hasWideVectorUnit), eight with 128-bit
// ones otherwise. Shorter bin sizes and segments go one bin at a time.
using SaturatingPass = void (*)(std::uint16_t* bins, std::int32_t from, std::int32_t to, std::int32_t binSize);
SaturatingPass saturatingPassFor(bool wideVectors);

}  // namespace vibcnt::detail
