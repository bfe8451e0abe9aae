// Counts a small molecule with the installed library and prints what it got.
#include <cstdio>
#include <vector>

#include <vibcnt/state_count.h>

int main() {
  using vibcnt::Decimal;
  const std::vector<vibcnt::Oscillator> molecule{
      vibcnt::Harmonic{Decimal(1000)},
      vibcnt::Harmonic{Decimal(1500), Decimal(2)},
      vibcnt::Morse{Decimal(3000), Decimal("60")},
  };
  vibcnt::Grid grid;
  grid.top = Decimal(10000);
  const vibcnt::StateCount count = vibcnt::countStates(molecule, grid);
  std::printf("cells %zu, G(2000) %s, states at 3000 %s, G(10000) %s\n", count.cells(),
              vibcnt::toString(*count.exactSum(2000)).c_str(), vibcnt::toString(*count.exactStates(3000)).c_str(),
              vibcnt::toString(*count.exactSum(10000)).c_str());
  try {
    vibcnt::countStates(std::vector<vibcnt::Oscillator>{vibcnt::Harmonic{Decimal(0)}}, grid);
  } catch (const vibcnt::Error& refusal) {
    std::printf("refused: %s\n", refusal.what());
  }
  return 0;
}
