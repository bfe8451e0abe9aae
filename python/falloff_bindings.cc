// Plog, Troe and Chebyshev as Python sees them: each made from its
// parameters or read from a YAML file, each callable as k(T, P).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "python/module_parts.h"
#include "vibcnt/arrhenius.h"
#include "vibcnt/errors.h"
#include "vibcnt/falloff.h"

namespace py = pybind11;

namespace vibcnt::python {
namespace {

using Triple = std::tuple<double, double, double>;

// Guards the parameters given from Python to Plog and Troe. n and Ea may be zero or negative; only
// A has a sign to keep.
ArrheniusRate arrheniusOf(const Triple& given) {
  const auto [a, n, ea] = given;
  // Written as !(a > 0) and not a <= 0 so that NaN is refused too, since every comparison with NaN
  // is false. An infinite A passes that test and is caught by isfinite.
  if (!(a > 0) || !std::isfinite(a) || !std::isfinite(n) || !std::isfinite(ea)) {
    throw py::value_error("an Arrhenius form is (A, n, Ea) with A > 0 and every value finite");
  }
  return {a, n, ea};
}

// The inverse of arrheniusOf: k_inf or k0 as read from one Troe can be passed unchanged to the
// constructor of another.
Triple tripleOf(const ArrheniusRate& rate) { return {rate.a, rate.n, rate.activationEnergy}; }

// k(T, P) over NumPy's broadcasting, a float for two scalars.
template <class Rate>
py::object evaluate(const Rate& rate, const py::object& temperature, const py::object& pressure) {
  // Runs once for each pair of values after broadcasting. It holds the rate by reference, which is
  // sound because vectorize is applied within this same call.
  const auto at = [&](double t, double p) {
    // The negated form refuses NaN along with zero and negative values. One bad element raises for
    // the whole call, so no partly filled array is returned.
    if (!(t > 0) || !(p > 0)) throw py::value_error("T and P must be > 0");
    return rate(t, p);
  };
  // Temperatures of shape (3, 1) with pressures of shape (4,) give a result of shape (3, 4).
  return py::vectorize(at)(temperature, pressure);
}

// The YAML's units: Cantera's defaults are SI (m, kmol, J/kmol) where the
// file names none.
struct YamlUnits {
  double perConcentration = 1;  // a k0 in the file's cm3/(mol s) times this
  double joulesPerMole = 1;     // an Ea in the file's unit times this
};

// A missing key takes the fallback, which is looked up in the same list and so has to be one of
// its spellings. The match is exact, and a unit not in the list raises ValueError rather than
// being taken as 1, which would scale the rate wrongly without notice.
double unitValue(const py::dict& units, const char* key, const char* fallback,
                 const std::vector<std::pair<std::string, double>>& known) {
  const std::string name = units.contains(key) ? py::str(units[key]).cast<std::string>() : fallback;
  for (const auto& [spelling, value] : known) {
    if (spelling == name) return value;
  }
  throw py::value_error(std::string("the YAML's ") + key + " unit '" + name + "' is not one read here");
}

// Reads the units block at the top level of the document. Without the block an empty dict stands
// in, and each of the three units falls back to its own default; a block that names only some of
// them leaves the others at theirs.
YamlUnits unitsOf(const py::dict& file) {
  const py::dict units = file.contains("units") ? py::dict(file["units"]) : py::dict();
  // The numbers are the centimetres in the length unit and, below, the moles in the quantity unit.
  const double cm = unitValue(units, "length", "m", {{"cm", 1}, {"m", 100}});
  const double mol = unitValue(units, "quantity", "kmol", {{"mol", 1}, {"kmol", 1000}});
  YamlUnits read;
  // Turns a volume per quantity into cm3/mol. With the defaults that is 100 * 100 * 100 / 1000 =
  // 1000, so a k0 of 1 m3/(kmol s) becomes 1000 cm3/(mol s); with cm and mol the factor is 1.
  read.perConcentration = cm * cm * cm / mol;
  // Every factor leads to J/mol: 20 kcal/mol becomes 20 * 4184 = 83680. An energy in K is an
  // activation temperature Ea/R, which the gas constant turns into J/mol.
  read.joulesPerMole = unitValue(
      units, "activation-energy", "J/kmol",
      {{"J/mol", 1}, {"kJ/mol", 1000}, {"cal/mol", 4.184}, {"kcal/mol", 4184}, {"J/kmol", 1e-3}, {"K", gasConstant}});
  return read;
}

// A number, or a str of a number and its unit: "1000.0 Pa", "1.0 atm".
double pressureOf(const py::handle& value) {
  // A value that is not a str is taken to be in pascals already.
  if (!py::isinstance<py::str>(value)) return value.cast<double>();
  const std::string text = value.cast<std::string>();
  // "1.0 atm" splits at the blank into 1.0 and "atm" and gives 101325. Without a blank, find
  // returns npos: substr then takes the whole text as the number, and the unit is Pa. A second
  // blank would stay in the unit's name and be refused.
  const std::size_t blank = text.find(' ');
  // Text that does not start with a number makes std::stod throw std::invalid_argument, which
  // pybind11 hands to Python as ValueError.
  const double number = std::stod(text.substr(0, blank));
  const std::string unit = blank == std::string::npos ? "Pa" : text.substr(blank + 1);
  // The unit names are case-sensitive, and each stands with its value in pascals; a torr is 1/760
  // of an atmosphere, about 133.32.
  for (const auto& [spelling, pascals] : std::vector<std::pair<std::string, double>>{
           {"Pa", 1}, {"kPa", 1e3}, {"bar", 1e5}, {"atm", 101325}, {"torr", 101325.0 / 760}}) {
    if (unit == spelling) return number * pascals;
  }
  throw py::value_error("the pressure unit '" + unit + "' is not one read here");
}

// A is required, and its absence raises KeyError, while a missing b or Ea counts as 0. Only A
// takes aScale, which depends on the order of the reaction: 1 for a rate in 1/s, perConcentration
// for the low-pressure limit, which has one concentration more.
ArrheniusRate yamlArrhenius(const py::handle& given, const YamlUnits& units, double aScale) {
  // The handle does not own its object, so borrowing adds a reference before the dict is made from
  // it. Other keys, such as the P of a PLOG entry, are ignored here.
  const py::dict rate(py::reinterpret_borrow<py::object>(given));
  return {rate["A"].cast<double>() * aScale, rate.contains("b") ? rate["b"].cast<double>() : 0.0,
          rate.contains("Ea") ? rate["Ea"].cast<double>() * units.joulesPerMole : 0.0};
}

// Drops blanks only, so "A + B <=> C" matches "A+B<=>C". The order of the species and the kind of
// arrow still count: "B + A <=> C" is a different equation.
std::string normalised(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// The reaction of `type` in the file: the only one, or the one of `equation`
// (blanks aside).
std::pair<py::dict, YamlUnits> yamlReaction(const py::object& given, const py::object& equation, const char* type) {
  // os.fspath accepts a str or a path object such as pathlib.Path and raises TypeError for a plain
  // number, which open() would take as a file descriptor.
  const std::string path = py::str(py::module_::import("os").attr("fspath")(given)).cast<std::string>();
  // The yaml module is imported at the first read and not with this module, so the constructors
  // and the fits work where it is not installed.
  const py::object yaml = py::module_::import("yaml");
  // The encoding is fixed because Python's default for text files can depend on the locale, and
  // species names need not be plain ASCII.
  const py::object file = py::module_::import("io").attr("open")(path, "r", py::arg("encoding") = "utf-8");
  py::object loaded;
  // The file is closed on both ways out. pybind11 has already moved a Python error into the C++
  // exception, so close() can be called in the handler before the error goes on unchanged.
  try {
    loaded = yaml.attr("safe_load")(file);
  } catch (...) {
    file.attr("close")();
    throw;
  }
  file.attr("close")();
  // An empty file loads as None, so the type is tested before the dict is made; the || keeps the
  // second test from running on anything else.
  if (!py::isinstance<py::dict>(loaded) || !py::dict(loaded).contains("reactions")) {
    throw py::value_error(path + " has no reactions");
  }
  const py::dict document(loaded);
  std::vector<py::dict> found;
  for (const py::handle reaction : py::list(document["reactions"])) {
    const py::dict entry(py::reinterpret_borrow<py::object>(reaction));
    // Entries without a type are passed over, since not every reaction in a file has to name one.
    if (!entry.contains("type") || py::str(entry["type"]).cast<std::string>() != type) continue;
    // The entry's equation is read only when the caller gave one, so a file whose reactions lack
    // that key can still be searched by type alone.
    if (!equation.is_none() &&
        normalised(py::str(entry["equation"]).cast<std::string>()) != normalised(equation.cast<std::string>())) {
      continue;
    }
    // The search goes on after a match, so that a second reaction of the same type is noticed and
    // not silently left out.
    found.push_back(entry);
  }
  // Exactly one match is accepted. Two falloff reactions and no equation give "has more than one
  // falloff reaction: name one by its equation"; an equation that matches nothing gives "has no
  // falloff reaction of the equation ..." with the caller's own spelling.
  if (found.size() != 1) {
    throw py::value_error(path + (found.empty() ? " has no " : " has more than one ") + type + " reaction" +
                          (equation.is_none() ? std::string(found.empty() ? "" : ": name one by its equation")
                                              : " of the equation " + equation.cast<std::string>()));
  }
  // The units travel with the reaction because they stand at the top of the document, which the
  // callers do not see. The dict holds its own reference, so the rest of the document may go.
  return {found.front(), unitsOf(document)};
}

// The table of a fit: k[T][P] as a two-dimensional sequence.
struct Table {
  // k is flat, one temperature after another: k[T][P] of row i and column j lies at i *
  // pressures.size() + j. With 2 temperatures and 3 pressures, k[1][0] is element 3.
  std::vector<double> temperatures, pressures, k;
};

Table tableOf(const py::object& temperatures, const py::object& pressures, const py::object& k) {
  Table table;
  table.temperatures = temperatures.cast<std::vector<double>>();
  table.pressures = pressures.cast<std::vector<double>>();
  const auto rows = k.cast<std::vector<std::vector<double>>>();
  // The shape is checked before anything is flattened. A missing value would otherwise shift every
  // later one to the wrong temperature or pressure. Only the shape is checked here, not the
  // values.
  if (rows.size() != table.temperatures.size()) throw py::value_error("k has not one row a temperature");
  for (const auto& row : rows) {
    if (row.size() != table.pressures.size()) throw py::value_error("k has not one column a pressure");
    table.k.insert(table.k.end(), row.begin(), row.end());
  }
  return table;
}

// Serves every fit whose result has a rate and a largestDeviation. The rate goes out as its
// registered Python class, so a fitted Plog can be called like one made by hand.
template <class Fit>
py::tuple fitted(const Fit& fit) {
  return py::make_tuple(fit.rate, fit.largestDeviation);
}

void definePlog(py::module_& module) {
  py::class_<PlogRate>(module, "Plog",
                       "k(T, P) in the PLOG form: at each pressure (Pa) a modified Arrhenius form\n"
                       "A T^n e^(-Ea/RT) (A in mol, cm and s; Ea in J/mol); ln k linear in ln P\n"
                       "between two, the nearest one's outside them.")
      .def(py::init([](const std::vector<std::tuple<double, double, double, double>>& rates) {
             // Sorted on a copy, since the argument is const. Tuples compare by their first member
             // first, so the order is by pressure and equal pressures end up side by side.
             std::vector<std::tuple<double, double, double, double>> sorted = rates;
             std::sort(sorted.begin(), sorted.end());
             PlogRate rate;
             for (const auto& [p, a, n, ea] : sorted) {
               // With the list sorted, comparing to the last pressure kept is enough to find a
               // repeat: 1e5, 1e3, 1e5 becomes 1e3, 1e5, 1e5, and the third is refused. Two equal
               // pressures would leave no width in ln P to interpolate over.
               if (!(p > 0) || (!rate.pressures.empty() && rate.pressures.back() == p)) {
                 throw py::value_error("each pressure must be > 0 and given once");
               }
               // pressures and rates are parallel lists, rising in pressure, so both grow together
               // and rates[k] belongs to pressures[k].
               rate.pressures.push_back(p);
               rate.rates.push_back(arrheniusOf({a, n, ea}));
             }
             if (rate.pressures.empty()) throw py::value_error("a Plog needs one pressure at least");
             return rate;
           }),
           py::arg("rates"), "rates: a sequence of (P, A, n, Ea).")
      .def_static(
          "from_yaml",
          [](const py::object& path, const py::object& equation) {
            const auto [reaction, units] = yamlReaction(path, equation, "pressure-dependent-Arrhenius");
            PlogRate rate;
            std::vector<std::pair<double, ArrheniusRate>> rates;
            for (const py::handle entry : py::list(reaction["rate-constants"])) {
              // The same entry holds the pressure and the Arrhenius parameters. The factor of 1
              // leaves A as the file has it, while Ea is converted to J/mol.
              rates.emplace_back(pressureOf(py::dict(py::reinterpret_borrow<py::object>(entry))["P"]),
                                 yamlArrhenius(entry, units, 1));
            }
            // The file may list its pressures in any order, so they are sorted here as the
            // constructor does. The comparison looks at the pressure alone and needs no order
            // among the rates.
            std::sort(rates.begin(), rates.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            // The comma joins both pushes into the one statement the loop repeats. A semicolon in
            // its place would leave the second push outside the loop.
            for (const auto& [p, r] : rates) rate.pressures.push_back(p), rate.rates.push_back(r);
            return rate;
          },
          py::arg("path"), py::arg("equation") = py::none(),
          "The pressure-dependent-Arrhenius reaction of a Cantera YAML file: its only\n"
          "one, or the one of `equation`.")
      .def_property_readonly("rates",
                             [](const PlogRate& rate) {
                               // Builds a new list at each access in the (P, A, n, Ea) form that
                               // the constructor takes, so a Plog can be rebuilt from it. Changing
                               // the list does not change the rate.
                               std::vector<std::tuple<double, double, double, double>> rates;
                               for (std::size_t k = 0; k < rate.pressures.size(); ++k) {
                                 const auto [a, n, ea] = tripleOf(rate.rates[k]);
                                 rates.emplace_back(rate.pressures[k], a, n, ea);
                               }
                               return rates;
                             })
      .def("__call__", &evaluate<PlogRate>, py::arg("T"), py::arg("P"), "k at T (K) and P (Pa).");
}

void defineTroe(py::module_& module) {
  py::class_<TroeRate>(module, "Troe",
                       "k(T, P) in Troe's falloff form: k = k_inf (Pr / (1 + Pr)) F, Pr = k0 [M] / k_inf,\n"
                       "[M] = P / RT in mol/cm3, F Troe's broadening of Fcent = (1 - alpha)\n"
                       "e^(-T/t3) + alpha e^(-T/t1) + e^(-t2/T), the last only where t2 is given.")
      .def(py::init(
               [](const Triple& kInf, const Triple& k0, double alpha, double t3, double t1, std::optional<double> t2) {
                 // t3 and t1 divide the temperature in the exponents, so zero is refused, and NaN
                 // with it. An infinite one passes, and its exponential is then 1 at every
                 // temperature. t2 stands in the numerator, so zero and negative values are
                 // allowed.
                 if (!(t3 > 0) || !(t1 > 0) || (t2 && !std::isfinite(*t2))) {
                   throw py::value_error("t3 and t1 must be > 0, and t2 finite");
                 }
                 return TroeRate{arrheniusOf(kInf), arrheniusOf(k0), alpha, t3, t1, t2};
               }),
           py::kw_only(), py::arg("k_inf"), py::arg("k0"), py::arg("alpha"), py::arg("t3"), py::arg("t1"),
           py::arg("t2") = py::none(), "k_inf and k0: (A, n, Ea), A in mol, cm and s, Ea in J/mol.")
      .def_static(
          "from_yaml",
          [](const py::object& path, const py::object& equation) {
            const auto [reaction, units] = yamlReaction(path, equation, "falloff");
            // A falloff reaction without a Troe block raises KeyError here, as this class has no
            // other broadening to fall back on.
            const py::dict troe(reaction["Troe"]);
            TroeRate rate;
            rate.high = yamlArrhenius(reaction["high-P-rate-constant"], units, 1);
            // Only the low-pressure limit is scaled by perConcentration, because k0 is multiplied
            // by [M] in mol/cm3. The high-pressure limit is already in 1/s.
            rate.low = yamlArrhenius(reaction["low-P-rate-constant"], units, units.perConcentration);
            // The A of the Troe block is the weight alpha, not a pre-exponential factor, so no
            // unit conversion applies to it.
            rate.alpha = troe["A"].cast<double>();
            rate.t3 = troe["T3"].cast<double>();
            rate.t1 = troe["T1"].cast<double>();
            // Without T2 the optional stays empty, which drops the last term of Fcent. That
            // differs from a t2 of 0, whose term e^(-t2/T) would be 1.
            if (troe.contains("T2")) rate.t2 = troe["T2"].cast<double>();
            return rate;
          },
          py::arg("path"), py::arg("equation") = py::none(),
          "The falloff reaction of a Cantera YAML file: its only one, or the one of\n"
          "`equation`.")
      .def_property_readonly("k_inf", [](const TroeRate& rate) { return tripleOf(rate.high); })
      .def_property_readonly("k0", [](const TroeRate& rate) { return tripleOf(rate.low); })
      .def_readonly("alpha", &TroeRate::alpha)
      .def_readonly("t3", &TroeRate::t3)
      .def_readonly("t1", &TroeRate::t1)
      .def_readonly("t2", &TroeRate::t2)
      .def("__call__", &evaluate<TroeRate>, py::arg("T"), py::arg("P"), "k at T (K) and P (Pa).");
}

void defineChebyshev(py::module_& module) {
  py::class_<ChebyshevRate>(module, "Chebyshev",
                            "k(T, P) as Chebyshev's double sum: log10 k = sum a[t][p] phi_t(T~) phi_p(P~),\n"
                            "T~ = (2/T - 1/t_min - 1/t_max) / (1/t_max - 1/t_min), P~ the same of log10 P\n"
                            "over log10 p_min and log10 p_max (Pa).")
      .def(py::init([](const std::vector<std::vector<double>>& coefficients, double tMin, double tMax, double pMin,
                       double pMax) {
             // Tested before the loop below, which reads front() for the width of the table.
             if (coefficients.empty() || coefficients.front().empty()) {
               throw py::value_error("the coefficients are a non-empty table");
             }
             for (const auto& row : coefficients) {
               // Row t holds the terms in pressure for the temperature term of degree t, so every
               // row needs as many as the first.
               if (row.size() != coefficients.front().size()) throw py::value_error("the coefficients' rows differ");
             }
             // Equal ends would make the divisor of T~ or P~ zero, and the lower ends must be
             // above zero for 1/T and log10 P. NaN fails every comparison and so is refused by the
             // negation.
             if (!(0 < tMin && tMin < tMax) || !(0 < pMin && pMin < pMax)) {
               throw py::value_error("the ranges must be 0 < t_min < t_max and 0 < p_min < p_max");
             }
             return ChebyshevRate{coefficients, tMin, tMax, pMin, pMax};
           }),
           py::arg("coefficients"), py::arg("t_min"), py::arg("t_max"), py::arg("p_min"), py::arg("p_max"))
      .def_static(
          "from_yaml",
          [](const py::object& path, const py::object& equation) {
            const auto [reaction, units] = yamlReaction(path, equation, "Chebyshev");
            ChebyshevRate rate;
            // Each range is a pair with the lower end first. The temperatures are plain numbers in
            // K, while the pressures go through pressureOf and may carry a unit of their own.
            const py::list temperatures(reaction["temperature-range"]);
            const py::list pressures(reaction["pressure-range"]);
            rate.tMin = temperatures[0].cast<double>();
            rate.tMax = temperatures[1].cast<double>();
            rate.pMin = pressureOf(pressures[0]);
            rate.pMax = pressureOf(pressures[1]);
            rate.coefficients = reaction["data"].cast<std::vector<std::vector<double>>>();
            return rate;
          },
          py::arg("path"), py::arg("equation") = py::none(),
          "The Chebyshev reaction of a Cantera YAML file: its only one, or the one of\n"
          "`equation` (a unimolecular k, whose units the file's do not change).")
      .def_readonly("coefficients", &ChebyshevRate::coefficients)
      .def_readonly("t_min", &ChebyshevRate::tMin)
      .def_readonly("t_max", &ChebyshevRate::tMax)
      .def_readonly("p_min", &ChebyshevRate::pMin)
      .def_readonly("p_max", &ChebyshevRate::pMax)
      .def("__call__", &evaluate<ChebyshevRate>, py::arg("T"), py::arg("P"), "k at T (K) and P (Pa).");
}

void defineFits(py::module_& module) {
  // Runs a fit and turns the library's Error into ValueError, so Python sees the reason for a
  // refusal. Each binding below captures it by value, because defineFits has long returned when
  // Python calls them.
  const auto refusing = [](auto fit) {
    try {
      return fitted(fit());
    } catch (const Error& refusal) {
      throw py::value_error(refusal.reason());
    }
  };
  module.def(
      "fit_plog",
      [refusing](const py::object& temperatures, const py::object& pressures, const py::object& k) {
        // The table is read outside refusing: a wrong shape raises its own ValueError before any
        // fit starts. The inner lambda only refers to t, which lives until the binding returns.
        const Table t = tableOf(temperatures, pressures, k);
        return refusing([&] { return fitPlog(t.temperatures, t.pressures, t.k); });
      },
      py::arg("temperatures"), py::arg("pressures"), py::arg("k"),
      "Fits the PLOG form to k[T][P] (1/s; T in K, P in Pa) as vibme --fit plog\n"
      "does: (Plog, largest deviation in percent).");
  module.def(
      "fit_troe",
      [refusing](const py::object& temperatures, const py::object& pressures, const py::object& k) {
        const Table t = tableOf(temperatures, pressures, k);
        return refusing([&] { return fitTroe(t.temperatures, t.pressures, t.k); });
      },
      py::arg("temperatures"), py::arg("pressures"), py::arg("k"),
      "Fits Troe's form to k[T][P] as vibme --fit troe does: (Troe, largest\n"
      "deviation in percent).");
  module.def(
      "fit_chebyshev",
      [refusing](const py::object& temperatures, const py::object& pressures, const py::object& k,
                 std::pair<int, int> degrees) {
        const Table t = tableOf(temperatures, pressures, k);
        // degrees is (NT, NP), the terms in temperature and then in pressure; the default of (6,
        // 4) asks for 24 coefficients.
        return refusing([&] { return fitChebyshev(t.temperatures, t.pressures, t.k, degrees.first, degrees.second); });
      },
      py::arg("temperatures"), py::arg("pressures"), py::arg("k"), py::kw_only(), py::arg("degrees") = std::pair{6, 4},
      "Fits Chebyshev's form of degrees = (NT, NP) terms to k[T][P] as vibme --fit\n"
      "chebyshev --chebyshev-degrees NT,NP does: (Chebyshev, largest deviation in\n"
      "percent).");
}

}  // namespace

// The fits return objects of the three classes, which pybind11 can convert only once they are
// registered, so the classes are defined before them.
void defineFalloffForms(py::module_& module) {
  definePlog(module);
  defineTroe(module);
  defineChebyshev(module);
  defineFits(module);
}

}  // namespace vibcnt::python
