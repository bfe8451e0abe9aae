#include "engine/run_data.h"

// A run of the built-in table never touches the 32-bit array: the 16-bit
// count holds it. Among the other zero-initialised storage its 20 KB would
// push the C library's start-up variables, which every run writes, apart
// onto more pages, and every page written is a page fault of its own. The
// large-data section, which the linker puts after all other zero-initialised
// storage, keeps it out of their way.
#if defined(__x86_64__) && defined(__ELF__)
#define VIBCNT_AFTER_OTHER_STORAGE __attribute__((section(".lbss.vibcnt")))
#else
#define VIBCNT_AFTER_OTHER_STORAGE
#endif

namespace vibcnt {

ModeTable modeTable{builtInWavenumbers, builtInDegeneracies};
std::int16_t startBin = 0;
alignas(32) std::uint16_t narrowBinCounts[EnergyGrid::binCount];
alignas(32) std::uint32_t binCounts[EnergyGrid::binCount] VIBCNT_AFTER_OTHER_STORAGE;
bool countsAreNarrow = false;

}  // namespace vibcnt
