#include "library/models/harmonic.h"

#include <optional>
#include <string>

#include "library/models/model_checks.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

void checkValues(const Harmonic& oscillator, std::optional<std::size_t> index) {
  if (oscillator.wavenumber.units() <= 0) {
    throw Error(index, "the wavenumber " + toString(oscillator.wavenumber) + " is not > 0");
  }
  checkDegeneracy(oscillator.degeneracy, index);
}

}  // namespace vibcnt::detail
