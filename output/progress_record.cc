#include "output/progress_record.h"

#include <cmath>
#include <cstring>

#include "output/decimal_digits.h"
#include "output/field_renderers.h"
#include "platform/console_unit.h"

namespace {

constexpr int binIndexWidth = 12;
constexpr int countWidth = 24;
constexpr int fixedColumns = 19;
constexpr int fixedDigits = 15;
constexpr int exponentDigits = 16;

// Copies text right-justified into the first `columns` columns of field.
void rightJustify(const char* text, int length, int columns, char* field) {
  std::memset(field, ' ', static_cast<std::size_t>(columns - length));
  std::memcpy(field + columns - length, text, static_cast<std::size_t>(length));
}

}  // namespace

void renderCountField(double count, char* field) {
  char text[countWidth];
  int length = 0;
  if (count == 0.0) {
    rightJustify("0.000000000000000E+000", 22, countWidth, field);
    return;
  }
  if (!std::isfinite(count)) {
    std::memset(field, '*', countWidth);
    return;
  }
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
    std::memset(field + fixedColumns, ' ', countWidth - fixedColumns);
    return;
  }
  const DecimalDigits scientific = roundToSignificantDigits(count, exponentDigits);
  const int exponent = scientific.pointPosition - 1;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text[length++] = scientific.digits[0];
  text[length++] = '.';
  std::memcpy(text + length, scientific.digits + 1, exponentDigits - 1);
  length += exponentDigits - 1;
  text[length++] = 'E';
  text[length++] = exponent < 0 ? '-' : '+';
  text[length++] = static_cast<char>('0' + magnitude / 100);
  text[length++] = static_cast<char>('0' + magnitude / 10 % 10);
  text[length++] = static_cast<char>('0' + magnitude % 10);
  rightJustify(text, length, countWidth, field);
}

void renderProgressRecord(const ProgressRecord& record, char* out) {
  renderInteger(record.binIndex, binIndexWidth, out);
  renderCountField(record.count, out + binIndexWidth);
  out[progressRecordLength - 2] = '\r';
  out[progressRecordLength - 1] = '\n';
}

void writeProgressRecord(std::int32_t binIndex, double count) {
  char record[progressRecordLength];
  renderProgressRecord({binIndex, count}, record);
  writeConsoleRecord(record, sizeof record);
}
