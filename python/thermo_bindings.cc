// Thermochemistry as Python sees it: thermo and its table.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/module_parts.h"
#include "python/python_numbers.h"
#include "python/read_only_array.h"
#include "vibcnt/decimal.h"
#include "vibcnt/molecule.h"
#include "vibcnt/thermo.h"

namespace py = pybind11;

namespace vibcnt::python {
namespace {

// Thermochemistry in SI units, as read-only arrays.
struct PythonThermo {
  // thermoOf fills these fields by position, so their order here must match the order of its
  // return statement.
  py::array temperature, q, enthalpy, entropy, heatCapacity, gibbs;
};

// A warning filter can turn the warning into an error. PyErr_WarnEx then returns nonzero with the
// exception set, and it is thrown on, so thermo ends before any sum is made. Stack level 1 places
// the warning at the Python line that called thermo.
void warn(const std::string& text) {
  if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
}

// Python's repr gives the fewest digits that read back as the same double: 0.1 stays 0.1, and 2
// becomes 2.0.
std::string shortest(double value) { return py::repr(py::float_(value)).cast<std::string>(); }

// What an output gave of the whole molecule, as vibthermo takes it, and
// said as vibthermo says it: its mass for the translation, and its
// rotational constants as a classical rotor unless rotation is "none".
void takeWhatTheOutputGave(const PythonMolecule& read, const std::string& rotation, ThermoOptions& options) {
  // A mass not read from an output is used without a warning, since the caller set it.
  if (!read.mass.is_none()) {
    options.mass = decimalOf(read.mass, "mass");
    if (read.fromOutput) warn("the mass " + toString(*options.mass) + " amu taken for the translation");
  } else if (read.fromOutput) {
    warn("the output gives no mass: the translation is left out");
  }
  // The mass is settled before this return, so rotation "none" still keeps the translation.
  if (!read.fromOutput || rotation == "none") return;
  std::vector<double> printed;
  if (!read.rotationalConstants.is_none()) {
    for (const py::handle constant : py::iterable(read.rotationalConstants)) printed.push_back(constant.cast<double>());
  }
  // Constants given as None arrive here as an empty list. Whenever the result is empty, the
  // rotation is left out with a warning and the symmetry number keeps its default.
  options.rotationalConstants = overallRotationOf(printed);
  if (options.rotationalConstants.empty()) {
    warn("the output gives no rotational constants: the overall rotation is left out");
    return;
  }
  // A missing symmetry number counts as 1, and the warning below shows the value used.
  options.symmetryNumber = read.symmetryNumber.is_none() ? 1 : read.symmetryNumber.cast<int>();
  std::string said;
  for (const double constant : options.rotationalConstants)
    said.append(said.empty() ? "" : " ").append(shortest(constant));
  warn(std::string("the rotation taken as a classical ") +
       (options.rotationalConstants.size() == 1 ? "linear rotor" : "top") + " of " + said + " cm-1, symmetry number " +
       std::to_string(options.symmetryNumber));
}

// Values are settled in order: the molecule's own first, then the explicit mass and electronic
// arguments, which replace them. All Python objects are turned into C++ values before the sums
// start.
PythonThermo thermoOf(const py::object& oscillators, const py::object& temperatures, const py::object& mass,
                      const py::object& electronic, double pressure, const std::string& rotation,
                      const py::object& maxWork) {
  // A misspelt rotation is refused even for a plain sequence of oscillators, which has no rotation
  // to leave out.
  if (rotation != "auto" && rotation != "none") {
    throw py::value_error("rotation must be 'auto' or 'none', not '" + quotedText(rotation) + "'");
  }
  const Molecule molecule = moleculeOf(oscillators);
  ThermoOptions options;
  options.pressure = pressure;
  options.electronic = molecule.electronicDegeneracy;
  options.maxWork = maxWorkOf(maxWork);
  options.cancelled = interruptHook();
  if (py::isinstance<PythonMolecule>(oscillators)) {
    takeWhatTheOutputGave(oscillators.cast<const PythonMolecule&>(), rotation, options);
  }
  if (!mass.is_none()) options.mass = decimalOf(mass, "mass");
  if (!electronic.is_none()) {
    const Decimal degeneracy = decimalOf(electronic, "electronic degeneracy");
    // The upper bound is 2^31 - 1, so the cast to 32 bits below loses nothing. 3 is accepted; 0
    // and 2.5 are refused.
    const std::optional<std::int64_t> whole = wholeNumberOf(degeneracy, 1, 2147483647);
    if (!whole) {
      throw py::value_error("the electronic degeneracy " + toString(degeneracy) +
                            " is not a whole number from 1 to 2147483647");
    }
    options.electronic = static_cast<std::uint32_t>(*whole);
  }
  const std::vector<double> kelvins = temperaturesOf(temperatures);
  // Declared outside the try so that it outlives the block without the GIL; the arrays are made
  // from it once the GIL is held again.
  Thermochemistry table;
  try {
    // Other Python threads run during the sums, so nothing in this block may touch a Python object
    // directly. Leaving the block, by an exception too, takes the GIL back before a handler runs.
    py::gil_scoped_release released;
    table = thermo(molecule.oscillators, kelvins, options);
  } catch (const Error& refusal) {
    throw py::value_error(refusal.what());
  } catch (const Cancelled&) {
    // error_already_set picks up the pending Python error, so one must already be set when
    // Cancelled is thrown.
    throw py::error_already_set();
  }
  // Each array holds its own copy of the values, since table ends with this call.
  return {readOnlyArray(table.temperature),  readOnlyArray(table.q),
          readOnlyArray(table.enthalpy),     readOnlyArray(table.entropy),
          readOnlyArray(table.heatCapacity), readOnlyArray(table.gibbs)};
}

}  // namespace

std::vector<double> temperaturesOf(const py::object& temperatures) {
  std::vector<double> kelvins;
  // A str is iterable too, and "300" would otherwise be read as the temperatures 3, 0 and 0; here
  // it becomes the single value 300. An empty sequence gives no temperatures.
  if (py::isinstance<py::str>(temperatures) || !py::isinstance<py::iterable>(temperatures)) {
    kelvins.push_back(py::float_(temperatures).cast<double>());
  } else {
    for (const py::handle t : py::reinterpret_borrow<py::iterable>(temperatures)) kelvins.push_back(t.cast<double>());
  }
  return kelvins;
}

void defineThermo(py::module_& module) {
  // No constructor is bound, so Python code gets these objects only from thermo.
  py::class_<PythonThermo>(module, "Thermochemistry",
                           "A molecule's thermochemistry (from thermo): read-only float64 arrays, one\n"
                           "value a temperature, in SI units.")
      .def_readonly("temperature", &PythonThermo::temperature, "T (K).")
      .def_readonly("q", &PythonThermo::q, "The partition function Q.")
      .def_readonly("enthalpy", &PythonThermo::enthalpy, "H(T) - H(0) (J/mol).")
      .def_readonly("entropy", &PythonThermo::entropy, "S (J/(mol K)).")
      .def_readonly("heat_capacity", &PythonThermo::heatCapacity, "Cp (J/(mol K)).")
      .def_readonly("gibbs", &PythonThermo::gibbs, "G(T) - H(0) = -RT ln Q (J/mol).");

  // None for mass or electronic means the molecule's own value, if it has one. The max_work
  // default is read from ThermoOptions, so the two cannot drift apart.
  module.def("thermo", &thermoOf, py::arg("oscillators"), py::arg("temperatures"), py::kw_only(),
             py::arg("mass") = py::none(), py::arg("electronic") = py::none(), py::arg("pressure") = 1e5,
             py::arg("rotation") = "auto", py::arg("max_work") = ThermoOptions{}.maxWork,
             "The partition function and thermodynamic functions of a molecule at each\n"
             "temperature (K), from each oscillator's own levels (never a grid),\n"
             "measured from its ground level: Q, H - H(0), S, Cp and G - H(0), as\n"
             "vibthermo computes them, in SI units: the same doubles for the same file.\n\n"
             "oscillators: a Molecule (its mass and electronic degeneracy taken, and from\n"
             "a frequency calculation's output its overall rotation as a classical rotor\n"
             "of its rotational constants and symmetry number, each said in a\n"
             "UserWarning as vibthermo says it) or a sequence of oscillators. mass (amu):\n"
             "adds the translation in the volume kT / pressure (Pa). electronic: the\n"
             "ground level's degeneracy. rotation: 'auto', or 'none' to leave an\n"
             "output's overall rotation out. max_work: the most terms the sums may take\n"
             "in all, as estimated before the first (ValueError past it). Ctrl+C stops\n"
             "the sums with KeyboardInterrupt.");
}

}  // namespace vibcnt::python
