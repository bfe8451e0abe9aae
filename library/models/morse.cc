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

std::optional<Units> lastLevelOf(const Morse& morse) {
  const Units we = morse.we.units();
  const Units wexe = morse.wexe.units();
  if (wexe <= 0) return std::nullopt;
  return (we - wexe) / (2 * wexe);
}

CellLadder ladderOf(const Morse& oscillator, LadderPlacing& placing, std::size_t index) {
  const Units we = oscillator.we.units();
  const Units wexe = oscillator.wexe.units();
  CellLadder ladder;
  ladder.copies = copiesOf(oscillator.degeneracy);
  const std::optional<Units> lastV = lastLevelOf(oscillator);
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
  const std::optional<Units> last = lastLevelOf(morse);
  for (Units v = 1; !last || v <= *last; ++v) {
    const std::optional<Units> rise = productPlus(we, v);
    const std::optional<Units> fall = productPlus(wexe, v * (v + 1));
    if (!rise || !fall || *rise - *fall > highest) break;
    levels.add(*rise - *fall, 1);
  }
}

LevelSums partitionSums(const Morse& morse, double kT, const std::function<bool()>& cancelled) {
  const double we = toDouble(morse.we);
  const double wexe = toDouble(morse.wexe);
  // The ladder's levels as the count takes them, to its last below the top
  // of the curve.
  const std::optional<Units> last = lastLevelOf(morse);
  const LevelSums one = sumLevels(kT, cancelled, [&](std::int64_t v, double& e) {
    if (last && Units{v} > *last) return false;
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
  // A ladder without end (wexe <= 0) is summed until it converges.
  const std::optional<Units> last = lastLevelOf(morse);
  if (!last) return 2 * reach;
  const double levels = static_cast<double>(*last) + 1;
  return 2 * (reach <= levels / 2 ? reach : levels);
}

std::optional<double> levelsWork(const Morse& /*morse*/, Units /*reach*/, std::size_t /*index*/) {
  return std::nullopt;
}

bool isClassicalKind(const Morse& /*morse*/) { return false; }

bool isQuantumRotor(const Morse& /*morse*/) { return false; }

RotorLevels rotorLevelsOf(const Morse& /*morse*/, Units /*highest*/) { return {}; }

double levelEstimate(const Morse& /*morse*/, Units /*highest*/) { return 0.0; }

ClassicalDensity classicalDensity(const Morse& /*morse*/, Decimal /*cell*/) { return {}; }

}  // namespace vibcnt::detail
