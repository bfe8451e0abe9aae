// The decimal reader on any bytes: no undefined behaviour, and every number
// it takes writes back as a text it reads to the same number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vibcnt/decimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vibcnt;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedDecimal parsed = parseDecimal(text);
  const std::string quoted = quotedText(text);
  for (const char c : quoted) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();  // a byte a terminal obeys
  }
  if (parsed.status != DecimalStatus::ok) {
    if (refusalOf(parsed.status, text, "number").empty()) std::abort();
    return 0;
  }
  const std::string written = toString(parsed.value);
  const ParsedDecimal again = parseDecimal(written);
  if (again.status != DecimalStatus::ok || again.value != parsed.value) std::abort();
  static_cast<void>(toDouble(parsed.value));
  return 0;
}
