// The Python module vibcnt: a thin binding of the library's count, its
// numbers the library's own, its columns NumPy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "python/module_parts.h"
#include "vibcnt/version.h"

namespace py = pybind11;

PYBIND11_MODULE(vibcnt, module) {
  using namespace vibcnt;
  using namespace vibcnt::python;
  module.attr("__version__") = VIBCNT_VERSION_STRING;
  module.doc() =
      "Exact counts of the vibrational states of molecules.\n\n"
      "The Beyer-Swinehart direct count on a grid of cells, in whole numbers\n"
      "computed exactly while the sum of states is below 2**128 - 1, with a\n"
      "rigorous bracket on the rounding of levels to cells.\n\n"
      "    >>> import vibcnt\n"
      "    >>> count = vibcnt.count_states([1000, vibcnt.Harmonic(1500, degeneracy=2),\n"
      "    ...                              vibcnt.Morse(3000, 60)], top=10000)\n"
      "    >>> count.exact_sum(10000)\n"
      "    212\n"
      "    >>> count.sum[2000]\n"
      "    5.0\n\n"
      "Numbers are taken as the decimals they are written in: an int with all\n"
      "its digits, a float as repr shows it (0.01 is 0.01), or a str such as\n"
      "'0.01', so that rounding a level to cells is exact.";

  // A class before the functions that return it, so that their
  // signatures name it.
  defineOscillators(module);
  defineCount(module);
  defineMolecules(module);
  defineThermo(module);
  defineRates(module);
  defineFalloffForms(module);
  defineMasterEquation(module);
}
