/*
 * Parses the text of a results table back into rows, and gives up on the first thing that does not
 * match. One helper cuts the text at each CR LF and moves a shared position on; another splits a
 * data record by the same layout table the writer uses.
 */
#include "output/results_reader.h"

#include <array>
#include <cstddef>

#include "output/field_reader.h"
#include "output/results_file.h"

namespace vibcnt::program {
namespace {

constexpr std::size_t numberFields = 4;

// The next record of `text` from `at`, without its CR LF; nullopt where no
// CR LF ends it.
std::optional<std::string_view> nextRecord(std::string_view text, std::size_t& at) {
  const std::size_t end = text.find("\r\n", at);
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view record = text.substr(at, end - at);
  // After the last complete record this equals the text's size, which ends the caller's loop.
  at = end + 2;
  return record;
}

std::optional<ResultsRow> readRow(std::string_view record) {
  // The field widths add up to this length, so every cut below stays inside the record.
  if (record.size() != resultsRowLength) return std::nullopt;
  std::array<double, numberFields> values{};
  std::size_t column = 0;
  std::size_t value = 0;
  for (const RowField& field : resultsRowFields) {
    const std::string_view text = record.substr(column, static_cast<std::size_t>(field.width));
    column += static_cast<std::size_t>(field.width);
    if (field.form == RowField::Form::literal) {
      if (text != field.text) return std::nullopt;
      continue;
    }
    const std::optional<double> number = detail::readNumberField(text);
    // The second test keeps a layout with more than four number fields from writing past the
    // array.
    if (!number || value == numberFields) return std::nullopt;
    values[value++] = *number;
  }
  if (value != numberFields) return std::nullopt;
  return ResultsRow{values[0], values[1], values[2], values[3]};
}

}  // namespace

std::optional<std::vector<ResultsRow>> readResultsTable(std::string_view text) {
  std::size_t at = 0;
  // A missing record is an empty optional, which equals no header, so a torn header fails here
  // too. Headers with no rows after them give an empty vector, not nullopt.
  if (nextRecord(text, at) != std::string_view(columnNamesRecord) ||
      nextRecord(text, at) != std::string_view(columnUnitsRecord)) {
    return std::nullopt;
  }
  std::vector<ResultsRow> rows;
  while (at < text.size()) {
    const std::optional<std::string_view> record = nextRecord(text, at);
    if (!record) return std::nullopt;
    const std::optional<ResultsRow> row = readRow(*record);
    if (!row) return std::nullopt;
    rows.push_back(*row);
  }
  return rows;
}

}  // namespace vibcnt::program
