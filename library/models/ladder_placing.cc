#include "library/models/ladder_placing.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "library/models/rotor_levels.h"
#include "vibcnt/errors.h"

namespace vibcnt::detail {

using Units = Decimal::Units;

namespace {

void sortLevels(CellLadder& ladder) {
  std::vector<std::size_t> order(ladder.levels.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t x, std::size_t y) { return ladder.levels[x] < ladder.levels[y]; });
  CellLevels levels;
  auto weights = std::make_shared<LevelWeights>();
  levels.reserve(order.size());
  weights->reserve(order.size());
  for (const std::size_t k : order) {
    levels.push_back(ladder.levels[k]);
    weights->push_back((*ladder.weights)[k]);
  }
  ladder.levels = std::move(levels);
  ladder.weights = std::move(weights);
}

}  // namespace

Units cellOf(Units units, Units cell, Rounding rounding) {
  assert(units >= 0 && cell > 0);
  const Units below = units / cell;
  const Units left = units % cell;
  switch (rounding) {
    case Rounding::down: return below;
    case Rounding::up: return left == 0 ? below : below + 1;
    case Rounding::nearest: return left >= cell - left ? below + 1 : below;
  }
  return below;
}

Units LadderPlacing::place(Units units) {
  if (units % cell_.units() != 0) molecule_.offCells = true;
  return cellOf(units, cell_.units(), rounding_);
}

Units LadderPlacing::placeWithin(Units units, Units bound) {
  if (bound == 0) return place(units);
  molecule_.offCells = true;
  switch (rounding_) {
    case Rounding::nearest: return cellOf(units, cell_.units(), Rounding::nearest);
    case Rounding::down: return cellOf(std::max<Units>(units - bound, 0), cell_.units(), Rounding::down);
    case Rounding::up: return cellOf(units + bound, cell_.units(), Rounding::up);
  }
  return 0;
}

bool LadderPlacing::refuseEndlessAtZero(std::size_t index, const std::string& what) {
  if (unboundedIsError_) {
    throw Error(index, what + " rounds to cell 0 on cells of " + toString(cell_) + " cm-1 (rounding " +
                           roundingName(rounding_) + "): its states would have no end");
  }
  if (!molecule_.unbounded) molecule_.unboundedBy = index;
  molecule_.unbounded = true;
  return false;
}

CellLadder LadderPlacing::rotorLadder(std::size_t index, const Oscillator& rotor) {
  const std::optional<Units> highest = productPlus(cell_.units(), Units{topCell_} + 1);
  const Units reach = highest ? *highest : std::numeric_limits<Units>::max();
  // A placing without a cache of its caller's keeps one of its own.
  std::optional<RotorLevelCache> own;
  RotorLevelCache* cache = cache_ != nullptr ? cache_ : &own.emplace();
  const RotorLevels* levelsFound = nullptr;
  try {
    levelsFound = &cache->levelsOf(index, rotor, reach);
  } catch (const Error& refusal) {
    throw Error(index, refusal.reason());
  }
  const auto& levels = levelsFound->levels;
  const LevelBound& bound = levelsFound->bound;
  CellLadder ladder;
  ladder.levels.reserve(levels.size());
  // Levels in order of energy fall on cells in order, so that those above
  // the top are the last: a ladder of the first ones shares the rotor's
  // states. One that leaves out a level below one it keeps has its own.
  bool keptFromLowest = true;
  bool leftOut = false;
  for (const RotorLevel& level : levels) {
    const Units at = placeWithin(level.energy, bound.of(level.energy));
    if (at > topCell_) {
      leftOut = true;
      continue;
    }
    keptFromLowest = keptFromLowest && !leftOut;
    ladder.levels.push_back(static_cast<std::int64_t>(at));
  }
  if (keptFromLowest) {
    ladder.weights = cache->statesOf(index);
  } else {
    auto weights = std::make_shared<LevelWeights>();
    for (const RotorLevel& level : levels) {
      if (placeWithin(level.energy, bound.of(level.energy)) <= topCell_) weights->push_back(level.states);
    }
    ladder.weights = std::move(weights);
  }
  // Rounded from the ends of their bounds, neighbours may change places.
  if (bound.kind != LevelBound::exact && !std::is_sorted(ladder.levels.begin(), ladder.levels.end())) {
    sortLevels(ladder);
  }
  ladder.addsNothing = ladder.levels.empty();
  return ladder;
}

CellLadder LadderPlacing::densityOnly() {
  CellLadder ladder;
  ladder.addsNothing = true;
  return ladder;
}

}  // namespace vibcnt::detail
