/*
 * Checks the 16-bit state count against two independent results: a plain loop in doubles and an
 * enumeration of the states. reference() runs the plain loop, countNarrow() runs the code under
 * test, and count() turns an exact narrow result into the same Counted form so that the two can be
 * compared. The tests cover final bins, running sums, the order and content of progress records,
 * bin sizes at the grid's edges, and the point where 16 bits no longer suffice. Bin 0 of a result
 * holds 0, and the ground state appears in the sums instead.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/narrow_count.h"

#include "engine/mode_table.h"
#include "engine/pass_records.h"
#include "grid/energy_grid.h"
#include "output/progress_record.h"
#include "support/plain_count.h"
#include "support/state_enumeration.h"

namespace vibcnt::program {
namespace {

// bins[j] is the number of states that fall in bin j, without the ground state; sums[j] is the
// number up to and including bin j, with it. An empty grid above the ground state therefore has
// bins of 0 and sums of 1.
struct Counted {
  std::vector<double> sums;
  std::vector<double> bins;
  std::vector<ProgressRecord> records;
};

// keepReferenceRecord() has no state of its own, so it finds its target through this pointer.
// reference() must set it before each plain count, because it points into that call's local
// result.
std::vector<ProgressRecord>* referenceRecords = nullptr;
void keepReferenceRecord(std::int32_t j, double value) { referenceRecords->push_back({j, value}); }

// The plain loop's count, the reference of every table: weights of any
// size, bin sizes of 0 and past the top.
Counted reference(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  // No count can be -7, so an element that the plain loop fails to write shows up in the
  // comparisons.
  Counted c{std::vector<double>(binCount, -7.0), std::vector<double>(binCount, -7.0), {}};
  referenceRecords = &c.records;
  plainCountStates(modes, {c.sums, c.bins}, keepReferenceRecord);
  return c;
}

// The raw result of the code under test. The bins are compared with the reference only when
// outcome.exact is true.
struct NarrowCounted {
  NarrowCountOutcome outcome;
  std::vector<std::uint16_t> bins;
  std::vector<ProgressRecord> records;
};

NarrowCounted countNarrow(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  // The bins start at 0 and are filled in place by countNarrowStates(), while the records arrive
  // through the sink during the count.
  NarrowCounted c{{}, std::vector<std::uint16_t>(binCount, 0), {}};
  auto keep = [&c](std::int32_t j, double value) { c.records.push_back({j, value}); };
  c.outcome = countNarrowStates(modes, c.bins, recordSinkFor(keep));
  return c;
}

// The program's count of a table of weights 0 and 1, exact: its bins as
// doubles, their running total with the ground state as the sums, and its
// records.
Counted count(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  const NarrowCounted narrow = countNarrow(modes, binCount);
  // This has to be an EXPECT: the ASSERT macros return without a value, which a function returning
  // Counted does not allow.
  EXPECT_TRUE(narrow.outcome.exact);
  Counted c{std::vector<double>(binCount), std::vector<double>(binCount), narrow.records};
  // The total starts at 1 for the ground state, which the bins leave out. Bins of 0, 1, 2, 2, 3
  // give sums of 1, 2, 4, 6, 9.
  double running = 1.0;
  for (std::size_t j = 0; j < binCount; ++j) {
    c.bins[j] = narrow.bins[j];
    running += narrow.bins[j];
    c.sums[j] = running;
  }
  return c;
}

TEST(DirectCount, BuiltInFinalValues) {
  const Counted c = count(builtInModesInBins(), EnergyGrid::binCount);
  const struct {
    std::size_t bin;
    double binCount;
    double sumCount;
  } expected[] = {{0, 0, 1},      {55, 1, 2},       {100, 0, 2},         {500, 0, 20},
                  {1000, 0, 144}, {2500, 17, 8158}, {5000, 1094, 730272}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.bin);
    EXPECT_EQ(c.bins[e.bin], e.binCount);
    EXPECT_EQ(c.sums[e.bin], e.sumCount);
  }
}

TEST(DirectCount, BuiltInOccupiedBinsBelow400) {
  const Counted c = count(builtInModesInBins(), EnergyGrid::binCount);
  // Seven of these are the multiples of 55 up to 385; the other four are 204 plus 0, 1, 2 or 3
  // times 55. The next mode starts at 425, and 2 * 204 = 408 is also past the range.
  const std::vector<std::size_t> occupied = {55, 110, 165, 204, 220, 259, 275, 314, 330, 369, 385};
  std::vector<std::size_t> found;
  for (std::size_t j = 1; j < 400; ++j) {
    if (c.bins[j] != 0) {
      EXPECT_EQ(c.bins[j], 1) << j;
      found.push_back(j);
    }
  }
  EXPECT_EQ(found, occupied);
}

TEST(DirectCount, SumsAreTheGroundStatePlusTheRunningTotal) {
  const Counted c = count(builtInModesInBins(), EnergyGrid::binCount);
  double running = 1.0;
  // count() adds bin 0 to its total and this loop does not, so the sums agree only if bin 0 is 0.
  for (std::size_t j = 1; j < c.bins.size(); ++j) {
    running += c.bins[j];
    ASSERT_EQ(c.sums[j], running) << j;
  }
  EXPECT_EQ(running, 730272.0);
}

TEST(DirectCount, BuiltInTableMatchesEnumeration) {
  const std::vector<VibrationalMode> modes = builtInModesInBins();
  const Counted c = count(modes, EnergyGrid::binCount);
  const std::vector<std::uint64_t> reference = enumeratedBins(modes, EnergyGrid::binCount);
  for (std::size_t j = 1; j < reference.size(); ++j) ASSERT_EQ(c.bins[j], static_cast<double>(reference[j])) << j;
}

// The records follow the passes and, within a pass, the bins; each carries the
// count over the modes taken so far.
TEST(DirectCount, BuiltInRecordsInPassOrder) {
  const std::vector<VibrationalMode> modes = builtInModesInBins();
  const Counted c = count(modes, EnergyGrid::binCount);
  // With a record at every 500th bin from the mode's size up to 5000, the three modes below 500
  // write 10 records each, the seven from 533 to 812 write 9 each, and the five from 1561 up write
  // 7 each: 30 + 63 + 35 = 128.
  ASSERT_EQ(c.records.size(), 128U);
  std::size_t at = 0;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    // The modes taken up to and including pass i. Enumerating this prefix gives the intermediate
    // counts that the records of that pass must carry.
    const std::vector<VibrationalMode> prefix(modes.begin(), modes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    const std::vector<std::uint64_t> reference = enumeratedBins(prefix, EnergyGrid::binCount);
    for (std::int32_t j = EnergyGrid::progressInterval; j <= EnergyGrid::topBin; j += EnergyGrid::progressInterval) {
      // A pass starts at its mode's own bin size, since a lower bin cannot hold a quantum of that
      // mode.
      if (j < modes[i].frequency) continue;
      SCOPED_TRACE(testing::Message() << "mode " << i + 1 << " bin " << j);
      ASSERT_LT(at, c.records.size());
      EXPECT_EQ(c.records[at].binIndex, j);
      EXPECT_EQ(c.records[at].count, static_cast<double>(reference[static_cast<std::size_t>(j)]));
      ++at;
    }
  }
  EXPECT_EQ(at, c.records.size());
  const double mode15[] = {5, 17, 50, 108, 251, 533, 1094};
  // The last pass has seven records, for bins 2000 to 5000, at indices 121 to 127. Its final
  // value, 1094, is the finished count of bin 5000.
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(c.records[121 + k].count, mode15[k]);
  EXPECT_EQ(c.records[0].count, 0);
}

// The reference itself, against the enumeration of every state: weights of
// any size.
TEST(Reference, MatchesEnumerationForRandomTablesWithDegeneracies) {
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 40; ++trial) {
    std::uniform_int_distribution<int> modeCountDist(1, 5), binCountDist(1, 100), sizeDist(5, 40), gDist(1, 3);
    std::vector<VibrationalMode> modes(static_cast<std::size_t>(modeCountDist(random)));
    for (VibrationalMode& m : modes) {
      m = {static_cast<std::int16_t>(sizeDist(random)), static_cast<std::int16_t>(gDist(random))};
    }
    const auto binCount = static_cast<std::size_t>(binCountDist(random));
    SCOPED_TRACE(trial);
    const Counted c = reference(modes, binCount);
    // From here on this local hides the function reference(), so the call above has to come first.
    const std::vector<std::uint64_t> reference = enumeratedBins(modes, binCount);
    double running = 1.0;
    EXPECT_EQ(c.bins[0], 0.0);
    EXPECT_EQ(c.sums[0], 1.0);
    for (std::size_t j = 1; j < binCount; ++j) {
      // From 2^53 on, doubles no longer hold every integer, and the equality checks below would
      // lose their meaning.
      ASSERT_LT(reference[j], std::uint64_t{1} << 53) << "the table leaves exact arithmetic";
      running += static_cast<double>(reference[j]);
      ASSERT_EQ(c.bins[j], static_cast<double>(reference[j])) << j;
      ASSERT_EQ(c.sums[j], running) << j;
    }
  }
}

// The final counts depend on the set of modes, not their order, but a record shows the count after
// the modes taken so far, so its value changes with the order.
TEST(DirectCount, ModeOrderChangesRecordsButNotResults) {
  std::vector<VibrationalMode> modes = builtInModesInBins();
  const Counted forward = count(modes, EnergyGrid::binCount);
  std::reverse(modes.begin(), modes.end());
  const Counted backward = count(modes, EnergyGrid::binCount);
  EXPECT_EQ(forward.bins, backward.bins);
  EXPECT_EQ(forward.sums, backward.sums);
  auto countsOf = [](const Counted& c) {
    std::vector<double> counts;
    for (const ProgressRecord& r : c.records) counts.push_back(r.count);
    return counts;
  };
  EXPECT_NE(countsOf(forward), countsOf(backward));
}

// The number of records a pass is said to write is the number it writes.
TEST(DirectCount, RecordsOfAPassAreCountedAhead) {
  // The sizes sit on both sides of the record positions. Size 500 still reaches bin 500 and gives
  // 10 records, 501 starts with bin 1000 and gives 9, 5000 gives 1, and 5001 and -1 give none.
  // Size 0 gives 11, as bin 0 is then recorded too.
  for (const std::int16_t binSize :
       std::initializer_list<std::int16_t>{0, 1, 55, 499, 500, 501, 533, 1561, 4999, 5000, 5001, -1}) {
    SCOPED_TRACE(binSize);
    const Counted c = count({{binSize, 1}}, EnergyGrid::binCount);
    EXPECT_EQ(progressRecordsOfPass(binSize), static_cast<std::int32_t>(c.records.size()));
  }
}

TEST(DirectCount, BinSizesAtTheEdgesOfTheGrid) {
  const std::size_t binCount = 5001;
  {
    SCOPED_TRACE("above the top bin: nothing changes, no record, whatever its weight");
    // A weight of 3 does not make the count inexact here, because the mode never reaches the grid.
    // Within the grid, a weight of 2 does.
    const Counted c = count({{5001, 3}}, binCount);
    EXPECT_TRUE(c.records.empty());
    EXPECT_EQ(c.sums[5000], 1.0);
    EXPECT_EQ(c.bins[5000], 0.0);
  }
  {
    SCOPED_TRACE("negative: nothing changes, no record, nothing outside the arrays");
    const Counted c = count({{-1, 1}, {-32768, 2}}, binCount);
    EXPECT_TRUE(c.records.empty());
    EXPECT_EQ(c.sums[5000], 1.0);
  }
  {
    SCOPED_TRACE("exactly the top bin: bin 5000 alone gains one state, one record");
    const Counted c = count({{5000, 1}}, binCount);
    ASSERT_EQ(c.records.size(), 1U);
    EXPECT_EQ(c.records[0].binIndex, 5000);
    EXPECT_EQ(c.records[0].count, 1.0);
    EXPECT_EQ(c.bins[5000], 1.0);
    EXPECT_EQ(c.sums[5000], 2.0);
    EXPECT_EQ(c.bins[4999], 0.0);
    EXPECT_EQ(c.sums[4999], 1.0);
  }
  {
    SCOPED_TRACE("zero: every bin times 2, 11 records");
    const Counted c = count({{0, 1}}, binCount);
    ASSERT_EQ(c.records.size(), 11U);
    // During the pass bin 0 holds the ground state, so its record shows 1 doubled to 2. The
    // finished bin 0 is 0 again, and the other bins stay at 0 because doubling 0 changes nothing.
    EXPECT_EQ(c.records[0].binIndex, 0);
    EXPECT_EQ(c.records[0].count, 2.0);
    EXPECT_EQ(c.records[10].binIndex, 5000);
    EXPECT_EQ(c.records[10].count, 0.0);
    EXPECT_EQ(c.bins[0], 0.0);
    EXPECT_EQ(c.bins[5000], 0.0);
  }
  {
    SCOPED_TRACE("modes of 1 and 2 bins on five bins");
    const Counted c = count({{1, 1}, {2, 1}}, 5);
    // After the mode of size 1 each bin holds one state. The mode of size 2 then adds bin j - 2 to
    // bin j in ascending order: 1 + 1 = 2, 1 + 1 = 2 and 1 + 2 = 3 for bins 2 to 4.
    EXPECT_EQ(c.bins, (std::vector<double>{0, 1, 2, 2, 3}));
    EXPECT_EQ(c.sums, (std::vector<double>{1, 2, 4, 6, 9}));
  }
  {
    SCOPED_TRACE("a grid of one bin");
    const Counted c = count({{1, 1}}, 1);
    EXPECT_EQ(c.bins[0], 0.0);
    EXPECT_EQ(c.sums[0], 1.0);
  }
}

// Exact exactly when no count reaches 65535; the records handed on are the
// reference's, up to the first that would carry 65535 or more, and an exact
// count has the reference's every bin.
void expectNarrowCountAgreesWithTheReference(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  const Counted expected = reference(modes, binCount);
  const NarrowCounted narrow = countNarrow(modes, binCount);
  // 65535 itself counts as not fitting, since a saturated 16-bit value cannot be told from a true
  // 65535. Looking at the final bins is enough, as a pass never lowers a count.
  const bool fits = *std::max_element(expected.bins.begin(), expected.bins.end()) < 65535.0;
  EXPECT_EQ(narrow.outcome.exact, fits);
  std::size_t due = 0;
  while (due < expected.records.size() && expected.records[due].count < 65535.0) ++due;
  // The loop below indexes both record lists up to due, so a difference in length has to stop the
  // check here.
  ASSERT_EQ(narrow.records.size(), due);
  EXPECT_EQ(narrow.outcome.recordsWritten, static_cast<std::int32_t>(due));
  for (std::size_t k = 0; k < due; ++k) {
    EXPECT_EQ(narrow.records[k].binIndex, expected.records[k].binIndex) << k;
    EXPECT_EQ(narrow.records[k].count, expected.records[k].count) << k;
  }
  if (!narrow.outcome.exact) return;
  for (std::size_t j = 0; j < binCount; ++j) ASSERT_EQ(static_cast<double>(narrow.bins[j]), expected.bins[j]) << j;
}

TEST(NarrowCount, BuiltInTableIsExactWithTheReferenceCountsAndRecords) {
  const NarrowCounted narrow = countNarrow(builtInModesInBins(), EnergyGrid::binCount);
  EXPECT_TRUE(narrow.outcome.exact);
  EXPECT_EQ(narrow.outcome.recordsWritten, 128);
  expectNarrowCountAgreesWithTheReference(builtInModesInBins(), EnergyGrid::binCount);
}

// Tables below, at and far past 16 bits, short modes (the one-by-one path)
// and long ones (the vectors, their first and last lanes), degeneracies of
// 0 and 1, grids of any length.
TEST(NarrowCount, SaturatesExactlyWhereSixteenBitsEnd) {
  std::mt19937 random(65535);
  int saturated = 0;
  int exact = 0;
  for (int trial = 0; trial < 300; ++trial) {
    std::uniform_int_distribution<int> modeCountDist(1, 12), binCountDist(1, 2600), sizeDist(-2, 300), gDist(0, 1);
    std::vector<VibrationalMode> modes(static_cast<std::size_t>(modeCountDist(random)));
    for (VibrationalMode& m : modes) {
      // Weight 0 occurs only in every fourth trial, for about half of its modes; such a mode adds
      // no states. Sizes of -1 and -2 leave the grid unchanged as well.
      m = {static_cast<std::int16_t>(sizeDist(random)),
           static_cast<std::int16_t>(gDist(random) == 0 && trial % 4 == 0 ? 0 : 1)};
    }
    const auto binCount = static_cast<std::size_t>(binCountDist(random));
    // The reference's doubles are exact below 2^53.
    if (reference(modes, binCount).sums.back() >= 0x1p53) continue;
    SCOPED_TRACE(trial);
    expectNarrowCountAgreesWithTheReference(modes, binCount);
    (countNarrow(modes, binCount).outcome.exact ? exact : saturated) += 1;
  }
  // These bounds make sure that the random tables reach both outcomes; without them the test could
  // pass without ever meeting saturation.
  EXPECT_GT(exact, 30);
  EXPECT_GT(saturated, 10);
}

TEST(NarrowCount, OtherDegeneraciesAreNotCounted) {
  // The first mode alone could be counted, yet no record may appear: the unsupported weight has to
  // be noticed before the first pass hands anything on.
  const NarrowCounted narrow = countNarrow({{55, 1}, {204, 2}}, EnergyGrid::binCount);
  EXPECT_FALSE(narrow.outcome.exact);
  EXPECT_EQ(narrow.outcome.recordsWritten, 0);
  EXPECT_TRUE(narrow.records.empty());
}

}  // namespace
}  // namespace vibcnt::program
