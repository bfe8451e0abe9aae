/*
 * Lets long library work notice Ctrl+C by briefly retaking the interpreter's lock.
 */
#include "python/module_parts.h"

#include <functional>

namespace py = pybind11;

namespace vibcnt::python {

std::function<bool()> interruptHook() {
  return [] {
    py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
  };
}

}  // namespace vibcnt::python
