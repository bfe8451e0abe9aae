#include <cfenv>
#include <limits>

#include <gtest/gtest.h>

#include "platform/floating_point.h"

namespace vibcnt::program {
namespace {

volatile double zero = 0.0;
volatile double huge = std::numeric_limits<double>::max();

// With traps enabled these operations raise SIGFPE; once masked they give
// their IEEE results and the run goes on.
TEST(FloatingPointDeathTest, MaskedExceptionsNeverInterrupt) {
  EXPECT_EXIT(
      {
        feenableexcept(FE_ALL_EXCEPT);
        maskFloatingPointExceptions();
        volatile double r = 1.0 / zero;
        r = zero / zero;
        r = huge * huge;
        r = 1.0 / huge / huge;
        r = 1.0 / 3.0;
        (void)r;
        std::exit(fetestexcept(FE_ALL_EXCEPT) == FE_ALL_EXCEPT ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vibcnt::program
