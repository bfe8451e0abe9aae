#pragma once

#include <pybind11/pybind11.h>

// The parts of the module vibcnt defined beside its count.
namespace vibcnt::python {

// Plog, Troe and Chebyshev: k(T, P) as mechanisms write it, each callable
// and read from a YAML file.
void defineFalloffForms(pybind11::module_& module);

// read_network and master_equation.
void defineMasterEquation(pybind11::module_& module);

}  // namespace vibcnt::python
