#include "library/models/symmetric_top.h"

#include <optional>
#include <string>

#include "library/models/ladder_placing.h"
#include "library/models/model_checks.h"
#include "library/models/one_copy_levels.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

void checkValues(const SymmetricTop& top, std::optional<std::size_t> index) {
  if (top.inertiaA.has_value() != top.inertiaB.has_value()) {
    throw Error(index, "a top given by its moments of inertia takes both, IA and IB");
  }
  checkConstant(top.a, top.inertiaA, "A", "IA", index);
  checkConstant(top.b, top.inertiaB, "B", "IB", index);
  checkSymmetryNumber(top.sigma, index);
}

CellLadder ladderOf(const SymmetricTop& top, LadderPlacing& placing, std::size_t index) {
  return placing.rotorLadder(index, top);
}

void listLevels(const SymmetricTop& top, Decimal::Units highest, OneCopyLevels& levels) {
  levels.addRotor(top, highest);
}

}  // namespace vibcnt::detail
