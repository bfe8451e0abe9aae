/*
 * Carries numbers between Python and C++ as text, so the digits survive where a float would round
 * them. decimalOf writes whatever kind of number it is given as a string, then parses that string
 * in one place, so each kind meets the same checks. energyOf splits off a unit and hands the rest
 * to decimalOf. The way back starts from toString, and refusals leave as Python exceptions.
 */
#include "python/python_numbers.h"

#include <pybind11/numpy.h>

#include <charconv>
#include <string>

namespace py = pybind11;

namespace vibcnt::python {

// The order of the tests matters. A bool passes PyIndex_Check and would read as 1 or 0, and a
// Decimal or a Fraction has __float__, so the float branch would round it if it came earlier.
Decimal decimalOf(const py::handle& value, const char* what) {
  std::string text;
  if (py::isinstance<py::bool_>(value)) {
    throw py::type_error(std::string("the ") + what + " must be a number, not a bool");
  }
  // An array, even of one element, is not a number; a NumPy scalar is.
  if (py::isinstance<py::array>(value)) {
    throw py::type_error(std::string("the ") + what + " must be a number, not a NumPy array");
  }
  if (py::isinstance<py::str>(value)) {
    text = value.cast<std::string>();
  } else if (PyIndex_Check(value.ptr()) != 0) {
    // An int, or a whole number of another kind (a NumPy integer).
    text = py::str(py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr())));
  } else if (PyFloat_Check(value.ptr()) == 0 && py::isinstance(value, py::module_::import("decimal").attr("Decimal"))) {
    // Exactly the decimal it holds, through its digits, not a float.
    text = py::str(value).cast<std::string>();
  } else if (py::isinstance(value, py::module_::import("fractions").attr("Fraction"))) {
    // Exactly the decimal it is, where it has one: never rounded to a float.
    const py::module_ decimal = py::module_::import("decimal");
    py::list traps;
    traps.append(decimal.attr("Inexact"));
    // With Inexact trapped, 1/8 gives 0.125 while 1/3 raises; an exact quotient of more than 80
    // digits raises as well.
    const py::object exact = decimal.attr("Context")(py::arg("prec") = 80, py::arg("traps") = traps);
    try {
      text = py::str(exact.attr("divide")(decimal.attr("Decimal")(value.attr("numerator")),
                                          decimal.attr("Decimal")(value.attr("denominator"))))
                 .cast<std::string>();
    } catch (const py::error_already_set& inexact) {
      if (!inexact.matches(decimal.attr("Inexact"))) throw;
      throw py::value_error(std::string("the ") + what + " " + py::str(value).cast<std::string>() +
                            " has no exact decimal: give it as a decimal string, a decimal.Decimal or a float");
    }
  } else if (PyFloat_Check(value.ptr()) != 0 || PyObject_HasAttrString(value.ptr(), "__float__") != 0) {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308.
    // No terminator is written, so the end pointer bounds the text.
    char digits[32];
    const auto written = std::to_chars(digits, digits + sizeof digits,
                                       py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
    text.assign(digits, written.ptr);
  } else {
    throw py::type_error(std::string("the ") + what + " must be a number or a decimal string, not " +
                         std::string(py::str(py::type::of(value).attr("__name__"))));
  }
  const ParsedDecimal parsed = parseDecimal(text);
  if (parsed.status != DecimalStatus::ok) throw py::value_error(refusalOf(parsed.status, text, what));
  return parsed.value;
}

py::object numberOf(Decimal value) { return py::module_::import("builtins").attr("float")(toString(value)); }

py::object pythonInt(Count value) {
  return py::reinterpret_steal<py::object>(PyLong_FromString(toString(value).c_str(), nullptr, 10));
}

// Expects a nonzero divisor: 6 over 3 gives the int 2, 7 over 2 gives Fraction(7, 2).
py::object exactValue(Count count, Count divisor) {
  if (count % divisor == 0) return pythonInt(count / divisor);
  return py::module_::import("fractions").attr("Fraction")(pythonInt(count), pythonInt(divisor));
}

Decimal energyOf(const py::object& energy, const char* what, EnergyUnit& unit) {
  // Set before the type is tested, so a plain number leaves with this unit.
  unit = EnergyUnit::wavenumber;
  if (!py::isinstance<py::str>(energy)) return decimalOf(energy, what);
  const std::string text = energy.cast<std::string>();
  const WrittenEnergy written = splitEnergyUnit(text);
  unit = written.unit;
  return decimalOf(py::str(std::string(written.number)), what);
}

}  // namespace vibcnt::python
