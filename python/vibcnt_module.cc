// The Python module vibcnt: a thin binding of the library's count, its
// numbers the library's own, its columns NumPy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "python/module_parts.h"
#include "python/python_numbers.h"
#include "python/read_only_array.h"
#include "vibcnt/arrhenius.h"
#include "vibcnt/decimal.h"
#include "vibcnt/molecule.h"
#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"
#include "vibcnt/thermo.h"
#include "vibcnt/tst.h"
#include "vibcnt/tunnelling.h"
#include "vibcnt/version.h"

namespace py = pybind11;

namespace vibcnt::python {

std::function<bool()> interruptHook() {
  return [] {
    py::gil_scoped_acquire held;
    return PyErr_CheckSignals() != 0;
  };
}

namespace {

Column columnNamed(const std::string& name) {
  const std::pair<const char*, Column> columns[] = {{"energy", Column::energy},   {"states", Column::states},
                                                    {"density", Column::density}, {"sum", Column::sum},
                                                    {"sum_low", Column::sumLow},  {"sum_high", Column::sumHigh}};
  for (const auto& [known, column] : columns) {
    if (name == known) return column;
  }
  throw py::value_error("no column '" + quotedText(name) + "': energy, states, density, sum, sum_low or sum_high");
}

Rounding roundingOf(const std::string& word) {
  if (const std::optional<Rounding> rounding = roundingNamed(word)) return *rounding;
  throw py::value_error("rounding must be 'nearest', 'down' or 'up', not '" + word + "'");
}

// A count as Python sees it: the library's count, and each column as a
// NumPy array the library fills in place on first use, outside the
// interpreter's lock, and kept. Columns that are one count (the bracket of
// levels that all lie on cells, the side of the bracket the rounding is)
// are one array.
class PythonCount {
 public:
  explicit PythonCount(StateCount count) : count_(std::move(count)) {}

  const StateCount& count() const { return count_; }

  // requires the interpreter's lock held
  py::array column(Column column) {
    column = sameAs(column);
    py::object& kept = columns_[static_cast<std::size_t>(column)];
    if (kept) return kept;
    // The values live in a bytes object, filled before anyone else sees
    // it: an array on memory that is read-only cannot be made writable, so
    // no reader can change what every later reader of the column gets.
    const std::size_t bytes = count_.cells() * sizeof(double);
    py::bytes storage =
        py::reinterpret_steal<py::bytes>(PyBytes_FromStringAndSize(nullptr, static_cast<py::ssize_t>(bytes)));
    if (!storage) throw py::error_already_set();
    const std::span<double> values(reinterpret_cast<double*>(PyBytes_AS_STRING(storage.ptr())), count_.cells());
    {
      py::gil_scoped_release released;
      count_.fill(column, values);
    }
    // Another thread may have filled it meanwhile: the first kept is the one.
    if (!kept) kept = py::module_::import("numpy").attr("frombuffer")(storage, py::arg("dtype") = "float64");
    return kept;
  }

 private:
  Column sameAs(Column column) const {
    const bool sumSide = column == Column::sumLow || column == Column::sumHigh;
    return sumSide && !count_.real() && count_.sameCount(column, Column::sum) ? Column::sum : column;
  }

  StateCount count_;
  std::array<py::object, 6> columns_;
};

Oscillator oscillatorOf(const py::handle& item, std::size_t index) {
  if (py::isinstance<Harmonic>(item)) return item.cast<Harmonic>();
  if (py::isinstance<Morse>(item)) return item.cast<Morse>();
  if (py::isinstance<Levels>(item)) return item.cast<Levels>();
  if (py::isinstance<Rotor>(item)) return item.cast<Rotor>();
  if (py::isinstance<LinearRotor>(item)) return item.cast<LinearRotor>();
  if (py::isinstance<SymmetricTop>(item)) return item.cast<SymmetricTop>();
  if (py::isinstance<HinderedRotor>(item)) return item.cast<HinderedRotor>();
  if (py::isinstance<ClassicalTop>(item)) return item.cast<ClassicalTop>();
  if (!py::isinstance<py::str>(item) && !py::isinstance<py::array>(item) &&
      (PyIndex_Check(item.ptr()) != 0 || PyObject_HasAttrString(item.ptr(), "__float__") != 0)) {
    try {
      return Harmonic{decimalOf(item, "wavenumber")};
    } catch (const py::value_error& refusal) {
      throw py::value_error("oscillator " + std::to_string(index + 1) + ": " + refusal.what());
    }
  }
  throw py::type_error("oscillator " + std::to_string(index + 1) +
                       " must be a Harmonic, Morse, Levels, Rotor, LinearRotor, SymmetricTop, HinderedRotor, "
                       "ClassicalTop or a number, not " +
                       std::string(py::str(py::type::of(item).attr("__name__"))));
}

// A molecule as read: its oscillators as the module's objects, and what an
// output printed of it.
struct PythonMolecule {
  std::vector<Oscillator> oscillators;
  std::uint32_t electronic = 1;
  py::object mass = py::none();
  py::object rotationalConstants = py::none();
  py::object symmetryNumber = py::none();
  // The magnitudes (cm-1) of the imaginary modes imaginary='drop' left out.
  std::vector<Decimal> imaginaryFrequencies;
  // Read from a frequency calculation's output: its mass and rotation
  // are the whole molecule's, which thermo takes as vibthermo does.
  bool fromOutput = false;
};

// The molecule of a Molecule, or of a sequence of oscillators.
Molecule moleculeOf(const py::object& oscillators) {
  Molecule molecule;
  if (py::isinstance<PythonMolecule>(oscillators)) {
    const auto& read = oscillators.cast<const PythonMolecule&>();
    molecule.oscillators = read.oscillators;
    molecule.electronicDegeneracy = read.electronic;
    return molecule;
  }
  if (!py::isinstance<py::iterable>(oscillators)) {
    throw py::type_error("oscillators must be a Molecule or a sequence of oscillators, not " +
                         std::string(py::str(py::type::of(oscillators).attr("__name__"))));
  }
  for (const py::handle item : py::reinterpret_borrow<py::iterable>(oscillators)) {
    molecule.oscillators.push_back(oscillatorOf(item, molecule.oscillators.size()));
  }
  return molecule;
}

HarmonicRule harmonicRuleOf(const std::string& word) {
  if (const std::optional<HarmonicRule> rule = harmonicRuleNamed(word)) return *rule;
  throw py::value_error("harmonic must be 'quantum' or 'levels', not '" + quotedText(word) + "'");
}

std::uint64_t maxWorkOf(const py::object& maxWork) {
  if (py::isinstance<py::bool_>(maxWork) || PyIndex_Check(maxWork.ptr()) == 0 || py::isinstance<py::array>(maxWork)) {
    throw py::type_error("max_work must be an int");
  }
  const py::int_ work = py::reinterpret_steal<py::int_>(PyNumber_Index(maxWork.ptr()));
  if (work < py::int_(1) || work > py::int_(~std::uint64_t{0})) {
    throw py::value_error("max_work must be from 1 to 2**64 - 1");
  }
  return work.cast<std::uint64_t>();
}

Grid gridOf(const py::object& top, const py::object& cell, const std::string& rounding, const py::object& maxWork,
            const std::string& harmonic) {
  Grid grid;
  grid.harmonic = harmonicRuleOf(harmonic);
  grid.top = energyOf(top, "top", grid.topUnit);
  grid.cell = decimalOf(cell, "cell");
  grid.rounding = roundingOf(rounding);
  grid.maxWork = maxWorkOf(maxWork);
  return grid;
}

// The count of `molecule`, made without the interpreter's lock; `what`
// names the molecule in a refusal where there are more than one.
// requires the interpreter's lock held
StateCount countWithoutTheLock(const Molecule& molecule, Grid grid, const std::string& what = {}) {
  grid.cancelled = interruptHook();
  std::optional<StateCount> count;
  withoutTheLock([&] { count.emplace(countStates(molecule, grid)); }, what);
  return std::move(*count);
}

std::unique_ptr<PythonCount> countStatesOf(const py::object& oscillators, const py::object& top, const py::object& cell,
                                           const std::string& rounding, const py::object& maxWork,
                                           const std::string& harmonic) {
  return std::make_unique<PythonCount>(
      countWithoutTheLock(moleculeOf(oscillators), gridOf(top, cell, rounding, maxWork, harmonic)));
}

// RRKM's rate constants as Python sees them: read-only arrays.
// A cell's index as Python gives it: an int from 0 to the last cell, or
// IndexError (a negative one too: cells are energies, not a sequence's end).
std::size_t cellIndexOf(const PythonCount& c, const py::int_& index) {
  const auto cells = static_cast<long long>(c.count().cells());
  int overflow = 0;
  const long long j = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  if (overflow != 0 || j < 0 || j >= cells) {
    throw py::index_error("cell " + py::repr(static_cast<const py::handle&>(index)).cast<std::string>() +
                          " is not on the grid of cells 0 to " + std::to_string(cells - 1));
  }
  return static_cast<std::size_t>(j);
}

struct PythonRates {
  py::array energy, k, kLow, kHigh, w, rho, window;
};

// Each row's window width in cm-1, (2h + 1) cells.
py::array windowWidths(const DensityWindow& window, Decimal cell) {
  std::vector<double> widths(window.rowHalfCells.size());
  for (std::size_t j = 0; j < widths.size(); ++j) {
    widths[j] =
        toDouble(Decimal::fromUnits(static_cast<Decimal::Units>(2 * window.rowHalfCells[j] + 1) * cell.units()));
  }
  return readOnlyArray(widths);
}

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
  if (!given.is_none()) return decimalOf(given, "imaginary frequency");
  if (py::isinstance<PythonMolecule>(ts)) {
    const auto& read = ts.cast<const PythonMolecule&>();
    if (read.imaginaryFrequencies.size() == 1) return read.imaginaryFrequencies[0];
  }
  return std::nullopt;
}

PythonRates rrkmOf(const py::object& reactant, const py::object& ts, const py::object& barrier, const py::object& top,
                   const py::object& cell, const std::string& rounding, const std::string& harmonic,
                   const py::object& paths, const py::object& window, const std::string& tunnelling,
                   const py::object& reactionEnergy, const py::object& imaginaryFrequency, const py::object& maxWork) {
  Grid grid = gridOf(top, cell, rounding, maxWork, harmonic);
  // The reactant's count is held while the transition state's is made.
  grid.countsAtOnce = 2;
  RateOptions options;
  options.barrier = energyOf(barrier, "barrier", options.barrierUnit);
  options.paths = decimalOf(paths, "reaction path degeneracy");
  const bool automatic = py::isinstance<py::str>(window) && window.cast<std::string>() == "auto";
  if (!window.is_none() && !automatic) options.window = decimalOf(window, "window");
  options.tunnelling = tunnellingOf(tunnelling, false);
  if (!reactionEnergy.is_none()) {
    options.reactionEnergy = energyOf(reactionEnergy, "reaction energy", options.reactionEnergyUnit);
  }
  options.imaginaryFrequency = imaginaryFrequencyOf(imaginaryFrequency, ts);
  options.maxWork = grid.maxWork;
  const StateCount reactantCount = countWithoutTheLock(moleculeOf(reactant), grid, "the reactant: ");
  const StateCount tsCount = countWithoutTheLock(moleculeOf(ts), grid, "the transition state: ");
  std::optional<RateConstants> rates;
  try {
    py::gil_scoped_release released;
    rates.emplace(rrkm(reactantCount, tsCount, options));
  } catch (const Error& refusal) {
    throw py::value_error(refusal.what());
  }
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
    if (!made.whole.rotationalConstants.empty() && !read.symmetryNumber.is_none()) {
      made.whole.symmetryNumber = read.symmetryNumber.cast<int>();
    }
  }
  return made;
}

// One reactant (a Molecule, or a sequence of oscillators), or a sequence
// of one or two of them.
std::vector<TstMolecule> reactantsOf(const py::object& reactants) {
  std::vector<TstMolecule> made;
  const auto isMolecule = [](const py::handle item) {
    return py::isinstance<PythonMolecule>(item) ||
           (py::isinstance<py::iterable>(item) && !py::isinstance<py::str>(item) && !py::isinstance<py::array>(item));
  };
  bool ofMolecules = !py::isinstance<PythonMolecule>(reactants) && py::isinstance<py::iterable>(reactants) &&
                     !py::isinstance<py::array>(reactants);
  if (ofMolecules) {
    for (const py::handle item : py::reinterpret_borrow<py::iterable>(reactants))
      ofMolecules = ofMolecules && isMolecule(item);
  }
  if (!ofMolecules) return {tstMoleculeOf(reactants)};
  for (const py::handle item : py::reinterpret_borrow<py::iterable>(reactants)) {
    made.push_back(tstMoleculeOf(py::reinterpret_borrow<py::object>(item)));
  }
  return made;
}

std::vector<double> temperaturesOf(const py::object& temperatures) {
  std::vector<double> kelvins;
  if (py::isinstance<py::str>(temperatures) || !py::isinstance<py::iterable>(temperatures)) {
    kelvins.push_back(py::float_(temperatures).cast<double>());
  } else {
    for (const py::handle t : py::reinterpret_borrow<py::iterable>(temperatures)) kelvins.push_back(t.cast<double>());
  }
  return kelvins;
}

struct PythonThermalRates {
  py::array temperature, k, kTst, kappa;
};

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
    const std::string& field = refusal.field();
    const std::string who = field == "transitionState"  ? "the transition state: "
                            : field == "reactant"       ? "the reactant: "
                            : field == "secondReactant" ? "the second reactant: "
                                                        : "";
    throw py::value_error(who + refusal.what());
  }
}

py::tuple fitArrheniusOf(const py::object& temperatures, const py::object& k, bool modified) {
  const std::vector<double> kelvins = temperaturesOf(temperatures);
  const std::vector<double> rates = temperaturesOf(k);
  try {
    const ArrheniusFit fit = fitArrhenius(kelvins, rates, modified);
    return py::make_tuple(fit.a, fit.n, fit.activationEnergy, fit.largestDeviation);
  } catch (const Error& refusal) {
    throw py::value_error(refusal.reason());
  }
}

EckartBarrier eckartOf(double height, double reactionEnergy, double imaginaryFrequency) {
  const EckartBarrier barrier{height, reactionEnergy, imaginaryFrequency};
  if (!(height > 0) || !(height - reactionEnergy > 0) || !(imaginaryFrequency > 0) || !std::isfinite(height) ||
      !std::isfinite(reactionEnergy) || !std::isfinite(imaginaryFrequency)) {
    throw py::value_error("an Eckart barrier needs finite heights > 0 from both sides and an imaginary frequency > 0");
  }
  return barrier;
}

// Thermochemistry in SI units, as read-only arrays.
struct PythonThermo {
  py::array temperature, q, enthalpy, entropy, heatCapacity, gibbs;
};

void warn(const std::string& text) {
  if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
}

std::string shortest(double value) { return py::repr(py::float_(value)).cast<std::string>(); }

// What an output gave of the whole molecule, as vibthermo takes it, and
// said as vibthermo says it: its mass for the translation, and its
// rotational constants as a classical rotor unless rotation is "none".
void takeWhatTheOutputGave(const PythonMolecule& read, const std::string& rotation, ThermoOptions& options) {
  if (!read.mass.is_none()) {
    options.mass = decimalOf(read.mass, "mass");
    if (read.fromOutput) warn("the mass " + toString(*options.mass) + " amu taken for the translation");
  } else if (read.fromOutput) {
    warn("the output gives no mass: the translation is left out");
  }
  if (!read.fromOutput || rotation == "none") return;
  std::vector<double> printed;
  if (!read.rotationalConstants.is_none()) {
    for (const py::handle constant : py::iterable(read.rotationalConstants)) printed.push_back(constant.cast<double>());
  }
  options.rotationalConstants = overallRotationOf(printed);
  if (options.rotationalConstants.empty()) {
    warn("the output gives no rotational constants: the overall rotation is left out");
    return;
  }
  options.symmetryNumber = read.symmetryNumber.is_none() ? 1 : read.symmetryNumber.cast<int>();
  std::string said;
  for (const double constant : options.rotationalConstants)
    said.append(said.empty() ? "" : " ").append(shortest(constant));
  warn(std::string("the rotation taken as a classical ") +
       (options.rotationalConstants.size() == 1 ? "linear rotor" : "top") + " of " + said + " cm-1, symmetry number " +
       std::to_string(options.symmetryNumber));
}

PythonThermo thermoOf(const py::object& oscillators, const py::object& temperatures, const py::object& mass,
                      const py::object& electronic, double pressure, const std::string& rotation,
                      const py::object& maxWork) {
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
    const std::optional<std::int64_t> whole = wholeNumberOf(degeneracy, 1, 2147483647);
    if (!whole) {
      throw py::value_error("the electronic degeneracy " + toString(degeneracy) +
                            " is not a whole number from 1 to 2147483647");
    }
    options.electronic = static_cast<std::uint32_t>(*whole);
  }
  std::vector<double> kelvins;
  if (py::isinstance<py::str>(temperatures) || !py::isinstance<py::iterable>(temperatures)) {
    kelvins.push_back(py::float_(temperatures).cast<double>());
  } else {
    for (const py::handle t : py::reinterpret_borrow<py::iterable>(temperatures)) kelvins.push_back(t.cast<double>());
  }
  Thermochemistry table;
  try {
    py::gil_scoped_release released;
    table = thermo(molecule.oscillators, kelvins, options);
  } catch (const Error& refusal) {
    throw py::value_error(refusal.what());
  } catch (const Cancelled&) {
    throw py::error_already_set();
  }
  return {readOnlyArray(table.temperature),  readOnlyArray(table.q),
          readOnlyArray(table.enthalpy),     readOnlyArray(table.entropy),
          readOnlyArray(table.heatCapacity), readOnlyArray(table.gibbs)};
}

PythonMolecule pythonMoleculeOf(const Molecule& molecule) {
  PythonMolecule made;
  made.oscillators = molecule.oscillators;
  made.electronic = molecule.electronicDegeneracy;
  if (molecule.mass) made.mass = py::float_(toDouble(*molecule.mass));
  if (!molecule.rotationalConstants.empty()) {
    py::list constants;
    for (const double constant : rotationalConstantsInWavenumbers(molecule)) constants.append(constant);
    made.rotationalConstants = py::tuple(constants);
  }
  if (molecule.symmetryNumber) made.symmetryNumber = py::int_(*molecule.symmetryNumber);
  made.imaginaryFrequencies = molecule.imaginaryFrequencies;
  made.fromOutput = molecule.source != MoleculeSource::moleculeFile;
  return made;
}

ReadOptions readOptionsOf(const py::object& scale, const std::string& imaginary) {
  ReadOptions options;
  options.scale = decimalOf(scale, "scale");
  if (options.scale.units() <= 0) throw py::value_error("the scale " + toString(options.scale) + " is not > 0");
  if (imaginary != "refuse" && imaginary != "drop") {
    throw py::value_error("imaginary must be 'refuse' or 'drop', not '" + quotedText(imaginary) + "'");
  }
  options.dropImaginary = imaginary == "drop";
  return options;
}

PythonMolecule readMoleculeOf(const py::object& path, const py::object& scale, const std::string& imaginary) {
  const std::string name = py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
  const ReadOptions options = readOptionsOf(scale, imaginary);
  Molecule molecule;
  try {
    py::gil_scoped_release released;
    molecule = readMoleculeFile(name, options);
  } catch (const MoleculeReadError& refusal) {
    if (refusal.systemError() != 0) {
      errno = refusal.systemError();
      PyErr_SetFromErrnoWithFilename(PyExc_OSError, name.c_str());
      throw py::error_already_set();
    }
    std::string reason = refusal.what();
    if (refusal.imaginaryMode()) reason += ": imaginary='drop' leaves it out";
    throw py::value_error(quotedName(name) + (refusal.line() == 0 ? "" : ":" + std::to_string(refusal.line())) + ": " +
                          reason);
  }
  // The notices a command would print go to Python's warnings.
  for (const auto& [line, notice] : molecule.notices) {
    std::string text = quotedName(name);
    text.append(":").append(std::to_string(line)).append(": ").append(notice);
    if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
  }
  return pythonMoleculeOf(molecule);
}

// What cclib parsed from any program it reads: its vibfreqs (cm-1), and
// rotconsts (GHz, a row a geometry: the last) and atommasses where
// present; the frequencies as the decimals repr shows.
PythonMolecule fromCclib(const py::object& data, const py::object& scale, const std::string& imaginary) {
  const ReadOptions options = readOptionsOf(scale, imaginary);
  if (!py::hasattr(data, "vibfreqs")) throw py::value_error("the data holds no vibfreqs: no frequency calculation");
  PythonMolecule made;
  made.fromOutput = true;
  std::size_t mode = 0;
  for (const py::handle frequency : py::iterable(data.attr("vibfreqs"))) {
    ++mode;
    const Decimal wavenumber = decimalOf(py::float_(py::reinterpret_borrow<py::object>(frequency)), "frequency");
    if (wavenumber.units() == 0) continue;
    if (wavenumber.units() < 0) {
      if (!options.dropImaginary) {
        throw py::value_error("mode " + std::to_string(mode) + " of " + toString(wavenumber) +
                              " cm-1 is imaginary (a transition state's reaction coordinate): imaginary='drop' "
                              "leaves it out");
      }
      made.imaginaryFrequencies.push_back(Decimal::fromUnits(-wavenumber.units()));
      continue;
    }
    const std::optional<Decimal> scaled =
        options.scale == Decimal(1) ? std::optional<Decimal>(wavenumber) : exactProduct(wavenumber, options.scale);
    if (!scaled) {
      throw py::value_error("the frequency " + toString(wavenumber) + " scaled by " + toString(options.scale) +
                            " is not held exactly");
    }
    made.oscillators.push_back(Harmonic{*scaled});
  }
  if (made.oscillators.empty()) throw py::value_error("the data holds no frequency to count");
  if (py::hasattr(data, "atommasses")) {
    double mass = 0;
    for (const py::handle atom : py::iterable(data.attr("atommasses"))) mass += atom.cast<double>();
    made.mass = py::float_(mass);
  }
  if (py::hasattr(data, "rotconsts")) {
    const py::object rows = py::module_::import("numpy").attr("atleast_2d")(data.attr("rotconsts"));
    py::list constants;
    for (const py::handle constant : py::iterable(rows[py::int_(-1)])) {
      constants.append(constant.cast<double>() / gigahertzPerWavenumber);
    }
    made.rotationalConstants = py::tuple(constants);
  }
  return made;
}

}  // namespace
}  // namespace vibcnt::python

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

  defineOscillators(module);

  py::class_<PythonCount>(module, "StateCount",
                          "The count of one molecule on one grid (from count_states).\n\n"
                          "Its columns are read-only float64 arrays, one value a cell: cell j\n"
                          "stands for j * cell cm-1. Exact counts are correctly rounded to\n"
                          "float64; exact_sum and exact_states give them as ints.")
      .def_property_readonly(
          "energy", [](PythonCount& c) { return c.column(Column::energy); },
          "The energy of each cell, j * cell (cm-1).")
      .def_property_readonly(
          "states", [](PythonCount& c) { return c.column(Column::states); },
          "The states of each cell; cell 0 holds the ground state.")
      .def_property_readonly(
          "density", [](PythonCount& c) { return c.column(Column::density); },
          "The density of states: states / cell (per cm-1).")
      .def_property_readonly(
          "sum", [](PythonCount& c) { return c.column(Column::sum); },
          "The sum of states to each cell, the ground state included.")
      .def_property_readonly(
          "sum_low", [](PythonCount& c) { return c.column(Column::sumLow); },
          "The sum of states with every level rounded up: at or below the true sum.")
      .def_property_readonly(
          "sum_high", [](PythonCount& c) { return c.column(Column::sumHigh); },
          "The sum of states with every level rounded down: at or above the true sum;\n"
          "NaN where rounding down puts a harmonic quantum, or a level of a Morse\n"
          "ladder without end, in cell 0.")
      .def_property_readonly(
          "exact_cells", [](const PythonCount& c) { return c.count().exactCells(); },
          "How many cells from 0 are exact in every column; past them the values are\n"
          "rounded to doubles, from the exact counts below, each rounded once.")
      .def(
          "exact_cells_of",
          [](const PythonCount& c, const std::string& name) { return c.count().exactCells(columnNamed(name)); },
          py::arg("column"),
          "How many cells from 0 one column ('states', 'sum', 'sum_low', 'sum_high',\n"
          "'energy', 'density') is exact in, each up to its own overflow: a cell's\n"
          "states stay exact past the sums' range.")
      .def_property_readonly(
          "cell", [](const PythonCount& c) { return numberOf(c.count().cell()); }, "The width of a cell (cm-1).")
      .def(
          "exact_sum",
          [](const PythonCount& c, const py::int_& index) -> py::object {
            const std::size_t j = cellIndexOf(c, index);
            const std::optional<Count> sum = c.count().exactSum(j);
            return sum ? exactValue(*sum, c.count().symmetryDivisor()) : py::none();
          },
          py::arg("j"),
          "The sum of states to cell j, exactly: an int, or a fractions.Fraction where\n"
          "the symmetry numbers do not divide it; None past the exact range.")
      .def(
          "exact_states",
          [](const PythonCount& c, const py::int_& index) -> py::object {
            const std::size_t j = cellIndexOf(c, index);
            const std::optional<Count> states = c.count().exactStates(j);
            return states ? exactValue(*states, c.count().symmetryDivisor()) : py::none();
          },
          py::arg("j"), "The states of cell j, exactly, as exact_sum gives them; None past the exact range.")
      .def_property_readonly(
          "real", [](const PythonCount& c) { return c.count().real(); },
          "Whether a classical rotor made the count real: its columns are then float64\n"
          "throughout, sum_low and sum_high rounded outward, and no value is exact.")
      .def_property_readonly(
          "symmetry_divisor", [](const PythonCount& c) { return pythonInt(c.count().symmetryDivisor()); },
          "The product of the rotors' symmetry numbers, which divides every count.")
      .def(
          "density_window",
          [](const PythonCount& c, const py::object& width) {
            const bool automatic = py::isinstance<py::str>(width) && width.cast<std::string>() == "auto";
            const Decimal w = automatic ? Decimal() : decimalOf(width, "window");
            std::optional<DensityWindow> window;
            try {
              py::gil_scoped_release released;
              window.emplace(automatic ? automaticDensityWindow(c.count()) : densityWindow(c.count(), w));
            } catch (const Error& refusal) {
              throw py::value_error(refusal.what());
            }
            if (automatic) {
              return py::make_tuple(readOnlyArray(window->density), readOnlyArray(window->low),
                                    readOnlyArray(window->high), windowWidths(*window, c.count().cell()));
            }
            return py::make_tuple(readOnlyArray(window->density), readOnlyArray(window->low),
                                  readOnlyArray(window->high));
          },
          py::arg("width"),
          "The density of states over a window of width cm-1 (an odd whole number\n"
          "of cells 2h + 1) centred on each cell, and its bracket, as three arrays\n"
          "(density, low, high) per cm-1: (G(j + h) - G(j - h - 1)) / width, and\n"
          "bounds that hold the true states in (E - width/2, E + width/2]. Each is\n"
          "the exact quotient rounded: to the nearest, low down, high up. NaN where\n"
          "the window passes the top. width 'auto': at each cell the narrowest window\n"
          "at least 10 cm-1 wide whose low side holds 100 states, at most a tenth of\n"
          "the energy, and a fourth array of each row's width.")
      .def("__len__", [](const PythonCount& c) { return c.count().cells(); })
      .def("__repr__", [](const PythonCount& c) {
        return "<vibcnt.StateCount of " + std::to_string(c.count().cells()) + " cells of " +
               toString(c.count().cell()) + " cm-1>";
      });

  py::class_<PythonMolecule>(module, "Molecule",
                             "A molecule as read by read_molecule or from_cclib.\n\n"
                             "oscillators: the list count_states takes; electronic: the ground level's\n"
                             "degeneracy, which count_states multiplies the counts by; mass (amu),\n"
                             "rotational_constants (cm-1) and symmetry_number: what the file or an output\n"
                             "gave, None where absent; thermo takes the mass for the translation.")
      .def_property_readonly("oscillators",
                             [](const PythonMolecule& m) {
                               py::list oscillators;
                               for (const Oscillator& o : m.oscillators) {
                                 std::visit([&](const auto& kind) { oscillators.append(py::cast(kind)); }, o);
                               }
                               return oscillators;
                             })
      .def_readonly("mass", &PythonMolecule::mass)
      .def_readonly("electronic", &PythonMolecule::electronic)
      .def_readonly("rotational_constants", &PythonMolecule::rotationalConstants)
      .def_readonly("symmetry_number", &PythonMolecule::symmetryNumber)
      .def_property_readonly(
          "imaginary_frequencies",
          [](const PythonMolecule& m) {
            py::list magnitudes;
            for (const Decimal frequency : m.imaginaryFrequencies) magnitudes.append(toDouble(frequency));
            return py::tuple(magnitudes);
          },
          "The magnitudes (cm-1) of the imaginary modes imaginary='drop' left out: a\n"
          "transition state's one is its reaction coordinate, which tst and rrkm take.")
      .def_readonly("from_output", &PythonMolecule::fromOutput,
                    "Read from a frequency calculation's output: thermo then takes its mass and\n"
                    "rotation as vibthermo does.")
      .def("__repr__", [](const PythonMolecule& m) {
        // What it holds, as thermo and tst take it.
        std::string said = "<vibcnt.Molecule of " + std::to_string(m.oscillators.size()) + " oscillators";
        if (!m.mass.is_none()) said += ", mass " + py::repr(m.mass).cast<std::string>() + " amu";
        if (m.electronic != 1) said += ", electronic degeneracy " + std::to_string(m.electronic);
        if (!m.rotationalConstants.is_none()) {
          said += ", rotational constants " + py::repr(m.rotationalConstants).cast<std::string>() + " cm-1";
        }
        if (!m.symmetryNumber.is_none()) said += ", symmetry number " + py::repr(m.symmetryNumber).cast<std::string>();
        for (const Decimal frequency : m.imaginaryFrequencies) said += ", imaginary " + toString(frequency) + "i cm-1";
        if (m.fromOutput) said += ", from an output";
        return said + ">";
      });

  module.def("read_molecule", &readMoleculeOf, py::arg("path"), py::kw_only(), py::arg("scale") = 1,
             py::arg("imaginary") = "refuse",
             "Reads a molecule file, or the output of a Gaussian or ORCA frequency\n"
             "calculation (told by its content), as vibstates reads it.\n\n"
             "From an output: the frequencies of its last frequency calculation,\n"
             "without the zero modes. scale multiplies each harmonic wavenumber,\n"
             "exactly; imaginary='drop' leaves an imaginary mode out (with a\n"
             "warning), where 'refuse' raises ValueError. A file that cannot be read\n"
             "raises OSError; a line it refuses ValueError, naming the line.");

  module.def("from_cclib", &fromCclib, py::arg("data"), py::kw_only(), py::arg("scale") = 1,
             py::arg("imaginary") = "refuse",
             "The molecule of what cclib parsed (cclib.io.ccread) from any program it\n"
             "reads: a harmonic oscillator for each of vibfreqs but zeros, its mass\n"
             "from atommasses and its rotational constants from the last row of\n"
             "rotconsts, where present. scale and imaginary as for read_molecule.");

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

  py::class_<PythonThermo>(module, "Thermochemistry",
                           "A molecule's thermochemistry (from thermo): read-only float64 arrays, one\n"
                           "value a temperature, in SI units.")
      .def_readonly("temperature", &PythonThermo::temperature, "T (K).")
      .def_readonly("q", &PythonThermo::q, "The partition function Q.")
      .def_readonly("enthalpy", &PythonThermo::enthalpy, "H(T) - H(0) (J/mol).")
      .def_readonly("entropy", &PythonThermo::entropy, "S (J/(mol K)).")
      .def_readonly("heat_capacity", &PythonThermo::heatCapacity, "Cp (J/(mol K)).")
      .def_readonly("gibbs", &PythonThermo::gibbs, "G(T) - H(0) = -RT ln Q (J/mol).");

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

  py::class_<PythonThermalRates>(module, "ThermalRateConstants",
                                 "Thermal rate constants (from tst): read-only float64 arrays, one value a\n"
                                 "temperature; 1/s for one reactant, cm3/(molecule s) or cm3/(mol s) for two.")
      .def_readonly("temperature", &PythonThermalRates::temperature, "T (K).")
      .def_readonly("k", &PythonThermalRates::k, "k = kappa k_tst.")
      .def_readonly("k_tst", &PythonThermalRates::kTst, "L (kT/h) (Q‡ / Q) e^(-E0/kT), without tunnelling.")
      .def_readonly("kappa", &PythonThermalRates::kappa, "The tunnelling correction.");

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
        if (!(temperature > 0) || !std::isfinite(temperature)) throw py::value_error("the temperature must be > 0");
        return eckartKappa(eckartOf(height, reactionEnergy, imaginaryFrequency), temperature);
      },
      py::arg("temperature"), py::kw_only(), py::arg("height"), py::arg("reaction_energy"),
      py::arg("imaginary_frequency"),
      "kappa(T) = e^(V1/kT)/kT times the integral of P(E) e^(-E/kT) from the higher\n"
      "end up, to a relative 1e-8.");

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

  defineFalloffForms(module);
  defineMasterEquation(module);

  module.def("count_states", &countStatesOf, py::arg("oscillators"), py::kw_only(), py::arg("top"),
             py::arg("cell") = 1.0, py::arg("rounding") = "nearest", py::arg("max_work") = Grid{}.maxWork,
             py::arg("harmonic") = "quantum",
             "Counts the vibrational states of a molecule exactly on cells j * cell,\n"
             "j = 0 ... floor(top / cell) (cm-1); a Molecule's counts are multiplied by\n"
             "its ground electronic degeneracy.\n\n"
             "top: in cm-1, or a str with its unit after the number: '50 kJ/mol',\n"
             "'12 kcal/mol', '1.5 eV' (converted exactly, so the top cell is exact).\n"
             "oscillators: Harmonic, Morse, Levels and the rotors; a plain number stands for\n"
             "Harmonic(number). rounding: how a level goes to a cell, 'nearest' (ties\n"
             "away from zero), 'down' or 'up'. The bracket (sum_low, sum_high) counts\n"
             "the levels rounded up and down where they do not all lie on cells.\n"
             "harmonic: 'quantum', a harmonic quantum rounded once and its levels its\n"
             "multiples, or 'levels', each level rounded on its own.\n\n"
             "max_work: the most cell updates the count may take (a pass over the\n"
             "cells is one a cell); a count estimated past it is refused before it\n"
             "starts.\n\n"
             "Raises ValueError for a molecule or grid it refuses (the message names\n"
             "the oscillator), MemoryError for a grid past the memory the process may\n"
             "take, before anything is allocated. The count runs without the\n"
             "interpreter's lock, and Ctrl+C ends it with KeyboardInterrupt.");
}
