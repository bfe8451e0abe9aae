#include "vibcnt/count.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace vibcnt {

std::string toString(Count count) {
  // Most counts fit 64 bits, whose digits the standard library writes.
  if (const auto narrow = static_cast<std::uint64_t>(count); narrow == count) {
    char digits[20];
    const auto written = std::to_chars(digits, digits + sizeof digits, narrow);
    return {digits, written.ptr};
  }
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(count % 10)));
    count /= 10;
  } while (count != 0);
  return digits;
}

}  // namespace vibcnt
