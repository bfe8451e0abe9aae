#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vibcnt/decimal.h"
#include "vibcnt/errors.h"
#include "vibcnt/grid.h"
#include "vibcnt/molecule.h"
#include "vibcnt/oscillators.h"
#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"

// The parts of the module vibcnt, a topic a file, and what they share.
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

// A molecule as read: its oscillators as the module's objects, and what an
// output printed of it.
struct PythonMolecule {
  std::vector<Oscillator> oscillators;
  std::uint32_t electronic = 1;
  pybind11::object mass = pybind11::none();
  pybind11::object rotationalConstants = pybind11::none();
  pybind11::object symmetryNumber = pybind11::none();
  // The magnitudes (cm-1) of the imaginary modes imaginary='drop' left out.
  std::vector<Decimal> imaginaryFrequencies;
  // Read from a frequency calculation's output: its mass and rotation
  // are the whole molecule's, which thermo takes as vibthermo does.
  bool fromOutput = false;
};

// The molecule of a Molecule, or of a sequence of oscillators.
Molecule moleculeOf(const pybind11::object& oscillators);

// max_work as Python gives it: an int from 1 to 2**64 - 1.
std::uint64_t maxWorkOf(const pybind11::object& maxWork);

// The grid of count_states' arguments.
Grid gridOf(const pybind11::object& top, const pybind11::object& cell, const std::string& rounding,
            const pybind11::object& maxWork, const std::string& harmonic);

// The count of `molecule`, made without the interpreter's lock; `what`
// names the molecule in a refusal where there are more than one.
// requires the interpreter's lock held
StateCount countWithoutTheLock(const Molecule& molecule, Grid grid, const std::string& what = {});

// Each row's window width in cm-1, (2h + 1) cells.
pybind11::array windowWidths(const DensityWindow& window, Decimal cell);

// One temperature (a number) or a sequence of them, as doubles.
std::vector<double> temperaturesOf(const pybind11::object& temperatures);

// Harmonic, Morse, Levels and the rotors.
void defineOscillators(pybind11::module_& module);

// StateCount and count_states.
void defineCount(pybind11::module_& module);

// Molecule, read_molecule and from_cclib.
void defineMolecules(pybind11::module_& module);

// Thermochemistry and thermo.
void defineThermo(pybind11::module_& module);

// RateConstants, rrkm, ThermalRateConstants, tst, fit_arrhenius and the
// Eckart barrier's transmission and kappa.
void defineRates(pybind11::module_& module);

// Plog, Troe and Chebyshev: k(T, P) as mechanisms write it, each callable
// and read from a YAML file.
void defineFalloffForms(pybind11::module_& module);

// read_network and master_equation.
void defineMasterEquation(pybind11::module_& module);

}  // namespace vibcnt::python
