#include "output/progress_record.h"

#include <cmath>
#include <cstring>

#include "fields/decimal_digits.h"
#include "fields/field_layout.h"
#include "fields/field_renderers.h"
#include "platform/console_unit.h"

namespace vibcnt::program {
namespace {

// Fixed-form text stands in the first 19 columns, 5 blanks after it.
constexpr int fixedColumns = 19;
constexpr int fixedDigits = 15;
constexpr int exponentDigits = 16;
constexpr int exponentPartDigits = 3;

// Lays the parts of a fixed-form count out: right-justified in the first 19
// columns, 5 blanks after.
void layOutFixedCount(const detail::FieldParts& parts, char* field) {
  detail::layOutField(parts, fixedColumns, field);
  std::memset(field + fixedColumns, ' ', countFieldWidth - fixedColumns);
}

// The count's field through the general digit generator, for any value the
// whole-number path does not take: out of line, so that its buffers stay
// off the fast path's frame.
[[gnu::noinline]] void renderCountFieldFromDigits(double count, char* field) {
  const DecimalDigits fixed = roundToSignificantDigits(count, fixedDigits);
  // The form is chosen on the rounded value: 0.1 <= r < 10^15.
  if (fixed.pointPosition >= 0 && fixed.pointPosition <= fixedDigits) {
    const int integerLength = fixed.pointPosition;
    layOutFixedCount({fixed.negative, fixed.digits, integerLength, fixed.digits + integerLength,
                      fixedDigits - integerLength, nullptr, 0},
                     field);
    return;
  }
  const DecimalDigits scientific = roundToSignificantDigits(count, exponentDigits);
  char exponent[8];
  const int exponentLength = writeExponentPart(scientific.pointPosition - 1, exponentPartDigits, exponent);
  detail::layOutField(
      {scientific.negative, scientific.digits, 1, scientific.digits + 1, exponentDigits - 1, exponent, exponentLength},
      countFieldWidth, field);
}

}  // namespace

void renderCountField(double count, char* field) {
  if (!std::isfinite(count)) {
    fillWithAsterisks(field, countFieldWidth);
    return;
  }
  // Zero, of either sign, takes the exponent form without a sign.
  if (count == 0.0) {
    constexpr char zeros[exponentDigits] = {'0', '0', '0', '0', '0', '0', '0', '0',
                                            '0', '0', '0', '0', '0', '0', '0', '0'};
    char exponent[8];
    const int exponentLength = writeExponentPart(0, exponentPartDigits, exponent);
    detail::layOutField({false, zeros, 1, zeros + 1, exponentDigits - 1, exponent, exponentLength}, countFieldWidth,
                        field);
    return;
  }
  // The program's own counts are whole numbers: their digits are exact, a 5
  // after them for a half, and zeros to 15 significant digits.
  HalfStep exact{};
  int wholeDigits = 0;
  if (count > 0 && asHalfStep(count, exact) &&
      (wholeDigits = decimalDigitCount(exact.whole)) + (exact.half ? 1 : 0) <= fixedDigits) {
    char integerDigits[fixedDigits];
    writeDigits(exact.whole, wholeDigits, integerDigits);
    char fraction[fixedDigits];
    std::memset(fraction, '0', fixedDigits);
    if (exact.half) fraction[0] = '5';
    layOutFixedCount({false, integerDigits, wholeDigits, fraction, fixedDigits - wholeDigits, nullptr, 0}, field);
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
  char record[progressRecordLength];
  renderProgressRecord({binIndex, count}, record);
  writeConsoleRecord(record, sizeof record);
}

}  // namespace vibcnt::program
