// read_network and master_equation: a network file read, and its master
// equation solved over every temperature and pressure without the
// interpreter's lock, the results as read-only arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "python/module_parts.h"
#include "python/read_only_array.h"
#include "vibcnt/master_equation.h"
#include "vibcnt/network.h"

namespace py = pybind11;

namespace vibcnt::python {
namespace {

// Holds the result as finished Python objects, so it may be made, copied or destroyed only with
// the interpreter's lock held. solveOf fills it once, and the Python class hands out these same
// objects on each read. Indices follow the order in which the caller gave the temperatures and
// pressures.
struct PythonMasterEquation {
  py::array temperature, pressure;
  py::dict k;             // (from, to) -> array [T][P]
  py::array eigenvalues;  // [T][P][well]
  py::array equilibrium;  // [T][well]
  py::dict failures;      // (T, P) -> why
};

// Reads the argument in one pass, so a generator serves as well as a list; a bare number is not
// iterable and ends in Python's TypeError. Order and repeats are kept.
std::vector<double> valuesOf(const py::object& given, const char* what) {
  std::vector<double> values;
  for (const py::handle item : py::iter(given)) values.push_back(item.cast<double>());
  if (values.empty()) throw py::value_error(std::string("no ") + what + " is given");
  for (const double value : values) {
    // Written as !(value > 0) because a NaN compares false with everything: value <= 0 would let
    // it through. Infinity passes that half and is refused by isfinite.
    if (!(value > 0) || !std::isfinite(value)) throw py::value_error(std::string("each ") + what + " must be > 0");
  }
  return values;
}

// Works in three stages: the arguments become C++ values with the lock held, the solve runs
// without it on those values alone, and the results become Python objects once it is held again.
// No Python object may be touched in the middle stage.
PythonMasterEquation solveOf(const Network& network, const py::object& temperatures, const py::object& pressures,
                             const py::object& grain, double cell, std::uint64_t maxWork,
                             const std::string& tunnelling) {
  const std::vector<double> kelvins = valuesOf(temperatures, "temperature");
  const std::vector<double> pascals = valuesOf(pressures, "pressure");
  MasterEquationOptions options;
  // Passing through Python's str gives the shortest decimal that reads back as the same double:
  // 0.1 becomes exactly 0.1, not the slightly larger binary value.
  options.cell = Decimal(py::str(py::float_(cell)).cast<std::string>());
  if (!grain.is_none()) options.grain = grain.cast<double>();
  options.maxWork = maxWork;
  if (tunnelling != "none" && tunnelling != "eckart") {
    throw py::value_error("tunnelling must be 'none' or 'eckart', not '" + tunnelling + "'");
  }
  options.tunnelling = tunnelling == "eckart" ? Tunnelling::eckart : Tunnelling::none;
  options.cancelled = interruptHook();
  std::vector<MasterEquationSolution> solutions;
  withoutTheLock([&] {
    // Built inside the unlocked part too, so that withoutTheLock turns an exception from the
    // constructor into Python's just as it does one from solve.
    const MasterEquation equation(network, kelvins, options);
    solutions = equation.solve(kelvins, pascals);
  });
  const std::size_t wells = network.wells.size();
  const std::size_t ends = wells + network.products.size();
  // Names an index of the joint numbering that the columns of solution.k use, wells first and then
  // products: with 2 wells and 1 product, index 1 is wells[1] and index 2 is products[0].
  const auto nameOf = [&](std::size_t j) {
    return j < wells ? network.wells[j].name : network.products[j - wells].name;
  };
  const double missing = std::numeric_limits<double>::quiet_NaN();
  PythonMasterEquation result;
  result.temperature = readOnlyArray(kelvins);
  result.pressure = readOnlyArray(pascals);
  std::vector<double> eigenvalues;
  // The flat vectors are filled in the order of solutions but shaped [T][P], so pressure must run
  // fastest in it: with 3 pressures, solutions[4] is the second temperature with the second
  // pressure.
  for (const MasterEquationSolution& solution : solutions) {
    for (std::size_t w = 0; w < wells; ++w) {
      // A failed condition still adds one NaN per well, without its eigenvalues being read;
      // skipping it would shift the later rows and leave too few values for the shape.
      eigenvalues.push_back(solution.failure.empty() ? solution.eigenvalues[w] : missing);
    }
    if (!solution.failure.empty()) {
      result.failures[py::make_tuple(solution.temperature, solution.pressure)] = solution.failure;
      PyErr_WarnEx(PyExc_UserWarning,
                   ("T " + std::to_string(solution.temperature) + " K, P " + std::to_string(solution.pressure) +
                    " Pa: " + solution.failure + "; its rate constants are NaN")
                       .c_str(),
                   1);
    }
  }
  const auto nT = static_cast<py::ssize_t>(kelvins.size());
  const auto nP = static_cast<py::ssize_t>(pascals.size());
  result.eigenvalues = readOnlyArray(eigenvalues, {nT, nP, static_cast<py::ssize_t>(wells)});
  // Only wells are sources, while products appear as destinations alone: 2 wells and 1 product
  // give 2 * (3 - 1) = 4 entries.
  for (std::size_t from = 0; from < wells; ++from) {
    for (std::size_t to = 0; to < ends; ++to) {
      if (to == from) continue;
      std::vector<double> k;
      k.reserve(solutions.size());
      for (const MasterEquationSolution& solution : solutions) {
        k.push_back(solution.failure.empty() ? solution.k[from][to] : missing);
      }
      result.k[py::make_tuple(nameOf(from), nameOf(to))] = readOnlyArray(k, {nT, nP});
    }
  }
  std::vector<double> fractions;
  // The fractions depend on the temperature and not on the pressure, hence one row per
  // temperature, filled even where the solve failed.
  for (const double t : kelvins) {
    for (const double x : equilibriumFractions(network, t)) fractions.push_back(x);
  }
  result.equilibrium = readOnlyArray(fractions, {nT, static_cast<py::ssize_t>(wells)});
  return result;
}

}  // namespace

void defineMasterEquation(py::module_& module) {
  py::class_<Network>(module, "Network",
                      "A network of wells, products and barriers under collisions with a bath gas\n"
                      "(from read_network).")
      .def_property_readonly("wells",
                             [](const Network& network) {
                               std::vector<std::string> names;
                               for (const NetworkWell& well : network.wells) names.push_back(well.name);
                               return names;
                             })
      .def_property_readonly("products",
                             [](const Network& network) {
                               std::vector<std::string> names;
                               for (const NetworkProduct& product : network.products) names.push_back(product.name);
                               return names;
                             })
      .def("__repr__", [](const Network& network) {
        return "vibcnt.Network(" + std::to_string(network.wells.size()) + " wells, " +
               std::to_string(network.products.size()) + " products, " + std::to_string(network.barriers.size()) +
               " barriers)";
      });

  module.def(
      "read_network",
      [](const py::object& path) {
        // os.fspath lets pathlib's paths in and raises TypeError for, say, an integer, which str
        // alone would turn into a file name.
        const std::string name = py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
        try {
          return readNetworkFile(name);
        } catch (const NetworkReadError& refusal) {
          throw py::value_error(refusal.path() + (refusal.line() != 0 ? ":" + std::to_string(refusal.line()) : "") +
                                ": " + refusal.what());
        }
      },
      py::arg("path"),
      "Reads a network file as vibme reads it (vibme(1) gives its grammar), and\n"
      "every molecule file it names. ValueError names the file and line refused.");

  // In Python this name covers the whole grid of conditions, whereas the C++
  // MasterEquationSolution is one temperature with one pressure.
  py::class_<PythonMasterEquation>(module, "MasterEquationSolution",
                                   "k(T, P) of a network (from master_equation): read-only float64 arrays.")
      .def_readonly("temperature", &PythonMasterEquation::temperature, "T (K).")
      .def_readonly("pressure", &PythonMasterEquation::pressure, "P (Pa).")
      .def_readonly("k", &PythonMasterEquation::k,
                    "{(from, to): k [T][P] in 1/s} for every ordered pair of a well and a well\n"
                    "or a product; NaN for a condition without rate constants.")
      .def_readonly("eigenvalues", &PythonMasterEquation::eigenvalues,
                    "The chemically significant eigenvalues [T][P][k], 1/s, least in size first.")
      .def_readonly("equilibrium", &PythonMasterEquation::equilibrium,
                    "Each well's equilibrium fraction among the wells [T][well].")
      .def_readonly("failures", &PythonMasterEquation::failures,
                    "{(T, P): why} for each condition without rate constants.");

  // The default of max_work is read from a default MasterEquationOptions, so that Python and the
  // library keep one limit.
  module.def(
      "master_equation",
      [](const Network& network, const py::object& temperatures, const py::object& pressures, const py::object& grain,
         double cell, std::uint64_t maxWork, const std::string& tunnelling) {
        return solveOf(network, temperatures, pressures, grain, cell, maxWork, tunnelling);
      },
      py::arg("network"), py::arg("temperatures"), py::arg("pressures"), py::kw_only(), py::arg("grain") = py::none(),
      py::arg("cell") = 1.0, py::arg("max_work") = MasterEquationOptions{}.maxWork, py::arg("tunnelling") = "none",
      "The energy-grained master equation of the network at every temperature (K)\n"
      "with every pressure (Pa), as vibme solves it: the same doubles. grain in\n"
      "cm-1 (a whole number of cells of `cell`), by default the network's or\n"
      "vibme's. tunnelling: 'none' or 'eckart', as vibme --tunnelling takes it.\n"
      "A condition without rate constants (no gap between the\n"
      "significant and collisional eigenvalues, a negative k, populations that do\n"
      "not sum to one) gives NaN, a UserWarning and its entry in failures.\n"
      "Raises ValueError for a network, grain or condition refused; Ctrl+C ends it\n"
      "with KeyboardInterrupt.");
}

}  // namespace vibcnt::python
