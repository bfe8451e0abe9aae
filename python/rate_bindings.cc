// Rate constants as Python sees them: rrkm, tst, fit_arrhenius and the
// Eckart barrier's transmission and kappa.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "python/module_parts.h"
#include "python/python_numbers.h"
#include "python/read_only_array.h"
#include "vibcnt/arrhenius.h"
#include "vibcnt/decimal.h"
#include "vibcnt/molecule.h"
#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"
#include "vibcnt/tst.h"
#include "vibcnt/tunnelling.h"

namespace py = pybind11;

namespace vibcnt::python {
namespace {

// RRKM's rate constants as Python sees them: read-only arrays.
struct PythonRates {
  // rrkmOf fills these by position, and all have the same type, so a change of order here must be
  // made in its return list too: the compiler would accept a mismatch.
  py::array energy, k, kLow, kHigh, w, rho, window;
};

// Matches the word exactly, case included. `thermal` is true for tst and false for rrkm; with
// false, 'wigner' falls through to the refusal, whose list of allowed words is chosen by the same
// flag.
Tunnelling tunnellingOf(const std::string& word, bool thermal) {
  if (word == "none") return Tunnelling::none;
  if (word == "eckart") return Tunnelling::eckart;
  if (word == "wigner" && thermal) return Tunnelling::wigner;
  throw py::value_error("tunnelling must be " +
                        std::string(thermal ? "'none', 'wigner' or 'eckart'" : "'none' or 'eckart'") + ", not '" +
                        quotedText(word) + "'");
}

// The imaginary frequency given, or the one the transition state's
// Molecule read; none where neither says.
std::optional<Decimal> imaginaryFrequencyOf(const py::object& given, const py::object& ts) {
  // An explicit value wins over what the Molecule holds, even where both are there.
  if (!given.is_none()) return decimalOf(given, "imaginary frequency");
  if (py::isinstance<PythonMolecule>(ts)) {
    const auto& read = ts.cast<const PythonMolecule&>();
    // Taken only where there is exactly one. With two or more there is no telling which belongs to
    // the reaction coordinate, so the result is empty, as it is for a plain sequence of
    // oscillators; no error is raised here.
    if (read.imaginaryFrequencies.size() == 1) return read.imaginaryFrequencies[0];
  }
  return std::nullopt;
}

// Works in three stages: the arguments become a Grid and RateOptions, both molecules are counted
// on that one grid, and rrkm combines the two counts. The options come first, so a malformed
// barrier or window is refused before any counting is done.
PythonRates rrkmOf(const py::object& reactant, const py::object& ts, const py::object& barrier, const py::object& top,
                   const py::object& cell, const std::string& rounding, const std::string& harmonic,
                   const py::object& paths, const py::object& window, const std::string& tunnelling,
                   const py::object& reactionEnergy, const py::object& imaginaryFrequency, const py::object& maxWork) {
  Grid grid = gridOf(top, cell, rounding, maxWork, harmonic);
  // The reactant's count is held while the transition state's is made.
  grid.countsAtOnce = 2;
  RateOptions options;
  // energyOf returns the number and writes its unit through the last argument, so the two fields
  // are set together and the value is not converted here.
  options.barrier = energyOf(barrier, "barrier", options.barrierUnit);
  options.paths = decimalOf(paths, "reaction path degeneracy");
  // None and 'auto' both leave options.window as RateOptions made it. Any other str goes on to
  // decimalOf, so '30' is read as a number and an unknown word is refused with a ValueError.
  const bool automatic = py::isinstance<py::str>(window) && window.cast<std::string>() == "auto";
  if (!window.is_none() && !automatic) options.window = decimalOf(window, "window");
  options.tunnelling = tunnellingOf(tunnelling, false);
  if (!reactionEnergy.is_none()) {
    options.reactionEnergy = energyOf(reactionEnergy, "reaction energy", options.reactionEnergyUnit);
  }
  options.imaginaryFrequency = imaginaryFrequencyOf(imaginaryFrequency, ts);
  // The one limit given from Python serves twice: in the grid for the counts, and here for rrkm.
  options.maxWork = grid.maxWork;
  // The last argument tells the two counts apart, as both run on the same grid.
  const StateCount reactantCount = countWithoutTheLock(moleculeOf(reactant), grid, "the reactant: ");
  const StateCount tsCount = countWithoutTheLock(moleculeOf(ts), grid, "the transition state: ");
  // Declared outside the try because the result is built while the interpreter lock is released
  // and read after it is held again. The optional lets it start empty and be filled in place.
  std::optional<RateConstants> rates;
  try {
    // From here to the end of the block no Python object may be touched, which is why the
    // arguments were converted beforehand. The lock is taken again when this object goes out of
    // scope, also when rrkm throws, so it is held before the handler runs and before the arrays
    // are made.
    py::gil_scoped_release released;
    rates.emplace(rrkm(reactantCount, tsCount, options));
  } catch (const Error& refusal) {
    throw py::value_error(refusal.what());
  }
  // The list follows the order of the fields in PythonRates. The window widths are worked out from
  // the density and the reactant's cell, while the other arrays are handed over as rrkm left them.
  return {readOnlyArray(rates->energy),
          readOnlyArray(rates->k),
          readOnlyArray(rates->kLow),
          readOnlyArray(rates->kHigh),
          readOnlyArray(rates->w),
          readOnlyArray(rates->density.density),
          windowWidths(rates->density, reactantCount.cell())};
}

// A molecule of a reaction: its oscillators, and its mass, electronic
// degeneracy and overall rotation where a Molecule gives them.
TstMolecule tstMoleculeOf(const py::object& given) {
  // Oscillators and electronic degeneracy come through moleculeOf for either kind of input. A
  // plain sequence then returns early, with mass, rotation and symmetry number left at the
  // defaults of TstMolecule; a field that is None on a Molecule is left the same way.
  TstMolecule made;
  const Molecule molecule = moleculeOf(given);
  made.oscillators = molecule.oscillators;
  made.whole.electronic = molecule.electronicDegeneracy;
  if (!py::isinstance<PythonMolecule>(given)) return made;
  const auto& read = given.cast<const PythonMolecule&>();
  if (!read.mass.is_none()) made.whole.mass = decimalOf(read.mass, "mass");
  if (!read.rotationalConstants.is_none()) {
    std::vector<double> printed;
    for (const py::handle constant : py::iterable(read.rotationalConstants)) printed.push_back(constant.cast<double>());
    made.whole.rotationalConstants = overallRotationOf(printed);
    // The symmetry number belongs to the rotation, so it is taken only where overallRotationOf
    // returned constants. Without them the default stays, even if the Molecule has a symmetry
    // number.
    if (!made.whole.rotationalConstants.empty() && !read.symmetryNumber.is_none()) {
      made.whole.symmetryNumber = read.symmetryNumber.cast<int>();
    }
  }
  return made;
}

// One reactant (a Molecule, or a sequence of oscillators), or a sequence
// of one or two of them.
std::vector<TstMolecule> reactantsOf(const py::object& reactants) {
  // Decides between one reactant and several by looking at the items. [1600, 3650] holds numbers,
  // so it is one reactant with two oscillators; [[1600], [2000]] holds sequences, so it is two
  // reactants. The number of reactants is not checked here: an empty list gives an empty vector,
  // and the result goes to tst as it is.
  std::vector<TstMolecule> made;
  // A str and a NumPy array can be iterated too, so they are ruled out by name; otherwise text
  // given for an oscillator would count as a molecule.
  const auto isMolecule = [](const py::handle item) {
    return py::isinstance<PythonMolecule>(item) ||
           (py::isinstance<py::iterable>(item) && !py::isinstance<py::str>(item) && !py::isinstance<py::array>(item));
  };
  // A Molecule or an array given directly is settled here as one reactant, and its items are not
  // looked at.
  bool ofMolecules = !py::isinstance<PythonMolecule>(reactants) && py::isinstance<py::iterable>(reactants) &&
                     !py::isinstance<py::array>(reactants);
  if (ofMolecules) {
    for (const py::handle item : py::reinterpret_borrow<py::iterable>(reactants))
      ofMolecules = ofMolecules && isMolecule(item);
  }
  // A single item that is not like a molecule is enough to get here, and then the whole argument
  // is read as one reactant. A mixed list is therefore not split up.
  if (!ofMolecules) return {tstMoleculeOf(reactants)};
  for (const py::handle item : py::reinterpret_borrow<py::iterable>(reactants)) {
    made.push_back(tstMoleculeOf(py::reinterpret_borrow<py::object>(item)));
  }
  return made;
}

// Filled by position in tstOf, so the order of the fields must match the list returned there.
struct PythonThermalRates {
  py::array temperature, k, kTst, kappa;
};

// Reads its options as rrkmOf does, but needs no grid and no state counts, and keeps the
// interpreter lock throughout. The conversions stand outside the try, so their exceptions pass
// through unchanged; only an Error thrown within it is reworded.
PythonThermalRates tstOf(const py::object& reactants, const py::object& ts, const py::object& barrier,
                         const py::object& temperatures, const py::object& paths, const std::string& tunnelling,
                         const py::object& reactionEnergy, const py::object& imaginaryFrequency,
                         const std::string& concentration) {
  TstOptions options;
  options.barrier = energyOf(barrier, "barrier", options.barrierUnit);
  options.paths = decimalOf(paths, "reaction path degeneracy");
  options.tunnelling = tunnellingOf(tunnelling, true);
  if (!reactionEnergy.is_none()) {
    options.reactionEnergy = energyOf(reactionEnergy, "reaction energy", options.reactionEnergyUnit);
  }
  options.imaginaryFrequency = imaginaryFrequencyOf(imaginaryFrequency, ts);
  // Refusing other words here is what lets the choice below test for 'mol' alone: without this
  // check a misspelt unit would silently mean 'molecule'.
  if (concentration != "molecule" && concentration != "mol") {
    throw py::value_error("concentration must be 'molecule' or 'mol', not '" + quotedText(concentration) + "'");
  }
  options.concentration = concentration == "mol" ? Concentration::mole : Concentration::molecule;
  const std::vector<TstMolecule> reacting = reactantsOf(reactants);
  const TstMolecule transitionState = tstMoleculeOf(ts);
  const std::vector<double> kelvins = temperaturesOf(temperatures);
  try {
    const ThermalRateConstants rates = tst(reacting, transitionState, kelvins, options);
    return {readOnlyArray(rates.temperature), readOnlyArray(rates.k), readOnlyArray(rates.kTst),
            readOnlyArray(rates.kappa)};
  } catch (const Error& refusal) {
    // The field named by the error tells which molecule was at fault, which the message may need
    // when two reactants are given. With 'secondReactant' the text starts "the second reactant: ";
    // an error on another field, such as an option, gets no prefix.
    const std::string& field = refusal.field();
    const std::string who = field == "transitionState"  ? "the transition state: "
                            : field == "reactant"       ? "the reactant: "
                            : field == "secondReactant" ? "the second reactant: "
                                                        : "";
    throw py::value_error(who + refusal.what());
  }
}

// Both lists go through the same reader, so whatever it accepts or refuses for temperatures holds
// for the rate constants too.
py::tuple fitArrheniusOf(const py::object& temperatures, const py::object& k, bool modified) {
  const std::vector<double> kelvins = temperaturesOf(temperatures);
  const std::vector<double> rates = temperaturesOf(k);
  try {
    const ArrheniusFit fit = fitArrhenius(kelvins, rates, modified);
    // Python callers unpack this by position, so the order is part of the interface and must agree
    // with the docstring of fit_arrhenius.
    return py::make_tuple(fit.a, fit.n, fit.activationEnergy, fit.largestDeviation);
  } catch (const Error& refusal) {
    throw py::value_error(refusal.reason());
  }
}

// Checks the barrier for both Eckart functions, so neither evaluates one that fails. The height
// must be positive from either side: with height 1000, a reaction energy of -500 leaves 1500 on
// the products' side and passes, while 1200 leaves -200 and is refused.
EckartBarrier eckartOf(double height, double reactionEnergy, double imaginaryFrequency) {
  const EckartBarrier barrier{height, reactionEnergy, imaginaryFrequency};
  // Written as !(x > 0) rather than x <= 0 so that NaN is refused too, since every ordered
  // comparison with NaN is false. The isfinite tests are still needed: a reaction energy of minus
  // infinity would pass the comparisons.
  if (!(height > 0) || !(height - reactionEnergy > 0) || !(imaginaryFrequency > 0) || !std::isfinite(height) ||
      !std::isfinite(reactionEnergy) || !std::isfinite(imaginaryFrequency)) {
    throw py::value_error("an Eckart barrier needs finite heights > 0 from both sides and an imaginary frequency > 0");
  }
  return barrier;
}

// The class is registered before the function that returns it, so pybind11 can show its Python
// name in the signature of rrkm. It has no constructor bound, so Python code gets one only as a
// result.
void defineRrkm(py::module_& module) {
  py::class_<PythonRates>(module, "RateConstants",
                          "RRKM rate constants on the reactant's grid (from rrkm): read-only float64\n"
                          "arrays, one value a cell.")
      .def_readonly("energy", &PythonRates::energy, "The energy of each cell (cm-1).")
      .def_readonly("k", &PythonRates::k,
                    "k(E) = paths c W(E - E0) / rho(E) (1/s): 0 below the barrier, NaN where rho\n"
                    "is 0 or the window passes the top.")
      .def_readonly("k_low", &PythonRates::kLow, "The bracket's low side: at or below the true k.")
      .def_readonly("k_high", &PythonRates::kHigh, "The bracket's high side: at or above the true k.")
      .def_readonly("w", &PythonRates::w, "The transition state's sum of states W(E - E0).")
      .def_readonly("rho", &PythonRates::rho, "The reactant's density over the window (per cm-1).")
      .def_readonly("window", &PythonRates::window,
                    "Each row's window width (cm-1): the true k the bracket holds is the one for it.");

  // The py::arg entries are matched to the parameters of rrkmOf by position, not by name. Many of
  // those are plain py::object, so two swapped names would compile and pass the wrong values. The
  // default of max_work is read from a fresh Grid, which keeps it in step with the C++ default.
  module.def("rrkm", &rrkmOf, py::arg("reactant"), py::arg("ts"), py::kw_only(), py::arg("barrier"), py::arg("top"),
             py::arg("cell") = 1, py::arg("rounding") = "nearest", py::arg("harmonic") = "quantum",
             py::arg("paths") = 1, py::arg("window") = py::none(), py::arg("tunnelling") = "none",
             py::arg("reaction_energy") = py::none(), py::arg("imaginary_frequency") = py::none(),
             py::arg("max_work") = Grid{}.maxWork,
             "RRKM microcanonical rate constants k(E) = paths c W(E - E0) / rho(E), with\n"
             "their bracket, as vibrrkm computes them.\n\n"
             "reactant, ts: Molecules or sequences of oscillators, as count_states takes\n"
             "them (the transition state without its reaction coordinate). barrier: E0,\n"
             "zero-point corrected, in cm-1 or a str with its unit ('30 kJ/mol'); off\n"
             "the cells, k takes its nearest cell, k_low the one above, k_high the one\n"
             "below. top, cell, rounding: the grid both are counted on. paths: the\n"
             "reaction path degeneracy. window: the density's window in cm-1, an odd\n"
             "number of cells; None or 'auto', at each energy the narrowest at least\n"
             "10 cm-1 wide whose low side holds 100 states (RateConstants.window).\n\n"
             "Where the counts are exact, k and rho are their exact quotients rounded\n"
             "to the nearest float64, and k_low and k_high rounded outward, so that\n"
             "the true k of the molecules as given lies within.\n\n"
             "tunnelling: 'none' or 'eckart', the transition state's states weighted by\n"
             "the Eckart barrier's transmission, W(E) = sum of P(E - e) over them (k is\n"
             "then in float64 below the barrier too, its bracket still holding); it needs\n"
             "reaction_energy (products minus reactants, zero points included, as\n"
             "barrier takes it) and imaginary_frequency (cm-1; by default the one\n"
             "read_molecule left out of ts). max_work: the most cell updates the counts\n"
             "may take, and the most multiply-adds the tunnelled sums.\n\n"
             "k_high is NaN where the bracket has no finite side (vibrrkm leaves the\n"
             "field empty): rho low 0 in the window, or a count past its exact range.");
}

// Registers the thermal side: the result class, then tst, then the fit and the two Eckart
// functions, which take and return plain numbers and need no class of their own.
void defineThermalRates(py::module_& module) {
  py::class_<PythonThermalRates>(module, "ThermalRateConstants",
                                 "Thermal rate constants (from tst): read-only float64 arrays, one value a\n"
                                 "temperature; 1/s for one reactant, cm3/(molecule s) or cm3/(mol s) for two.")
      .def_readonly("temperature", &PythonThermalRates::temperature, "T (K).")
      .def_readonly("k", &PythonThermalRates::k, "k = kappa k_tst.")
      .def_readonly("k_tst", &PythonThermalRates::kTst, "L (kT/h) (Q‡ / Q) e^(-E0/kT), without tunnelling.")
      .def_readonly("kappa", &PythonThermalRates::kappa, "The tunnelling correction.");

  // As with rrkm, the names follow the parameter order of tstOf. The arguments after ts are
  // keyword-only, so calls do not depend on their order.
  module.def("tst", &tstOf, py::arg("reactants"), py::arg("ts"), py::kw_only(), py::arg("barrier"),
             py::arg("temperatures"), py::arg("paths") = 1, py::arg("tunnelling") = "none",
             py::arg("reaction_energy") = py::none(), py::arg("imaginary_frequency") = py::none(),
             py::arg("concentration") = "molecule",
             "Thermal rate constants by transition-state theory, as vibtst computes them:\n"
             "k(T) = kappa L (kT/h) (Q‡ / Q) e^(-E0/kT), each Q the molecule's own as\n"
             "thermo sums it, measured from its ground level.\n\n"
             "reactants: one reactant (a Molecule or a sequence of oscillators), or a\n"
             "sequence of two, each a Molecule with its mass (a bimolecular k counts\n"
             "their translation per volume). ts: the transition state without its\n"
             "reaction coordinate. barrier: E0 from the reactants' ground level to the\n"
             "transition state's, in cm-1 or a str with its unit. tunnelling: 'none',\n"
             "'wigner' or 'eckart' (which needs reaction_energy); imaginary_frequency in\n"
             "cm-1, by default the one read_molecule left out of ts. concentration:\n"
             "'molecule' (cm3/(molecule s)) or 'mol' (cm3/(mol s)) for two reactants.");

  module.def("fit_arrhenius", &fitArrheniusOf, py::arg("temperature"), py::arg("k"), py::kw_only(),
             py::arg("modified") = true,
             "Fits A T^n e^(-Ea/RT) (modified) or A e^(-Ea/RT) to k by unweighted least\n"
             "squares on ln k. Returns (A, n, Ea, largest_deviation): A in k's units, n 0\n"
             "for the plain form, Ea in J/mol, the deviation max |k_fit/k - 1| in percent.");

  // Takes doubles, unlike rrkm and tst, so an energy written as a str with a unit is not accepted
  // here. The four parameters share one type, so the names below must keep the order of the
  // lambda's parameters.
  module.def(
      "eckart_transmission",
      [](double energy, double height, double reactionEnergy, double imaginaryFrequency) {
        return eckartTransmission(eckartOf(height, reactionEnergy, imaginaryFrequency), energy);
      },
      py::arg("energy"), py::kw_only(), py::arg("height"), py::arg("reaction_energy"), py::arg("imaginary_frequency"),
      "The Eckart barrier's transmission P(E) at the energy E (cm-1) above the\n"
      "reactants: height its top above them, reaction_energy the products' level,\n"
      "imaginary_frequency at its top, all in cm-1.");
  module.def(
      "eckart_kappa",
      [](double temperature, double height, double reactionEnergy, double imaginaryFrequency) {
        // kappa divides by kT, so zero has no meaning here, and the negated comparison catches NaN
        // as well. This runs before eckartOf, so a bad temperature is reported ahead of a bad
        // barrier.
        if (!(temperature > 0) || !std::isfinite(temperature)) throw py::value_error("the temperature must be > 0");
        return eckartKappa(eckartOf(height, reactionEnergy, imaginaryFrequency), temperature);
      },
      py::arg("temperature"), py::kw_only(), py::arg("height"), py::arg("reaction_energy"),
      py::arg("imaginary_frequency"),
      "kappa(T) = e^(V1/kT)/kT times the integral of P(E) e^(-E/kT) from the higher\n"
      "end up, to a relative 1e-8.");
}

}  // namespace

// The only function here outside the unnamed namespace, and so the one other sources can call.
// Neither part uses a class the other registers, so their order is free.
void defineRates(py::module_& module) {
  defineRrkm(module);
  defineThermalRates(module);
}

}  // namespace vibcnt::python
