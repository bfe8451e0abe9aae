#include "platform/floating_point.h"

#include <cfenv>

namespace vibcnt::program {

void maskFloatingPointExceptions() {
  // feholdexcept installs the non-stop mode for every exception; the saved
  // environment is not needed, since nothing restores it.
  std::fenv_t previous;
  std::feholdexcept(&previous);
}

}  // namespace vibcnt::program
