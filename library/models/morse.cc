#include "library/models/morse.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

#include "library/models/ladder_placing.h"
#include "library/models/level_sums.h"
#include "library/models/model_checks.h"
#include "library/models/one_copy_levels.h"
#include "library/models/rotor_levels.h"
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

CellLadder ladderOf(const Morse& oscillator, LadderPlacing& placing, std::size_t index) {
  const Units we = oscillator.we.units();
  const Units wexe = oscillator.wexe.units();
  CellLadder ladder;
  ladder.copies = copiesOf(oscillator.degeneracy);
  // With wexe > 0 the levels rise while v < we / (2 wexe): the last is
  // v = floor((we - wexe) / (2 wexe)), which is at least 1 while wexe <= we / 3.
  std::optional<Units> lastV;
  if (wexe > 0) lastV = (we - wexe) / (2 * wexe);
  for (Units v = 1; !lastV || v <= *lastV; ++v) {
    // E(v) = we v - wexe v (v + 1), every product checked.
    Units rise = 0;
    Units fall = 0;
    Units level = 0;
    if (__builtin_mul_overflow(we, v, &rise) || __builtin_mul_overflow(v, v + 1, &fall) ||
        __builtin_mul_overflow(fall, wexe, &fall) || __builtin_sub_overflow(rise, fall, &level)) {
      throw Error(index, "the level v = " + toString(static_cast<Count>(v)) +
                             " of this Morse oscillator is past the numbers held exactly");
    }
    const Units at = placing.place(level);
    if (at > placing.topCell()) break;
    if (at == 0 && !lastV &&
        !placing.refuseEndlessAtZero(
            index, "the level " + toString(Decimal::fromUnits(level)) + " of a Morse ladder without end")) {
      ladder.addsNothing = true;
      return ladder;
    }
    ladder.levels.push_back(static_cast<std::int64_t>(at));
  }
  ladder.addsNothing = ladder.levels.empty();
  return ladder;
}

void listLevels(const Morse& morse, Decimal::Units highest, OneCopyLevels& levels) {
  levels.copies = static_cast<Count>(morse.degeneracy.units() / Decimal::unitsPerOne);
  const Units we = morse.we.units();
  const Units wexe = morse.wexe.units();
  for (Units v = 1; wexe <= 0 || wexe * (2 * v + 1) <= we; ++v) {
    const std::optional<Units> rise = productPlus(we, v);
    const std::optional<Units> fall = productPlus(wexe, v * (v + 1));
    if (!rise || !fall || *rise - *fall > highest) break;
    levels.add(*rise - *fall, 1);
  }
}

LevelSums partitionSums(const Morse& morse, double kT, const std::function<bool()>& cancelled) {
  const double we = toDouble(morse.we);
  const double wexe = toDouble(morse.wexe);
  // With wexe > 0 the ladder ends below the top of the curve,
  // v <= (we - wexe) / (2 wexe); as the count takes it.
  const LevelSums one = sumLevels(kT, cancelled, [&](std::int64_t v, double& e) {
    if (morse.wexe.units() > 0 && (morse.wexe.units() * (2 * v + 1) > morse.we.units())) return false;
    const auto x = static_cast<double>(v);
    e = we * x - wexe * x * (x + 1);
    return true;
  });
  return copiesOfSums(one, toDouble(morse.degeneracy));
}

double sumTerms(const Morse& morse, double kT) {
  // A sum ends by e / kT = 50; the ladder's levels below half its last
  // one lie above v we / 2, so at most 100 kT / we of them are summed
  // before it ends, unless the whole ladder is shorter.
  const double we = toDouble(morse.we);
  const double reach = 120 * kT / we + 4;
  if (morse.wexe.units() == 0) return 2 * reach;
  const double last = std::floor((we - toDouble(morse.wexe)) / (2 * toDouble(morse.wexe))) + 1;
  return 2 * (reach <= last / 2 ? reach : last);
}

std::optional<double> levelsWork(const Morse& /*morse*/, Units /*reach*/, std::size_t /*index*/) {
  return std::nullopt;
}

}  // namespace vibcnt::detail
