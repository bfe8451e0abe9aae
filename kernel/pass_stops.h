#pragma once

#include <concepts>
#include <cstdint>

// Where a pass stops on its way up to hand a cell's value on, and to whom:
// one rule and one callback for every pass that stops.
namespace vibcnt::kernel {

// Where a pass's stops go: called as handOn(context, cell, value).
struct StopSink {
  void (*handOn)(void* context, std::int32_t cell, double value);
  void* context;
};

// A sink that hands each stop to a callable as handOn(cell, value); the
// callable must outlive the pass.
template <class HandOn>
requires std::invocable<HandOn&, std::int32_t, double> StopSink stopSinkFor(HandOn& handOn) {
  return {[](void* context, std::int32_t cell, double value) { (*static_cast<HandOn*>(context))(cell, value); },
          &handOn};
}

// A pass stops at every cell that is a multiple of `interval`, once the cell
// is final for the pass and before the cell after it is touched. The first
// such cell at or above `cell`:
//   (55, 500) -> 500   (500, 500) -> 500   (533, 500) -> 1000   (0, 500) -> 0
constexpr std::int32_t firstStopCell(std::int32_t cell, std::int32_t interval) {
  return (cell + interval - 1) / interval * interval;
}

// The number of stops of a pass of distance f over cells 0 to top, none for
// a distance above the top or below 0.
//   f 55, top 5000, interval 500 -> 10; f 533 -> 9; f 5000 -> 1; f 0 -> 11
constexpr std::int32_t stopsOfPass(std::int32_t distance, std::int32_t top, std::int32_t interval) {
  if (distance < 0 || distance > top) return 0;
  return top / interval - firstStopCell(distance, interval) / interval + 1;
}

// The stops of one pass: every multiple of `interval`, each value handed to
// `sink`.
struct PassStops {
  StopSink sink;
  std::int32_t interval;
};

// How a pass with stops ended: whether it reached the top (no stop ended
// it), and the number of stops it handed on.
struct PassEnd {
  bool reachedTop;
  std::int32_t handedOn;
};

}  // namespace vibcnt::kernel
