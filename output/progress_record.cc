#include "output/progress_record.h"

#include <cmath>
#include <cstring>

#include "fields/decimal_digits.h"
#include "fields/field_renderers.h"
#include "platform/console_unit.h"

namespace vibcnt {
namespace {

// Fixed-form text stands in the first 19 columns, 5 blanks after it.
constexpr int fixedColumns = 19;
constexpr int fixedDigits = 15;
constexpr int exponentDigits = 16;
constexpr int exponentPartDigits = 3;

// The count's field through the general digit generator, for any value the
// whole-number layout does not take: out of line, so that its buffers stay
// off the fast path's frame.
[[gnu::noinline]] void renderCountFieldFromDigits(double count, char* field) {
  char text[countFieldWidth];
  int length = 0;
  const DecimalDigits fixed = roundToSignificantDigits(count, fixedDigits);
  if (fixed.negative) text[length++] = '-';
  // The form is chosen on the rounded value: 0.1 <= r < 10^15.
  if (fixed.pointPosition >= 0 && fixed.pointPosition <= fixedDigits) {
    const int integerDigits = fixed.pointPosition;
    if (integerDigits == 0) text[length++] = '0';
    std::memcpy(text + length, fixed.digits, static_cast<std::size_t>(integerDigits));
    length += integerDigits;
    text[length++] = '.';
    std::memcpy(text + length, fixed.digits + integerDigits, static_cast<std::size_t>(fixedDigits - integerDigits));
    length += fixedDigits - integerDigits;
    rightJustify(text, length, fixedColumns, field);
    std::memset(field + fixedColumns, ' ', countFieldWidth - fixedColumns);
    return;
  }
  const DecimalDigits scientific = roundToSignificantDigits(count, exponentDigits);
  text[length++] = scientific.digits[0];
  text[length++] = '.';
  std::memcpy(text + length, scientific.digits + 1, exponentDigits - 1);
  length += exponentDigits - 1;
  length += writeExponentPart(scientific.pointPosition - 1, exponentPartDigits, text + length);
  rightJustify(text, length, countFieldWidth, field);
}

}  // namespace

void renderCountField(double count, char* field) {
  if (count == 0.0) {
    std::memcpy(field, "  0.000000000000000E+000", countFieldWidth);
    return;
  }
  if (!std::isfinite(count)) {
    fillWithAsterisks(field, countFieldWidth);
    return;
  }
  // The program's own counts are whole numbers: their digits are exact, and
  // a positive one of at most 15 digits has its point at a known column.
  HalfStep exact{};
  int wholeDigits = 0;
  if (count > 0 && asHalfStep(count, exact) &&
      (wholeDigits = decimalDigitCount(exact.whole)) + (exact.half ? 1 : 0) <= fixedDigits) {
    if (exact.whole == 0) {
      std::memcpy(field, "  0.500000000000000     ", countFieldWidth);
      return;
    }
    // 3 blanks, the digits, the point and zeros to 15 digits in all, 5 blanks.
    std::memcpy(field, "   0000000000000000     ", countFieldWidth);
    writeDigits(exact.whole, wholeDigits, field + 3);
    field[3 + wholeDigits] = '.';
    if (exact.half) field[4 + wholeDigits] = '5';
    return;
  }
  renderCountFieldFromDigits(count, field);
}

void renderProgressRecord(const ProgressRecord& record, char* out) {
  // A bin index of the count is 0 or more and always fits: its digits go
  // straight to the field's right edge.
  if (record.binIndex >= 0) {
    std::memcpy(out, "            ", binIndexWidth);
    if (record.binIndex == 0) {
      out[binIndexWidth - 1] = '0';
    } else {
      writeDigitsBefore(out + binIndexWidth, static_cast<std::uint64_t>(record.binIndex));
    }
  } else {
    renderInteger(record.binIndex, binIndexWidth, out);
  }
  renderCountField(record.count, out + binIndexWidth);
  out[progressRecordLength - 2] = '\r';
  out[progressRecordLength - 1] = '\n';
}

void writeProgressRecord(std::int32_t binIndex, double count) {
  // Not on this frame, so that the console write can be this function's last
  // call and return straight to its caller (see writeConsoleRecord).
  static char record[progressRecordLength];
  renderProgressRecord({binIndex, count}, record);
  writeConsoleRecord(record, sizeof record);
}

}  // namespace vibcnt
