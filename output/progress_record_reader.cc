/*
 * Reads one progress record back into its bin index and count by cutting it at the writer's own
 * column widths.
 */
#include "output/progress_record_reader.h"

#include "output/field_reader.h"

namespace vibcnt::program {

std::optional<ProgressRecord> readProgressRecord(std::string_view record) {
  // The line end is optional: 38 characters with CR LF and 36 without both reach the length test
  // as 36.
  if (record.ends_with("\r\n")) record.remove_suffix(2);
  if (record.size() != binIndexWidth + countFieldWidth) return std::nullopt;
  const std::optional<double> binIndex = detail::readNumberField(record.substr(0, binIndexWidth));
  const std::optional<double> count = detail::readNumberField(record.substr(binIndexWidth));
  // The bin index is a whole number in its 12 columns.
  if (!binIndex || !count || *binIndex != static_cast<double>(static_cast<std::int32_t>(*binIndex))) {
    return std::nullopt;
  }
  return ProgressRecord{static_cast<std::int32_t>(*binIndex), *count};
}

}  // namespace vibcnt::program
