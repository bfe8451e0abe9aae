#include "kernel/stopping_pass.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/vector_unit.h"

namespace vibcnt::kernel {
namespace {

// Every way of the saturating pass gives the one-by-one pass's every value
// and stop, and ends where it does, near the top of 16 bits (where a stop
// that finds 65535 ends the pass) and far below it, whatever the alignment
// of the cells, the length of the pass, the distance and the stop interval.
TEST(StoppingPass, VectorsGiveTheOneByOneValuesAndStops) {
  using Stops = std::vector<std::pair<std::int32_t, double>>;
  const auto handOn = [](void* context, std::int32_t cell, double value) {
    static_cast<Stops*>(context)->emplace_back(cell, value);
  };
  std::mt19937 random(16);
  std::vector<VectorWidth> widths = {VectorWidth::baseline};
  if (processorVectorWidth() == VectorWidth::wide) widths.push_back(VectorWidth::wide);
  int endedEarly = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::uniform_int_distribution<int> sizeDist(0, 40), lengthDist(-1, 150), intervalDist(1, 70), offsetDist(0, 15),
        valueDist(0, trial % 2 == 0 ? 40000 : 300);
    const int binSize = sizeDist(random);
    const int top = binSize + lengthDist(random);
    const int interval = intervalDist(random);
    // Where the cells start against the widest vector's alignment.
    const auto offset = static_cast<std::size_t>(offsetDist(random));
    const std::size_t size = static_cast<std::size_t>(top) + 1;
    std::vector<std::uint16_t> start(size);
    for (std::uint16_t& v : start) v = static_cast<std::uint16_t>(valueDist(random));

    std::vector<std::uint16_t> expected = start;
    Stops expectedStops;
    const PassEnd expectedEnd =
        saturatingPassOneByOne(expected.data(), binSize, top, {{handOn, &expectedStops}, interval});
    ASSERT_EQ(expectedEnd.handedOn, static_cast<std::int32_t>(expectedStops.size()));
    endedEarly += expectedEnd.reachedTop ? 0 : 1;
    for (const VectorWidth width : widths) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << (width == VectorWidth::wide ? " wide" : " narrow"));
      std::vector<std::uint16_t> storage(size + 32);
      const auto misalignment = reinterpret_cast<std::uintptr_t>(storage.data()) % 32 / sizeof(std::uint16_t);
      std::uint16_t* const actual = storage.data() + (16 - misalignment) % 16 + offset;
      std::copy(start.begin(), start.end(), actual);
      Stops actualStops;
      const PassEnd actualEnd = saturatingPassFor(width)(actual, binSize, top, {{handOn, &actualStops}, interval});
      EXPECT_EQ(actualEnd.reachedTop, expectedEnd.reachedTop);
      EXPECT_EQ(actualEnd.handedOn, expectedEnd.handedOn);
      EXPECT_EQ(actualStops, expectedStops);
      ASSERT_EQ(std::vector<std::uint16_t>(actual, actual + size), expected);
    }
  }
  EXPECT_GT(endedEarly, 100) << "too few passes ended by a saturated stop";
}

}  // namespace
}  // namespace vibcnt::kernel
