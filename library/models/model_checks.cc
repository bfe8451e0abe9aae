#include "library/models/model_checks.h"

#include <limits>
#include <string>

#include "vibcnt/errors.h"

namespace vibcnt::detail {

void checkWholeFromOne(Decimal value, const char* what, std::int64_t most, std::optional<std::size_t> index) {
  if (!wholeNumberOf(value, 1, most)) {
    throw Error(index, std::string("the ") + what + " " + toString(value) + " is not a whole number from 1 to " +
                           std::to_string(most));
  }
}

void checkDegeneracy(Decimal degeneracy, std::optional<std::size_t> index) {
  checkWholeFromOne(degeneracy, "degeneracy", std::numeric_limits<std::int32_t>::max(), index);
}

void checkPositive(Decimal value, const char* what, std::optional<std::size_t> index) {
  if (value.units() <= 0) throw Error(index, std::string("the ") + what + " " + toString(value) + " is not > 0");
}

void checkSymmetryNumber(Decimal sigma, std::optional<std::size_t> index) {
  checkWholeFromOne(sigma, "symmetry number", std::numeric_limits<std::int32_t>::max(), index);
}

void checkConstant(Decimal constant, const std::optional<Decimal>& inertia, const char* name, const char* inertiaName,
                   std::optional<std::size_t> index) {
  if (!inertia) {
    checkPositive(constant, name, index);
    return;
  }
  if (constant.units() != 0) throw Error(index, std::string("give ") + name + " or " + inertiaName + ", not both");
  checkPositive(*inertia, inertiaName, index);
}

}  // namespace vibcnt::detail
