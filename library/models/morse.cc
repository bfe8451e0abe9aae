#include "library/models/morse.h"

#include <optional>
#include <string>

#include "library/models/model_checks.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

using Units = Decimal::Units;

void checkValues(const Morse& oscillator, std::optional<std::size_t> index) {
  const Units we = oscillator.we.units();
  if (we <= 0) throw Error(index, "the we " + toString(oscillator.we) + " is not > 0");
  checkDegeneracy(oscillator.degeneracy, index);
  Units thrice = 0;
  if (oscillator.wexe.units() > 0 && (__builtin_mul_overflow(oscillator.wexe.units(), 3, &thrice) || thrice > we)) {
    throw Error(index, "the wexe " + toString(oscillator.wexe) + " is above we / 3: the ladder has no level above 0");
  }
}

}  // namespace vibcnt::detail
