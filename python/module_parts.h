#pragma once

#include <pybind11/pybind11.h>

#include <functional>

// The parts of the module vibcnt defined beside its count.
namespace vibcnt::python {

// Ctrl+C during the library's work, which runs without the interpreter's
// lock: it asks between pieces of work (a few milliseconds apart), and the
// signal's handler runs with the lock taken back for the moment; the
// handler's exception (KeyboardInterrupt) is then the one set.
std::function<bool()> interruptHook();

// Harmonic, Morse, Levels and the rotors.
void defineOscillators(pybind11::module_& module);

// Plog, Troe and Chebyshev: k(T, P) as mechanisms write it, each callable
// and read from a YAML file.
void defineFalloffForms(pybind11::module_& module);

// read_network and master_equation.
void defineMasterEquation(pybind11::module_& module);

}  // namespace vibcnt::python
