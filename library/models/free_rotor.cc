#include "library/models/free_rotor.h"

#include <optional>
#include <string>

#include "library/models/ladder_placing.h"
#include "library/models/model_checks.h"
#include "library/models/one_copy_levels.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

void checkValues(const Rotor& rotor, std::optional<std::size_t> index) {
  checkConstant(rotor.b, rotor.inertia, "B", "I", index);
  checkSymmetryNumber(rotor.sigma, index);
}

CellLadder ladderOf(const Rotor& rotor, LadderPlacing& placing, std::size_t index) {
  return rotor.classical ? LadderPlacing::densityOnly() : placing.rotorLadder(index, rotor);
}

void listLevels(const Rotor& rotor, Decimal::Units highest, OneCopyLevels& levels) { levels.addRotor(rotor, highest); }

}  // namespace vibcnt::detail
