#pragma once

#include <optional>
#include <string_view>

#include "output/progress_record.h"

namespace vibcnt::program {

// A progress record as renderProgressRecord writes it, read back into its
// bin index and count: the 36 characters, with or without their CR LF.
// Anything else, a record of another length or a field that is not a
// number, gives nullopt. For every record the program writes,
// readProgressRecord(rendered) gives the record that was rendered.
//   "         500  0.000000000000000E+000\r\n" -> {500, 0.0}
//   "        5000   1094.00000000000     "     -> {5000, 1094.0}
std::optional<ProgressRecord> readProgressRecord(std::string_view record);

}  // namespace vibcnt::program
