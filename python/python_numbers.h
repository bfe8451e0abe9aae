#pragma once

#include <pybind11/pybind11.h>

#include "vibcnt/count.h"
#include "vibcnt/decimal.h"
#include "vibcnt/energy_units.h"
#include "vibcnt/errors.h"
#include "vibcnt/oscillators.h"

// Numbers as Python gives them and takes them back: each the decimal it is
// written in, never rounded through a float it is not.
namespace vibcnt::python {

// A number of Python's as the decimal it is written in: an int with all
// its digits, a float as the shortest decimal that reads back to it (the
// digits repr shows: 0.1 is 0.1), a str as it stands ("0.01", "1e-3"), a
// decimal.Decimal or a fractions.Fraction exactly; `what` names it in a
// refusal (TypeError, ValueError).
Decimal decimalOf(const pybind11::handle& value, const char* what);

// A decimal back as a float, through its digits.
pybind11::object numberOf(Decimal value);

// A count as an int with all its digits.
pybind11::object pythonInt(Count value);

// A whole count over its symmetry divisor: an int where it divides it, a
// fractions.Fraction otherwise.
pybind11::object exactValue(Count count, Count divisor);

// An energy as Python gives it: a number in cm-1, or a str with its unit
// after the number, "50 kJ/mol"; its unit into `unit`.
Decimal energyOf(const pybind11::object& energy, const char* what, EnergyUnit& unit);

// An oscillator as made, checked as the count would check it: a bad one is
// refused where it is made, with the count's own reason.
template <class Made>
Made checked(Made oscillator) {
  try {
    checkOscillator(oscillator);
  } catch (const Error& refusal) {
    throw pybind11::value_error(refusal.reason());
  }
  return oscillator;
}

}  // namespace vibcnt::python
