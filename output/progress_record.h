#pragma once

#include <cstddef>
#include <cstdint>

namespace vibcnt::program {

// One report of the count's progress: a bin index and the count at that bin.
struct ProgressRecord {
  std::int32_t binIndex;
  double count;
};

// The record's layout: the bin index in 12 columns, the count in 24, CR LF.
inline constexpr int binIndexWidth = 12;
inline constexpr int countFieldWidth = 24;
inline constexpr std::size_t progressRecordLength = binIndexWidth + countFieldWidth + 2;
static_assert(progressRecordLength == 38, "a progress record is 36 characters and CR LF");

// The 24-column number field of a progress record: 15 significant digits in
// fixed form when the value rounded to 15 digits lies in [0.1, 10^15),
// otherwise 16 significant digits in exponent form with a 3-digit exponent.
// Fixed-form text is right-justified in the first 19 columns and followed by
// 5 blanks; exponent-form text is right-justified in all 24. Rounding works on
// the exact binary value; exact ties go away from zero. Infinities and NaNs,
// which no count reaches, fill the field with asterisks.
//   0     -> "  0.000000000000000E+000"   (either sign of zero)
//   1     -> "   1.00000000000000     "   1094 -> "   1094.00000000000     "
//   0.5   -> "  0.500000000000000     "   0.05 -> "  5.000000000000000E-002"
//   1e15  -> "  1.000000000000000E+015"   -2   -> "  -2.00000000000000     "
void renderCountField(double count, char* field);

// The whole record: the bin index right-justified in 12 columns, the number
// field, CR LF.
//   (500, 0.0)  -> "         500  0.000000000000000E+000\r\n"
//   (3000, 1.0) -> "        3000   1.00000000000000     \r\n"
void renderProgressRecord(const ProgressRecord& record, char* out);

// Renders the record and hands its 38 bytes to the console channel in one
// write, returning once they are delivered; a failed write ends the run.
// Records are written by one thread at a time.
void writeProgressRecord(std::int32_t binIndex, double count);

}  // namespace vibcnt::program
