#include "library/models/linear_rotor.h"

#include <optional>
#include <string>

#include "library/models/model_checks.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

void checkValues(const LinearRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

}  // namespace vibcnt::detail
