// A molecule as Python sees it: Molecule, read_molecule and from_cclib.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "python/module_parts.h"
#include "python/python_numbers.h"
#include "vibcnt/decimal.h"
#include "vibcnt/molecule.h"

namespace py = pybind11;

namespace vibcnt::python {
namespace {

// Tries the module's own classes first, then anything that behaves as a number, which becomes a
// Harmonic of that wavenumber, so a list may mix the two. index counts from 0 and the messages
// from 1: the item at index 2 is reported as oscillator 3. A new kind of oscillator needs a test
// here and its name in the last message.
Oscillator oscillatorOf(const py::handle& item, std::size_t index) {
  if (py::isinstance<Harmonic>(item)) return item.cast<Harmonic>();
  if (py::isinstance<Morse>(item)) return item.cast<Morse>();
  if (py::isinstance<Levels>(item)) return item.cast<Levels>();
  if (py::isinstance<Rotor>(item)) return item.cast<Rotor>();
  if (py::isinstance<LinearRotor>(item)) return item.cast<LinearRotor>();
  if (py::isinstance<SymmetricTop>(item)) return item.cast<SymmetricTop>();
  if (py::isinstance<HinderedRotor>(item)) return item.cast<HinderedRotor>();
  if (py::isinstance<ClassicalTop>(item)) return item.cast<ClassicalTop>();
  // A numpy array has __float__ too, so without the exclusion a nested array could be taken for a
  // wavenumber instead of getting the TypeError below. numpy's scalars are not arrays and pass by
  // their __float__.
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

// Creates Python objects, so the interpreter's lock must be held. What the molecule lacks keeps
// PythonMolecule's default of None.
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
  // Every source but a molecule file counts as an output, so a source added to the enum falls on
  // that side unless this test changes.
  made.fromOutput = molecule.source != MoleculeSource::moleculeFile;
  return made;
}

// read_molecule and from_cclib both get their options here, so they refuse the same arguments in
// the same words.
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

// The arguments are converted before the lock is released, the file is read without it, and errors
// and notices become Python's once it is back. A bad scale or imaginary is thus refused before the
// file is opened.
PythonMolecule readMoleculeOf(const py::object& path, const py::object& scale, const std::string& imaginary) {
  const std::string name = py::str(py::module_::import("os").attr("fspath")(path)).cast<std::string>();
  const ReadOptions options = readOptionsOf(scale, imaginary);
  Molecule molecule;
  try {
    // Its scope is the try block: when readMoleculeFile throws, unwinding destroys `released` and
    // takes the lock back before a handler runs, so the handlers can use Python's API.
    py::gil_scoped_release released;
    molecule = readMoleculeFile(name, options);
  } catch (const MoleculeReadError& refusal) {
    if (refusal.systemError() != 0) {
      // PyErr_SetFromErrnoWithFilename reads errno, which other calls may have changed since the
      // failure, so the saved code is put back first. Python picks the subclass from it: ENOENT
      // becomes FileNotFoundError.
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
    // Nonzero means that a warnings filter turned the warning into an error: the exception is
    // already set, and the read ends with it instead of returning a molecule.
    if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 1) != 0) throw py::error_already_set();
  }
  return pythonMoleculeOf(molecule);
}

// What cclib parsed from any program it reads: its vibfreqs (cm-1), and
// rotconsts (GHz, a row a geometry: the last) and atommasses where
// present; the frequencies as the decimals repr shows.
PythonMolecule fromCclib(const py::object& data, const py::object& scale, const std::string& imaginary) {
  // Fills a PythonMolecule directly, without a Molecule in between, so electronic stays 1 and
  // symmetry_number None. Only vibfreqs is required; masses and rotational constants are taken
  // where the data has them.
  const ReadOptions options = readOptionsOf(scale, imaginary);
  if (!py::hasattr(data, "vibfreqs")) throw py::value_error("the data holds no vibfreqs: no frequency calculation");
  PythonMolecule made;
  made.fromOutput = true;
  std::size_t mode = 0;
  for (const py::handle frequency : py::iterable(data.attr("vibfreqs"))) {
    // Counts every frequency, those left out too, so the number in a message is the position in
    // vibfreqs from 1: in [0, -500, 1200] the imaginary mode is mode 2.
    ++mode;
    // py::float_ first turns a numpy scalar into a Python float, so decimalOf meets one type
    // whatever the array's own.
    const Decimal wavenumber = decimalOf(py::float_(py::reinterpret_borrow<py::object>(frequency)), "frequency");
    const TakenMode taken = takeMode(wavenumber, options);
    // There is no default case, so a compiler that checks switches over enums can point here when
    // a kind is added.
    switch (taken.kind) {
      case TakenMode::Kind::leftOut: break;
      case TakenMode::Kind::imaginaryRefused:
        throw py::value_error("mode " + std::to_string(mode) + " of " + toString(wavenumber) +
                              " cm-1 is imaginary (a transition state's reaction coordinate): imaginary='drop' "
                              "leaves it out");
      case TakenMode::Kind::imaginaryLeftOut: made.imaginaryFrequencies.push_back(taken.value); break;
      case TakenMode::Kind::notHeld:
        throw py::value_error("the frequency " + toString(wavenumber) + " scaled by " + toString(options.scale) +
                              " is not held exactly");
      case TakenMode::Kind::oscillator: made.oscillators.push_back(Harmonic{taken.value}); break;
    }
  }
  // Reached also where each mode was a zero or was dropped as imaginary, not just for an empty
  // vibfreqs.
  if (made.oscillators.empty()) throw py::value_error("the data holds no frequency to count");
  if (py::hasattr(data, "atommasses")) {
    double mass = 0;
    for (const py::handle atom : py::iterable(data.attr("atommasses"))) mass += atom.cast<double>();
    made.mass = py::float_(mass);
  }
  if (py::hasattr(data, "rotconsts")) {
    // atleast_2d makes a single row [a, b, c] into [[a, b, c]], so that index -1 picks the last
    // geometry's row in either form; on the flat one it would pick the number c, which the loop
    // could not run over.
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

// Takes over just the oscillators and the electronic degeneracy of a read Molecule. Its mass,
// rotational constants and symmetry number stay behind, so a caller that needs them must look at
// the PythonMolecule itself. A plain sequence leaves the degeneracy at Molecule's own default.
Molecule moleculeOf(const py::object& oscillators) {
  Molecule molecule;
  if (py::isinstance<PythonMolecule>(oscillators)) {
    const auto& read = oscillators.cast<const PythonMolecule&>();
    molecule.oscillators = read.oscillators;
    molecule.electronicDegeneracy = read.electronic;
    return molecule;
  }
  // A non-empty string passes this test, being iterable, but oscillatorOf then refuses its first
  // character as oscillator 1. An empty sequence passes and gives a molecule without oscillators.
  if (!py::isinstance<py::iterable>(oscillators)) {
    throw py::type_error("oscillators must be a Molecule or a sequence of oscillators, not " +
                         std::string(py::str(py::type::of(oscillators).attr("__name__"))));
  }
  for (const py::handle item : py::reinterpret_borrow<py::iterable>(oscillators)) {
    molecule.oscillators.push_back(oscillatorOf(item, molecule.oscillators.size()));
  }
  return molecule;
}

void defineMolecules(py::module_& module) {
  py::class_<PythonMolecule>(module, "Molecule",
                             "A molecule as read by read_molecule or from_cclib.\n\n"
                             "oscillators: the list count_states takes; electronic: the ground level's\n"
                             "degeneracy, which count_states multiplies the counts by; mass (amu),\n"
                             "rotational_constants (cm-1) and symmetry_number: what the file or an output\n"
                             "gave, None where absent; thermo takes the mass for the translation.")
      .def_property_readonly("oscillators",
                             [](const PythonMolecule& m) {
                               // A new list on each access: appending to it leaves the molecule
                               // unchanged.
                               py::list oscillators;
                               for (const Oscillator& o : m.oscillators) {
                                 // Casts the kind held rather than the variant, whose converter is
                                 // in pybind11/stl.h, not included here. The kind's class must
                                 // have been registered by defineOscillators.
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
        // Absent values and an electronic degeneracy of 1 are left out, so the text names just
        // what departs from the defaults.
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
}

}  // namespace vibcnt::python
