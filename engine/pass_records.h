#pragma once

#include <concepts>
#include <cstdint>

// Which bins of a count's pass get a progress record, and where the records
// go: one rule and one callback for every count.
namespace vibcnt {

// Where a count's progress records go: called as write(context, j, count).
struct RecordSink {
  void (*write)(void* context, std::int32_t binIndex, double count);
  void* context;
};

// A sink that hands each record to a callable as writeRecord(j, count); the
// callable must outlive the count.
template <class WriteRecord>
requires std::invocable<WriteRecord&, std::int32_t, double> RecordSink recordSinkFor(WriteRecord& writeRecord) {
  return {[](void* context, std::int32_t binIndex, double count) {
            (*static_cast<WriteRecord*>(context))(binIndex, count);
          },
          &writeRecord};
}

// A pass gets a record at every bin that is a multiple of `interval`
// (EnergyGrid::progressInterval), once the bin is final for the pass and
// before the bin after it is touched. The first such bin at or above `bin`:
//   (55, 500) -> 500   (500, 500) -> 500   (533, 500) -> 1000   (0, 500) -> 0
constexpr std::int32_t firstRecordBin(std::int32_t bin, std::int32_t interval) {
  return (bin + interval - 1) / interval * interval;
}

// The number of records a pass of bin size f writes on bins 0 to topBin,
// none for a bin size above the top or below 0.
//   f 55, top 5000, interval 500 -> 10; f 533 -> 9; f 5000 -> 1; f 0 -> 11
constexpr std::int32_t progressRecordsOfPass(std::int32_t binSize, std::int32_t topBin, std::int32_t interval) {
  if (binSize < 0 || binSize > topBin) return 0;
  return topBin / interval - firstRecordBin(binSize, interval) / interval + 1;
}

// One mode's pass over bins binSize to top, as segments that each end at a
// record bin: update(from, to) for bins [from, to), then record(j) for each
// record bin j as soon as the segment that ends with it is done. No bin
// needs a remainder test.
template <class UpdateSegment, class Record>
void walkPass(std::int32_t binSize, std::int32_t top, std::int32_t interval, UpdateSegment update, Record record) {
  for (std::int32_t j = binSize; j <= top;) {
    const std::int32_t recordBin = firstRecordBin(j, interval);
    const bool recordDue = recordBin <= top;
    const std::int32_t last = recordDue ? recordBin : top;
    update(j, last + 1);
    if (recordDue) record(recordBin);
    j = last + 1;
  }
}

}  // namespace vibcnt
