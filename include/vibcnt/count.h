#pragma once

#include <string>

#include "vibcnt/api.h"

// The whole numbers a count is made of.
namespace vibcnt {

// A whole number of states, exact.
__extension__ typedef unsigned __int128 Count;

// All the decimal digits of a count.  0 -> "0"   2^64 -> "18446744073709551616"
VIBCNT_API std::string toString(Count count);

}  // namespace vibcnt
