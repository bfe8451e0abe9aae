#pragma once

#include <pybind11/pybind11.h>

#include <functional>
#include <string>

#include "vibcnt/errors.h"

// The parts of the module vibcnt defined beside its count.
namespace vibcnt::python {

// Ctrl+C during the library's work, which runs without the interpreter's
// lock: it asks between pieces of work (a few milliseconds apart), and the
// signal's handler runs with the lock taken back for the moment; the
// handler's exception (KeyboardInterrupt) is then the one set.
std::function<bool()> interruptHook();

// `work()` run without the interpreter's lock, the library's exceptions
// become Python's: Error a ValueError (its what() after `prefix`),
// GridTooLarge a MemoryError, Cancelled the handler's KeyboardInterrupt.
// requires the interpreter's lock held
template <class Work>
void withoutTheLock(const Work& work, const std::string& prefix = {}) {
  namespace py = pybind11;
  py::gil_scoped_release released;
  try {
    work();
  } catch (const Error& refusal) {
    py::gil_scoped_acquire held;
    throw py::value_error(prefix + refusal.what());
  } catch (const GridTooLarge& refusal) {
    py::gil_scoped_acquire held;
    PyErr_SetString(PyExc_MemoryError, refusal.what());
    throw py::error_already_set();
  } catch (const Cancelled&) {
    // The handler's exception (KeyboardInterrupt) is the one set.
    py::gil_scoped_acquire held;
    throw py::error_already_set();
  }
}

// Harmonic, Morse, Levels and the rotors.
void defineOscillators(pybind11::module_& module);

// Plog, Troe and Chebyshev: k(T, P) as mechanisms write it, each callable
// and read from a YAML file.
void defineFalloffForms(pybind11::module_& module);

// read_network and master_equation.
void defineMasterEquation(pybind11::module_& module);

}  // namespace vibcnt::python
