/*
 * Checks the counting of vibrational states on a grid of energy bins, from the general count in
 * doubles to the faster counts in 32-bit and 16-bit whole numbers. The general count is held first
 * against fixed numbers, a separate enumeration and a plain loop; it then serves as the reference
 * for the two whole-number counts. Every count takes a table of modes, makes one pass over the
 * bins per mode and hands progress records to a callback, so both the final bins and the order of
 * the records are compared. The random tables come from fixed seeds, and a bound on the counts
 * decides which of them the whole-number counts may be given. The last test goes one level down
 * and compares single saturating passes, vector against one-by-one.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/general_count.h"
#include "engine/mode_table.h"
#include "engine/narrow_count.h"
#include "engine/saturating_pass.h"
#include "engine/whole_count.h"
#include "grid/energy_grid.h"
#include "output/progress_record.h"
#include "plain_count.h"
#include "platform/vector_unit.h"
#include "state_enumeration.h"

namespace vibcnt {
namespace {

// What one general count leaves: the two arrays it fills and its records in the order they
// arrived.
struct Counted {
  std::vector<double> sums;
  std::vector<double> bins;
  std::vector<ProgressRecord> records;
};

// Both arrays start at -7, a value no count can have, so a bin that countStates fails to set shows
// up in the comparisons. The caller thus need not clear anything beforehand.
Counted count(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  Counted c{std::vector<double>(binCount, -7.0), std::vector<double>(binCount, -7.0), {}};
  countStates(modes, {c.sums, c.bins}, [&](std::int32_t j, double value) { c.records.push_back({j, value}); });
  return c;
}

TEST(DirectCount, BuiltInFinalValues) {
  const Counted c = count(builtInModesInBins(), EnergyGrid::binCount);
  // Bin 55 shows how the arrays differ: its own count is 1, while the sum is 2 because sums also
  // hold the ground state. Bin 0 has a sum of 1 and a count of 0 for the same reason.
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
  // These are the multiples of 55 up to 385 and 204 plus 0 to 3 times 55, for example 369 = 204 +
  // 165. Each can be reached in just one way, hence the count of 1 required below.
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
  // The 1 is the ground state, which bins[0] leaves out. Exact equality is fair here because whole
  // numbers of this size add without rounding in a double.
  double running = 1.0;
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
  ASSERT_EQ(c.records.size(), 128U);
  std::size_t at = 0;
  for (std::size_t i = 0; i < modes.size(); ++i) {
    // The modes up to and including number i are enumerated afresh, because a record shows the
    // bins as they stand after that many passes and not the final count.
    const std::vector<VibrationalMode> prefix(modes.begin(), modes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    const std::vector<std::uint64_t> reference = enumeratedBins(prefix, EnergyGrid::binCount);
    for (std::int32_t j = EnergyGrid::progressInterval; j <= EnergyGrid::topBin; j += EnergyGrid::progressInterval) {
      // A pass begins at the bin equal to its mode's frequency, so stops below that bin give no
      // record.
      if (j < modes[i].frequency) continue;
      SCOPED_TRACE(testing::Message() << "mode " << i + 1 << " bin " << j);
      ASSERT_LT(at, c.records.size());
      EXPECT_EQ(c.records[at].binIndex, j);
      EXPECT_EQ(c.records[at].count, static_cast<double>(reference[static_cast<std::size_t>(j)]));
      ++at;
    }
  }
  EXPECT_EQ(at, c.records.size());
  // The last pass has seven stops, at bins 2000 to 5000. Its second and last values, 17 and 1094,
  // are the final counts of bins 2500 and 5000, since no pass follows to change them.
  const double mode15[] = {5, 17, 50, 108, 251, 533, 1094};
  for (std::size_t k = 0; k < 7; ++k) EXPECT_EQ(c.records[121 + k].count, mode15[k]);
  EXPECT_EQ(c.records[0].count, 0);
}

TEST(DirectCount, MatchesEnumerationForRandomTablesWithDegeneracies) {
  std::mt19937 random(20261222);
  for (int trial = 0; trial < 40; ++trial) {
    std::uniform_int_distribution<int> modeCountDist(1, 5), binCountDist(1, 100), sizeDist(5, 40), gDist(1, 3);
    std::vector<VibrationalMode> modes(static_cast<std::size_t>(modeCountDist(random)));
    for (VibrationalMode& m : modes) {
      m = {static_cast<std::int16_t>(sizeDist(random)), static_cast<std::int16_t>(gDist(random))};
    }
    const auto binCount = static_cast<std::size_t>(binCountDist(random));
    SCOPED_TRACE(trial);
    const Counted c = count(modes, binCount);
    const std::vector<std::uint64_t> reference = enumeratedBins(modes, binCount);
    double running = 1.0;
    EXPECT_EQ(c.bins[0], 0.0);
    EXPECT_EQ(c.sums[0], 1.0);
    for (std::size_t j = 1; j < binCount; ++j) {
      // Above 2^53 a double no longer holds every whole number, and the exact comparisons below
      // would then fail for rounding alone. The grids of at most 100 bins and sizes from 5 up keep
      // the tables small.
      ASSERT_LT(reference[j], std::uint64_t{1} << 53) << "the table leaves exact arithmetic";
      running += static_cast<double>(reference[j]);
      ASSERT_EQ(c.bins[j], static_cast<double>(reference[j])) << j;
      ASSERT_EQ(c.sums[j], running) << j;
    }
  }
}

// A plain function can capture nothing, so the destination is passed through this pointer. It must
// point to a live vector before keepPlainRecord is called.
std::vector<ProgressRecord>* plainRecords = nullptr;
void keepPlainRecord(std::int32_t j, double value) { plainRecords->push_back({j, value}); }

// Far past exact arithmetic, even to infinity, the count must still give
// the plain loop's every bit and record, degeneracies and short modes included.
TEST(DirectCount, MatchesThePlainLoopBitForBit) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> sizeDist(0, 3000), gDist(1, 3);
  std::vector<VibrationalMode> modes(60);
  for (VibrationalMode& m : modes) {
    m = {static_cast<std::int16_t>(sizeDist(random)), static_cast<std::int16_t>(gDist(random))};
  }
  // Four doubles fill a 32-byte vector. With steps of 1 and 3 bins, a value depends on another one
  // within the same four, so these modes cannot simply be added a vector at a time.
  modes[3].frequency = 1;
  modes[7].frequency = 3;
  const std::size_t binCount = 20001;
  std::vector<double> sums(binCount), bins(binCount);
  std::vector<ProgressRecord> records;
  plainRecords = &records;
  plainCountStates(modes, {sums, bins}, keepPlainRecord);
  // Without this check a milder table could pass while leaving overflow to infinity untried.
  EXPECT_TRUE(std::isinf(bins[binCount - 1])) << "the table should reach past the double range";

  // The count aligns its vectors to binCounts; sumCounts may lie at any
  // other offset from a vector's alignment.
  std::vector<double> sumStorage(binCount + 8), binStorage(binCount + 8);
  // Gives the first element on a 32-byte boundary. If the storage starts 8 bytes past one, the
  // misalignment is 1 double and the result lies (4 - 1) % 4 = 3 doubles further on; the outer
  // remainder turns 4 into 0 when it is aligned already. Up to 3 elements here and 3 of offset fit
  // in the 8 spare ones.
  const auto boundaryIn = [](std::vector<double>& storage) {
    const auto misalignment = reinterpret_cast<std::uintptr_t>(storage.data()) % 32 / sizeof(double);
    return storage.data() + (4 - misalignment) % 4;
  };
  // Sixteen pairs of offsets cover every placement of the two arrays within a vector. The storage
  // is reused, so each count after the first also starts from the previous round's values and has
  // to overwrite them.
  for (std::size_t sumOffset = 0; sumOffset < 4; ++sumOffset) {
    for (std::size_t binOffset = 0; binOffset < 4; ++binOffset) {
      SCOPED_TRACE(testing::Message() << "sums at +" << sumOffset << ", bins at +" << binOffset);
      const std::span<double> fastSums(boundaryIn(sumStorage) + sumOffset, binCount);
      const std::span<double> fastBins(boundaryIn(binStorage) + binOffset, binCount);
      std::vector<ProgressRecord> fastRecords;
      countStates(modes, {fastSums, fastBins}, [&](std::int32_t j, double value) {
        fastRecords.push_back({j, value});
      });
      ASSERT_EQ(fastRecords.size(), records.size());
      for (std::size_t k = 0; k < records.size(); ++k) {
        ASSERT_EQ(fastRecords[k].binIndex, records[k].binIndex) << k;
        // Comparing the bit patterns is stricter than ==, which would take 0.0 and -0.0 as equal.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(fastRecords[k].count), std::bit_cast<std::uint64_t>(records[k].count))
            << k;
      }
      for (std::size_t j = 0; j < binCount; ++j) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(fastBins[j]), std::bit_cast<std::uint64_t>(bins[j])) << j;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(fastSums[j]), std::bit_cast<std::uint64_t>(sums[j])) << j;
      }
    }
  }
}

// The final counts do not depend on the order of the modes, and being whole numbers small enough
// to be exact they agree without a tolerance. A record depends on which modes came before it, so
// the records do change.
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
  // The sizes lie on and beside the stops, 500 bins apart up to 5000. Size 500 still meets its
  // first stop and has 10 records, 501 misses it and has 9, 5000 has 1, and 5001 and -1 have none.
  for (const std::int16_t binSize :
       std::initializer_list<std::int16_t>{0, 1, 55, 499, 500, 501, 533, 1561, 4999, 5000, 5001, -1}) {
    SCOPED_TRACE(binSize);
    const Counted c = count({{binSize, 1}}, EnergyGrid::binCount);
    EXPECT_EQ(progressRecordsOfPass(binSize, EnergyGrid::topBin, EnergyGrid::progressInterval),
              static_cast<std::int32_t>(c.records.size()));
  }
}

TEST(DirectCount, BinSizesAtTheEdgesOfTheGrid) {
  const std::size_t binCount = 5001;
  {
    SCOPED_TRACE("above the top bin: nothing changes, no record");
    const Counted c = count({{5001, 3}}, binCount);
    EXPECT_TRUE(c.records.empty());
    EXPECT_EQ(c.sums[5000], 1.0);
    EXPECT_EQ(c.bins[5000], 0.0);
  }
  {
    SCOPED_TRACE("negative: nothing changes, no record, nothing outside the arrays");
    // -32768 is the lowest value a 16-bit frequency can hold, the furthest a negative size could
    // reach outside the arrays.
    const Counted c = count({{-1, 1}, {-32768, 2}}, binCount);
    EXPECT_TRUE(c.records.empty());
    EXPECT_EQ(c.sums[5000], 1.0);
  }
  {
    SCOPED_TRACE("exactly the top bin: bin 5000 alone gains g, one record");
    // Only the ground state at bin 0 lies 5000 bins below the top, so bin 5000 gains 3 * 1, and
    // its sum becomes 1 + 3 = 4.
    const Counted c = count({{5000, 3}}, binCount);
    ASSERT_EQ(c.records.size(), 1U);
    EXPECT_EQ(c.records[0].binIndex, 5000);
    EXPECT_EQ(c.records[0].count, 3.0);
    EXPECT_EQ(c.bins[5000], 3.0);
    EXPECT_EQ(c.sums[5000], 4.0);
    EXPECT_EQ(c.bins[4999], 0.0);
    EXPECT_EQ(c.sums[4999], 1.0);
  }
  {
    SCOPED_TRACE("zero: every bin of both arrays times 1 + g, 11 records");
    const Counted c = count({{0, 2}}, binCount);
    ASSERT_EQ(c.records.size(), 11U);
    // The record at bin 0 carries 1 * (1 + 2) = 3 although bins[0] ends as 0: the ground state
    // takes part in the passes and is left out of the final bins only.
    EXPECT_EQ(c.records[0].binIndex, 0);
    EXPECT_EQ(c.records[0].count, 3.0);
    EXPECT_EQ(c.records[10].binIndex, 5000);
    EXPECT_EQ(c.records[10].count, 0.0);
    EXPECT_EQ(c.sums[0], 3.0);
    EXPECT_EQ(c.sums[5000], 3.0);
    EXPECT_EQ(c.bins[0], 0.0);
  }
  {
    SCOPED_TRACE("modes of 1 and 2 bins on five bins");
    // After the first mode every bin holds 1. The second adds the bin two below, going upwards:
    // bin 2 becomes 1 + 1 = 2, bin 3 becomes 1 + 1 = 2, and bin 4 becomes 1 + 2 = 3, using the bin
    // 2 already raised. Bin 0 is then shown as 0, and the sums start from 1.
    const Counted c = count({{1, 1}, {2, 1}}, 5);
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

// The whole-number count against the general one: the same bins and
// records, and sums that are the running total of its bins.
void expectSameAsTheGeneralCount(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  // The caller must pass only tables whose bound lies below 2^32, since the other count keeps its
  // bins in 32 bits.
  const Counted general = count(modes, binCount);
  std::vector<std::uint32_t> bins(binCount, 0);
  std::vector<ProgressRecord> records;
  countWholeStates(modes, bins, [&](std::int32_t j, double value) { records.push_back({j, value}); });
  ASSERT_EQ(records.size(), general.records.size());
  for (std::size_t k = 0; k < records.size(); ++k) {
    EXPECT_EQ(records[k].binIndex, general.records[k].binIndex) << k;
    EXPECT_EQ(records[k].count, general.records[k].count) << k;
  }
  // The whole-number count returns no sums, so they are rebuilt here in 64 bits, starting from 1
  // for the ground state, to match the general ones.
  std::uint64_t running = 1;
  for (std::size_t j = 0; j < binCount; ++j) {
    ASSERT_EQ(static_cast<double>(bins[j]), general.bins[j]) << j;
    running += bins[j];
    ASSERT_EQ(static_cast<double>(running), general.sums[j]) << j;
  }
}

TEST(WholeCount, BuiltInTableGivesTheGeneralCountsAndRecords) {
  expectSameAsTheGeneralCount(builtInModesInBins(), EnergyGrid::binCount);
}

// Short and long modes, degeneracies 0 to 3, grids from one bin to past a
// record interval: wherever the bound admits the table.
TEST(WholeCount, RandomTablesWithinTheBoundGiveTheGeneralCounts) {
  std::mt19937 random(1222);
  int counted = 0;
  for (int trial = 0; trial < 200; ++trial) {
    std::uniform_int_distribution<int> modeCountDist(1, 8), binCountDist(1, 3000), sizeDist(-2, 400), gDist(0, 3);
    std::vector<VibrationalMode> modes(static_cast<std::size_t>(modeCountDist(random)));
    for (VibrationalMode& m : modes) {
      m = {static_cast<std::int16_t>(sizeDist(random)), static_cast<std::int16_t>(gDist(random))};
    }
    const auto binCount = static_cast<std::size_t>(binCountDist(random));
    // Tables that might not fit 32 bits are skipped, as are those the bound refuses, such as a
    // single mode of size 0. The skips are why the tables actually compared are tallied and
    // required to exceed 100.
    if (stateCountBound(modes, static_cast<std::int32_t>(binCount) - 1) >= (std::uint64_t{1} << 32)) continue;
    SCOPED_TRACE(trial);
    expectSameAsTheGeneralCount(modes, binCount);
    ++counted;
  }
  EXPECT_GT(counted, 100) << "too few tables within the bound to say much";
}

// The bound holds every count it admits, and refuses the tables it cannot
// bound.
TEST(WholeCount, BoundIsAtLeastEveryCountOfTheTable) {
  // The bound may lie above the truth: the real sum at the top bin of this table is 730272.
  EXPECT_EQ(stateCountBound(builtInModesInBins(), EnergyGrid::topBin), 1196418U);
  std::mt19937 random(53);
  int checked = 0;
  for (int trial = 0; trial < 200; ++trial) {
    std::uniform_int_distribution<int> modeCountDist(1, 6), binCountDist(1, 400), sizeDist(3, 60), gDist(1, 2);
    std::vector<VibrationalMode> modes(static_cast<std::size_t>(modeCountDist(random)));
    for (VibrationalMode& m : modes) {
      m = {static_cast<std::int16_t>(sizeDist(random)), static_cast<std::int16_t>(gDist(random))};
    }
    const auto binCount = static_cast<std::size_t>(binCountDist(random));
    const Counted c = count(modes, binCount);
    // The bound takes the index of the top bin, one less than the number of bins. It is compared
    // with the last sum, which is the largest, because sums only grow along the grid when
    // degeneracies are positive.
    const std::uint64_t bound = stateCountBound(modes, static_cast<std::int32_t>(binCount) - 1);
    if (c.sums.back() >= 0x1p60) continue;  // past what the bound's integers hold
    SCOPED_TRACE(trial);
    ASSERT_LE(c.sums.back(), static_cast<double>(bound));
    ++checked;
  }
  EXPECT_GT(checked, 100);
  // All ones is the answer for a table that cannot be bounded. It is the largest 64-bit value, so
  // a caller's plain test against 2^32 refuses such a table without a special case.
  constexpr std::uint64_t unbounded = ~std::uint64_t{0};
  EXPECT_EQ(stateCountBound(std::vector<VibrationalMode>{{0, 1}}, 100), unbounded);
  EXPECT_EQ(stateCountBound(std::vector<VibrationalMode>{{5, -1}}, 100), unbounded);
  EXPECT_EQ(stateCountBound(std::vector<VibrationalMode>{{1, 3}}, 100), unbounded) << "3^101 saturates";
  // One mode lies above top bin 100 and the other is negative; neither adds a state, which leaves
  // the ground state alone and a bound of 1.
  EXPECT_EQ(stateCountBound(std::vector<VibrationalMode>{{101, 1}, {-4, 2}}, 100), 1U) << "modes the count skips";
}

// The outcome has to be read before the bins: they are the true counts only when it says exact.
struct NarrowCounted {
  NarrowCountOutcome outcome;
  std::vector<std::uint16_t> bins;
  std::vector<ProgressRecord> records;
};

NarrowCounted countNarrow(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  NarrowCounted c{{}, std::vector<std::uint16_t>(binCount, 0), {}};
  auto keep = [&c](std::int32_t j, double value) { c.records.push_back({j, value}); };
  c.outcome = countNarrowStates(modes, c.bins, recordSinkFor(keep));
  return c;
}

// Exact exactly when no count reaches 65535; the records handed on are the
// general count's, up to the first that would carry 65535 or more, and an
// exact count has the general count's every bin.
void expectNarrowCountAgreesWithTheGeneralOne(const std::vector<VibrationalMode>& modes, std::size_t binCount) {
  const Counted general = count(modes, binCount);
  const NarrowCounted narrow = countNarrow(modes, binCount);
  // The limit is strict because 65535 is also the value at which a 16-bit bin saturates, so a true
  // count of 65535 cannot be told from a larger one.
  const bool fits = *std::max_element(general.bins.begin(), general.bins.end()) < 65535.0;
  EXPECT_EQ(narrow.outcome.exact, fits);
  // Counts the records before the first one of 65535 or more. Later records are not expected even
  // if they carry small values, because the count stops handing them on at that point.
  std::size_t due = 0;
  while (due < general.records.size() && general.records[due].count < 65535.0) ++due;
  ASSERT_EQ(narrow.records.size(), due);
  EXPECT_EQ(narrow.outcome.recordsWritten, static_cast<std::int32_t>(due));
  for (std::size_t k = 0; k < due; ++k) {
    EXPECT_EQ(narrow.records[k].binIndex, general.records[k].binIndex) << k;
    EXPECT_EQ(narrow.records[k].count, general.records[k].count) << k;
  }
  // After saturation the bins hold no promised values, so only the flag and the records are
  // compared.
  if (!narrow.outcome.exact) return;
  for (std::size_t j = 0; j < binCount; ++j) ASSERT_EQ(static_cast<double>(narrow.bins[j]), general.bins[j]) << j;
}

TEST(NarrowCount, BuiltInTableIsExactWithTheGeneralCountsAndRecords) {
  const NarrowCounted narrow = countNarrow(builtInModesInBins(), EnergyGrid::binCount);
  EXPECT_TRUE(narrow.outcome.exact);
  EXPECT_EQ(narrow.outcome.recordsWritten, 128);
  expectNarrowCountAgreesWithTheGeneralOne(builtInModesInBins(), EnergyGrid::binCount);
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
      // Degeneracy 0 appears in every fourth trial only, for about half of its modes; the other
      // trials use 1 throughout. A mode of degeneracy 0 adds no states.
      m = {static_cast<std::int16_t>(sizeDist(random)),
           static_cast<std::int16_t>(gDist(random) == 0 && trial % 4 == 0 ? 0 : 1)};
    }
    const auto binCount = static_cast<std::size_t>(binCountDist(random));
    if (stateCountBound(modes, static_cast<std::int32_t>(binCount) - 1) >= (std::uint64_t{1} << 32)) continue;
    SCOPED_TRACE(trial);
    expectNarrowCountAgreesWithTheGeneralOne(modes, binCount);
    (countNarrow(modes, binCount).outcome.exact ? exact : saturated) += 1;
  }
  // Both outcomes must occur often enough, otherwise one half of the comparison would go untried.
  EXPECT_GT(exact, 30);
  EXPECT_GT(saturated, 10);
}

TEST(NarrowCount, OtherDegeneraciesAreNotCounted) {
  // The first mode alone could be counted and has 10 stops, yet no record may appear: the
  // degeneracy of 2 has to be noticed before any pass hands something on.
  const NarrowCounted narrow = countNarrow({{55, 1}, {204, 2}}, EnergyGrid::binCount);
  EXPECT_FALSE(narrow.outcome.exact);
  EXPECT_EQ(narrow.outcome.recordsWritten, 0);
  EXPECT_TRUE(narrow.records.empty());
}

// Every way of the saturating pass gives the one-by-one pass's every value
// and stop, and ends where it does, near the top of 16 bits (where a stop
// that finds 65535 ends the pass) and far below it, whatever the alignment
// of the bins, the length of the pass, the bin size and the stop interval.
TEST(SaturatingPass, VectorsGiveTheOneByOneValuesAndStops) {
  using Stops = std::vector<std::pair<std::int32_t, double>>;
  // With no capture this lambda can serve as a plain function pointer; the list to fill travels
  // through the context argument instead.
  const auto handOn = [](void* context, std::int32_t bin, double value) {
    static_cast<Stops*>(context)->emplace_back(bin, value);
  };
  std::mt19937 random(16);
  std::vector<VectorWidth> widths = {VectorWidth::baseline};
  // The wide pass is tried only where the processor has the instructions for it, since running it
  // elsewhere would stop the test program.
  if (processorVectorWidth() == VectorWidth::wide) widths.push_back(VectorWidth::wide);
  int endedEarly = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    // Lengths start at -1, which puts the top just below the bin size and gives a pass with
    // nothing to add; with bin size 0 the array is even empty. Values up to 40000 overflow 16 bits
    // after one addition, such as 40000 + 30000. Values up to 300 stay below the limit: the
    // longest chain, at bin size 1, adds 152 of them, at most 45600.
    std::uniform_int_distribution<int> sizeDist(0, 40), lengthDist(-1, 150), intervalDist(1, 70), offsetDist(0, 15),
        valueDist(0, trial % 2 == 0 ? 40000 : 300);
    const int binSize = sizeDist(random);
    const int top = binSize + lengthDist(random);
    const int interval = intervalDist(random);
    // Where the bins start against the widest vector's alignment.
    const auto offset = static_cast<std::size_t>(offsetDist(random));
    const std::size_t size = static_cast<std::size_t>(top) + 1;
    std::vector<std::uint16_t> start(size);
    for (std::uint16_t& v : start) v = static_cast<std::uint16_t>(valueDist(random));

    // The one-by-one pass works on its own copy of the start values, so every width below begins
    // from the same untouched numbers.
    std::vector<std::uint16_t> expected = start;
    Stops expectedStops;
    const detail::PassEnd expectedEnd =
        detail::saturatingPassOneByOne(expected.data(), binSize, top, {{handOn, &expectedStops}, interval});
    ASSERT_EQ(expectedEnd.handedOn, static_cast<std::int32_t>(expectedStops.size()));
    endedEarly += expectedEnd.reachedTop ? 0 : 1;
    for (const VectorWidth width : widths) {
      SCOPED_TRACE(testing::Message() << "trial " << trial << (width == VectorWidth::wide ? " wide" : " narrow"));
      std::vector<std::uint16_t> storage(size + 32);
      const auto misalignment = reinterpret_cast<std::uintptr_t>(storage.data()) % 32 / sizeof(std::uint16_t);
      // Moves to a 32-byte boundary first, then by the offset drawn. Storage starting 6 bytes past
      // a boundary has a misalignment of 3 elements and moves on by 13. At most 15 elements go to
      // the boundary and 15 to the offset, which the 32 spare ones hold.
      std::uint16_t* const actual = storage.data() + (16 - misalignment) % 16 + offset;
      std::copy(start.begin(), start.end(), actual);
      Stops actualStops;
      const detail::PassEnd actualEnd =
          detail::saturatingPassFor(width)(actual, binSize, top, {{handOn, &actualStops}, interval});
      EXPECT_EQ(actualEnd.reachedTop, expectedEnd.reachedTop);
      EXPECT_EQ(actualEnd.handedOn, expectedEnd.handedOn);
      EXPECT_EQ(actualStops, expectedStops);
      // The whole array is compared, including the bins below the bin size, which a pass must
      // leave alone, and those past the stop where a pass ended early.
      ASSERT_EQ(std::vector<std::uint16_t>(actual, actual + size), expected);
    }
  }
  EXPECT_GT(endedEarly, 100) << "too few passes ended by a saturated stop";
}

}  // namespace
}  // namespace vibcnt
