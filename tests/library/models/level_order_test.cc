// A rotor's levels are sorted by energy, levels of one energy in the order
// they were made, as a stable sort leaves them; each case below against
// std::stable_sort itself.
#include "library/models/level_order.h"

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vibcnt/decimal.h"

namespace vibcnt::detail {
namespace {

struct Level {
  Decimal::Units energy;
  std::size_t made;
};

TEST(LevelOrder, IsTheStableSortByEnergy) {
  using Units = Decimal::Units;
  std::mt19937_64 random(5);
  const auto drawn = [&](std::size_t n, auto energy) {
    std::vector<Level> levels;
    for (std::size_t k = 0; k < n; ++k) levels.push_back({energy(), k});
    return levels;
  };
  const struct {
    std::string name;
    std::vector<Level> levels;
  } cases[] = {
      {"two, reversed", {{Units{7}, 0}, {Units{3}, 1}}},
      {"wide energies, many ties", drawn(20000, [&] { return static_cast<Units>(random() % 5000) << 60; })},
      // A narrow band holds most of the levels: buckets of hundreds.
      {"a dense cluster among spread levels", drawn(20000,
                                                    [&] {
                                                      return random() % 4 != 0
                                                                 ? (Units{1} << 90) +
                                                                       static_cast<Units>(random() % 100000)
                                                                 : static_cast<Units>(random()) << 32;
                                                    })},
      {"energies fewer bits than the buckets", drawn(50000, [&] { return static_cast<Units>(random() % 9); })},
      {"energies near 2^126", drawn(3000, [&] { return (Units{1} << 126) - static_cast<Units>(random() % 1000); })},
      {"already ascending", drawn(1000, [n = Units{0}]() mutable { return n += 3; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Level> expected = c.levels;
    std::stable_sort(expected.begin(), expected.end(),
                     [](const Level& x, const Level& y) { return x.energy < y.energy; });
    std::vector<Level> sorted = c.levels;
    sortByEnergy(sorted);
    ASSERT_EQ(sorted.size(), expected.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      ASSERT_TRUE(sorted[k].energy == expected[k].energy && sorted[k].made == expected[k].made) << "at " << k;
    }
  }
}

}  // namespace
}  // namespace vibcnt::detail
