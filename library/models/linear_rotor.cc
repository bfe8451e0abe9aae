#include "library/models/linear_rotor.h"

#include <optional>
#include <string>

#include "library/models/ladder_placing.h"
#include "library/models/model_checks.h"
#include "library/models/one_copy_levels.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

void checkValues(const LinearRotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

CellLadder ladderOf(const LinearRotor& rotor, LadderPlacing& placing, std::size_t index) {
  return rotor.classical ? LadderPlacing::densityOnly() : placing.rotorLadder(index, rotor);
}

void listLevels(const LinearRotor& rotor, Decimal::Units highest, OneCopyLevels& levels) {
  levels.addRotor(rotor, highest);
}

}  // namespace vibcnt::detail
