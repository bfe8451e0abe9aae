// The oscillators as Python makes them: each checked as the count checks
// it where it is made, its numbers the decimals they were given as, its
// levels the count's own.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "python/module_parts.h"
#include "python/python_numbers.h"
#include "python/read_only_array.h"
#include "vibcnt/count.h"
#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"
#include "vibcnt/errors.h"
#include "vibcnt/oscillators.h"

namespace py = pybind11;

namespace vibcnt::python {
namespace {

// A rotor's constant as given, 0 where a moment of inertia stands for it.
Decimal constantOf(const py::object& value, const char* what) {
  // The 0 is stored as the constant itself, so constantValue must look at the inertia first, or a
  // rotor made from its inertia would report a constant of 0.
  return value.is_none() ? Decimal(0) : decimalOf(value, what);
}
std::optional<Decimal> inertiaOf(const py::handle& value, const char* what) {
  if (value.is_none()) return std::nullopt;
  return decimalOf(value, what);
}
// The constant, or the one the inertia gives.
py::object constantValue(Decimal constant, const std::optional<Decimal>& inertia) {
  // A constant given directly comes back through numberOf; one that follows from an inertia is a
  // float, computed anew at each access.
  if (!inertia) return numberOf(constant);
  return py::float_(rotationalConstantOf(*inertia));
}

// An oscillator's levels up to `top` as two read-only arrays: energies
// (cm-1) and degeneracies, the states each stands for over sigma.
template <class Kind>
py::tuple levelArrays(const Kind& oscillator, const py::object& top) {
  EnergyUnit unit = EnergyUnit::wavenumber;
  const Decimal highest = energyOf(top, "top", unit);
  OscillatorLevels levels;
  try {
    // Called directly with the lock held, not through withoutTheLock, so the library's Error has
    // to be turned into a ValueError here.
    levels = levelsOf(oscillator, highest, unit);
  } catch (const Error& refusal) {
    throw py::value_error(refusal.what());
  }
  std::vector<double> energies;
  std::vector<double> degeneracies;
  for (std::size_t k = 0; k < levels.energies.size(); ++k) {
    energies.push_back(toDouble(levels.energies[k]));
    // Both are made doubles before dividing, since the result need not be whole: 3 states with
    // divisor 2 give 1.5, where a division of integers would give 1.
    degeneracies.push_back(static_cast<double>(levels.states[k]) / static_cast<double>(levels.divisor));
  }
  return py::make_tuple(readOnlyArray(energies), readOnlyArray(degeneracies));
}

// One text for the levels method of each class that has one; ClassicalTop, a density, has none.
constexpr const char* levelsDoc =
    "The levels from the ground level (0) up to top (cm-1, or a str with its\n"
    "unit) as the count takes them: (energies, degeneracies), read-only float64\n"
    "arrays; a degeneracy is the states the level stands for over the symmetry\n"
    "number, and a degeneracy d of an oscillator is d identical ones.";

// A rotor of one constant, free or linear: B or its moment of inertia,
// sigma, and whether it is classical.
template <class Kind>
void defineRotorClass(py::module_& module, const char* name, const char* doc) {
  // Rotor and LinearRotor share this because they are built from the same four fields. Kind must
  // declare them in the order b, sigma, inertia, classical, as the braces below fill them by
  // position. Python may give b by position but the rest only by keyword, so an inertia cannot be
  // passed for a constant by accident.
  py::class_<Kind>(module, name, doc)
      .def(py::init([](const py::object& b, const py::object& inertia, const py::object& sigma, bool classical) {
             // checked() receives the fields as given, an absent b as 0 and an absent inertia as
             // no value; this lambda does not compare the two itself.
             return checked(
                 Kind{constantOf(b, "B"), decimalOf(sigma, "symmetry number"), inertiaOf(inertia, "I"), classical});
           }),
           py::arg("b") = py::none(), py::kw_only(), py::arg("inertia") = py::none(), py::arg("sigma") = 1,
           py::arg("classical") = false)
      .def_property_readonly("b", [](const Kind& r) { return constantValue(r.b, r.inertia); })
      .def_property_readonly("sigma", [](const Kind& r) { return numberOf(r.sigma); })
      .def_readonly("classical", &Kind::classical)
      .def("levels", &levelArrays<Kind>, py::arg("top"), levelsDoc)
      .def("__repr__", [name](const Kind& r) {
        // The lambda keeps the pointer, not a copy of the text, so name must outlive the class:
        // pass a string literal, as defineFreeRotors does.
        return std::string(name) + "(" + toString(r.b) + ", sigma=" + toString(r.sigma) +
               (r.classical ? ", classical=True)" : ")");
      });
}

// The other classes follow the same pattern: each number becomes a Decimal, so 1000.1 is held as
// written rather than as the nearest binary fraction, checked() judges the finished value, and the
// properties give numbers back. None of them has a setter, so an oscillator once checked is not
// changed through its properties.
void defineHarmonic(py::module_& module) {
  py::class_<Harmonic>(module, "Harmonic",
                       "A harmonic oscillator: levels v * wavenumber for v = 0, 1, 2, ... (cm-1).\n\n"
                       "A degeneracy d stands for d identical oscillators. Its quantum is\n"
                       "rounded to cells once and its levels are the multiples of that.")
      .def(py::init([](const py::object& wavenumber, const py::object& degeneracy) {
             // Braces evaluate from left to right, so when neither argument converts, the
             // wavenumber is the one reported.
             return checked(Harmonic{decimalOf(wavenumber, "wavenumber"), decimalOf(degeneracy, "degeneracy")});
           }),
           py::arg("wavenumber"), py::arg("degeneracy") = 1)
      .def_property_readonly("wavenumber", [](const Harmonic& h) { return numberOf(h.wavenumber); })
      .def_property_readonly("degeneracy", [](const Harmonic& h) { return numberOf(h.degeneracy); })
      .def("levels", &levelArrays<Harmonic>, py::arg("top"), levelsDoc)
      .def("__repr__", [](const Harmonic& h) {
        std::string text = "Harmonic(";
        text.append(toString(h.wavenumber)).append(", degeneracy=").append(toString(h.degeneracy)).append(")");
        return text;
      });
}

// wexe has no default, so a Morse without anharmonicity must say 0 outright. By the docstring's
// formulas, we = 1000 and wexe = 10 give v up to floor(50 - 1/2) = 49, with the first level at
// 1000 - 10 * 1 * 2 = 980.
void defineMorse(py::module_& module) {
  py::class_<Morse>(module, "Morse",
                    "A Morse oscillator: levels E(v) = we v - wexe v (v + 1) above v = 0 (cm-1),\n"
                    "each rounded to a cell on its own.\n\n"
                    "With wexe > 0 the levels are v = 1 ... floor(we / (2 wexe) - 1/2), the last\n"
                    "below the top of the curve; with wexe <= 0 every level up to the top of\n"
                    "the grid. A degeneracy d stands for d identical oscillators, without\n"
                    "cross-anharmonicity between them.")
      .def(py::init([](const py::object& we, const py::object& wexe, const py::object& degeneracy) {
             return checked(Morse{decimalOf(we, "we"), decimalOf(wexe, "wexe"), decimalOf(degeneracy, "degeneracy")});
           }),
           py::arg("we"), py::arg("wexe"), py::arg("degeneracy") = 1)
      .def_property_readonly("we", [](const Morse& m) { return numberOf(m.we); })
      .def_property_readonly("wexe", [](const Morse& m) { return numberOf(m.wexe); })
      .def_property_readonly("degeneracy", [](const Morse& m) { return numberOf(m.degeneracy); })
      .def("levels", &levelArrays<Morse>, py::arg("top"), levelsDoc)
      .def("__repr__", [](const Morse& m) {
        std::string text = "Morse(";
        text.append(toString(m.we)).append(", ").append(toString(m.wexe));
        text.append(", degeneracy=").append(toString(m.degeneracy)).append(")");
        return text;
      });
}

// Takes the energies themselves, not the spacings: 100, 250, 250 is a single level at 100 and a
// doubly degenerate one at 250. The ground level is implied and not listed.
void defineLevels(py::module_& module) {
  py::class_<Levels>(module, "Levels",
                     "An oscillator given by its levels above its ground level (cm-1): a\n"
                     "non-decreasing sequence of numbers > 0; a repeated value is a degenerate\n"
                     "level.")
      .def(py::init([](const py::iterable& energies) {
             // A string is iterable too, but as characters, not levels.
             if (py::isinstance<py::str>(energies) || py::isinstance<py::bytes>(energies)) {
               // Bytes would even convert, since they iterate as integers: b'ab' would become
               // levels at 97 and 98.
               throw py::type_error("the levels must be a sequence of numbers, not a string");
             }
             Levels levels;
             // Nothing is sorted here, so a sequence out of order reaches checked() as it was
             // given. One pass is made, so a generator serves too.
             for (const py::handle energy : energies) levels.energies.push_back(decimalOf(energy, "level"));
             return checked(std::move(levels));
           }),
           py::arg("energies"))
      .def_property_readonly("energies",
                             [](const Levels& l) {
                               py::list energies;
                               for (const Decimal energy : l.energies) energies.append(numberOf(energy));
                               return py::tuple(energies);
                             })
      .def("levels", &levelArrays<Levels>, py::arg("top"), levelsDoc)
      .def("__repr__", [](const Levels& l) {
        std::string text = "Levels([";
        for (std::size_t i = 0; i < l.energies.size(); ++i)
          text.append(i > 0 ? ", " : "").append(toString(l.energies[i]));
        return text.append("])");
      });
}

// Both classes get the same arguments and methods from defineRotorClass; what sets them apart lies
// in the C++ type that levelsOf is given. By the docstrings' formulas, B = 2 puts the first levels
// above 0 at 2 and 8 for a Rotor, but at 4 and 12 for a LinearRotor.
void defineFreeRotors(py::module_& module) {
  defineRotorClass<Rotor>(module, "Rotor",
                          "A free rotor of one dimension (an internal free rotor, the K-rotor),\n"
                          "counted as a quantum rotor: levels B m^2, m = 0, +-1, +-2, ... (cm-1), 0 once\n"
                          "and each B m^2 twice, every level to the top; its states divided by its\n"
                          "symmetry number sigma. Given by its moment of inertia (amu A^2) instead, B is\n"
                          "16.857629191640176... / inertia cm-1, its levels in floating point within a\n"
                          "stated bound, which the bracket keeps.\n\n"
                          "classical=True makes it a density, G(E) = (2 / sigma) sqrt(E / B): each cell\n"
                          "takes the density's exact integral over its energies, and the count is in\n"
                          "float64, its sum_low and sum_high rounded outward (no exact values, no levels).");
  defineRotorClass<LinearRotor>(module, "LinearRotor",
                                "A linear rotor, two dimensions: levels B J (J + 1) (cm-1), each of 2J + 1\n"
                                "states, every level to the top; its states divided by sigma.\n\n"
                                "classical=True makes it a density, G(E) = E / (sigma B), counted as\n"
                                "Rotor's classical form is.");
}

// Offers no levels method, as a density has no separate levels to list. The three constants may be
// given by position, while inertia and sigma need their keywords.
void defineClassicalTop(py::module_& module) {
  py::class_<ClassicalTop>(module, "ClassicalTop",
                           "A top of three constants A, B, C (cm-1), an asymmetric one or any top\n"
                           "taken as classical: a density, G(E) = (4 / (3 sigma)) E^(3/2) / sqrt(A B C),\n"
                           "counted as Rotor's classical form is. inertia= takes the three moments\n"
                           "(IA, IB, IC) in amu A^2 instead.")
      .def(py::init([](const py::object& a, const py::object& b, const py::object& c, const py::object& inertia,
                       const py::object& sigma) {
             // Made from the constants first; a triple of inertias is then stored beside them, not
             // converted here. constantValue does that conversion when a property is read.
             ClassicalTop top{constantOf(a, "A"), constantOf(b, "B"), constantOf(c, "C"),
                              decimalOf(sigma, "symmetry number")};
             if (!inertia.is_none()) {
               // py::tuple takes any iterable, so a list or a numpy array does as well; a lone
               // number raises TypeError.
               const py::tuple triple = py::tuple(inertia);
               if (triple.size() != 3) throw py::value_error("inertia must be a triple (IA, IB, IC)");
               // IA, IB and IC belong to A, B and C in that order. A None inside the triple leaves
               // that axis with its constant.
               top.inertiaA = inertiaOf(triple[0], "IA");
               top.inertiaB = inertiaOf(triple[1], "IB");
               top.inertiaC = inertiaOf(triple[2], "IC");
             }
             return checked(top);
           }),
           py::arg("a") = py::none(), py::arg("b") = py::none(), py::arg("c") = py::none(), py::kw_only(),
           py::arg("inertia") = py::none(), py::arg("sigma") = 1)
      .def_property_readonly("a", [](const ClassicalTop& t) { return constantValue(t.a, t.inertiaA); })
      .def_property_readonly("b", [](const ClassicalTop& t) { return constantValue(t.b, t.inertiaB); })
      .def_property_readonly("c", [](const ClassicalTop& t) { return constantValue(t.c, t.inertiaC); })
      .def_property_readonly("sigma", [](const ClassicalTop& t) { return numberOf(t.sigma); })
      .def("__repr__", [](const ClassicalTop& t) {
        return "ClassicalTop(" + toString(t.a) + ", " + toString(t.b) + ", " + toString(t.c) +
               ", sigma=" + toString(t.sigma) + ")";
      });
}

// A belongs to the unique axis, so the order of (IA, IB) matters: a prolate top, A > B, has the
// smaller moment as IA, and swapping the pair would make it oblate. With A = 5 and B = 1, J = 1
// lies at 2 for K = 0 and at 2 + 4 = 6 for K = +-1.
void defineSymmetricTop(py::module_& module) {
  py::class_<SymmetricTop>(module, "SymmetricTop",
                           "A symmetric top: levels B J (J + 1) + (A - B) K^2 (cm-1), J = 0, 1, ...,\n"
                           "K = -J ... J, each (J, K) of 2J + 1 states; A the unique axis' constant (A > B\n"
                           "prolate, A < B oblate, A = B spherical); its states divided by sigma.")
      .def(py::init([](const py::object& a, const py::object& b, const py::object& inertia, const py::object& sigma) {
             // Kept in locals because the top is built in one braced expression; both stay empty
             // when no inertia is given.
             std::optional<Decimal> inertiaA;
             std::optional<Decimal> inertiaB;
             if (!inertia.is_none()) {
               const py::tuple pair = py::tuple(inertia);
               if (pair.size() != 2) throw py::value_error("inertia must be a pair (IA, IB)");
               inertiaA = inertiaOf(pair[0], "IA");
               inertiaB = inertiaOf(pair[1], "IB");
             }
             return checked(SymmetricTop{constantOf(a, "A"), constantOf(b, "B"), decimalOf(sigma, "symmetry number"),
                                         inertiaA, inertiaB});
           }),
           py::arg("a") = py::none(), py::arg("b") = py::none(), py::kw_only(), py::arg("inertia") = py::none(),
           py::arg("sigma") = 1)
      .def_property_readonly("a", [](const SymmetricTop& t) { return constantValue(t.a, t.inertiaA); })
      .def_property_readonly("b", [](const SymmetricTop& t) { return constantValue(t.b, t.inertiaB); })
      .def_property_readonly("sigma", [](const SymmetricTop& t) { return numberOf(t.sigma); })
      .def("levels", &levelArrays<SymmetricTop>, py::arg("top"), levelsDoc)
      .def("__repr__", [](const SymmetricTop& t) {
        return "SymmetricTop(" + toString(t.a) + ", " + toString(t.b) + ", sigma=" + toString(t.sigma) + ")";
      });
}

// The potential has two forms, a barrier with its fold or a Fourier series. This binding does not
// choose between them: it passes on what was given, and checked() gets the rotor once every field
// is set. zero_point is worked out each time it is read.
void defineHinderedRotor(py::module_& module) {
  py::class_<HinderedRotor>(module, "HinderedRotor",
                            "A hindered rotor: H = B (-d^2/dphi^2) + V(phi), the potential V0/2 (1 - cos(fold\n"
                            "phi)) (barrier=, fold=) or the Fourier series sum a_k cos(k phi) + sum b_k\n"
                            "sin(k phi) (cos=[a0, a1, ...], sin=[b1, ...]), shifted so that its minimum is\n"
                            "0; solved in the free rotor's basis until every level below the top is stable\n"
                            "to 1e-6 cm-1, its levels from its ground level, each a state, over sigma. B\n"
                            "in cm-1, or inertia= in amu A^2.")
      .def(
          py::init([](const py::object& b, const py::object& inertia, const py::object& barrier, const py::object& fold,
                      const py::object& cosines, const py::object& sines, const py::object& sigma) {
            // Starts from HinderedRotor's own defaults; a barrier, fold or series not given leaves
            // its field untouched, which lets the repr tell a rotor without a barrier.
            HinderedRotor rotor;
            rotor.b = constantOf(b, "B");
            rotor.inertia = inertiaOf(inertia, "I");
            rotor.sigma = decimalOf(sigma, "symmetry number");
            if (!barrier.is_none()) rotor.barrier = decimalOf(barrier, "barrier");
            if (!fold.is_none()) rotor.fold = decimalOf(fold, "fold");
            // The first cosine is a0, the constant term, but the first sine is b1, as sin(0 phi)
            // is zero: cos=[a0, a1] and sin=[b1] both end at k = 1.
            if (!cosines.is_none()) {
              for (const py::handle a : py::iterable(cosines))
                rotor.cosines.push_back(decimalOf(a, "cosine coefficient"));
            }
            if (!sines.is_none()) {
              for (const py::handle s : py::iterable(sines)) rotor.sines.push_back(decimalOf(s, "sine coefficient"));
            }
            return checked(rotor);
          }),
          py::arg("b") = py::none(), py::kw_only(), py::arg("inertia") = py::none(), py::arg("barrier") = py::none(),
          py::arg("fold") = py::none(), py::arg("cos") = py::none(), py::arg("sin") = py::none(), py::arg("sigma") = 1)
      .def_property_readonly("b", [](const HinderedRotor& r) { return constantValue(r.b, r.inertia); })
      .def_property_readonly("sigma", [](const HinderedRotor& r) { return numberOf(r.sigma); })
      .def_property_readonly(
          "zero_point", [](const HinderedRotor& r) { return zeroPointEnergy(r); },
          "The ground level's height above the potential's minimum (cm-1).")
      .def("levels", &levelArrays<HinderedRotor>, py::arg("top"), levelsDoc)
      .def("__repr__", [](const HinderedRotor& r) {
        // Every value it was made with, so that the repr makes it again.
        std::string made = "HinderedRotor(";
        // The inertia goes before b, as in constantValue, because the b stored beside it may be
        // just the 0 from constantOf.
        made += r.inertia ? "inertia=" + toString(*r.inertia) : toString(r.b);
        if (r.barrier) made += ", barrier=" + toString(*r.barrier) + ", fold=" + toString(r.fold);
        const auto list = [](const std::vector<Decimal>& values) {
          std::string text = "[";
          for (const Decimal value : values) text += (text.size() > 1 ? ", " : "") + toString(value);
          return text + "]";
        };
        // The keywords are the constructor's cos and sin, not the field names cosines and sines,
        // or the text could not be evaluated again.
        if (!r.cosines.empty()) made += ", cos=" + list(r.cosines);
        if (!r.sines.empty()) made += ", sin=" + list(r.sines);
        return made + ", sigma=" + toString(r.sigma) + ")";
      });
}

}  // namespace

// Must have run before a Molecule's oscillators are read from Python: that property casts each one
// to its class, and pybind11 refuses to cast a type that is not registered. A new kind needs its
// define function called here and its own test in oscillatorOf.
void defineOscillators(py::module_& module) {
  defineHarmonic(module);
  defineMorse(module);
  defineLevels(module);
  defineFreeRotors(module);
  defineClassicalTop(module);
  defineSymmetricTop(module);
  defineHinderedRotor(module);
}

}  // namespace vibcnt::python
