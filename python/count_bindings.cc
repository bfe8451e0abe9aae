// The count as Python sees it: StateCount, its columns NumPy arrays filled
// on first use, and count_states.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "python/module_parts.h"
#include "python/python_numbers.h"
#include "python/read_only_array.h"
#include "vibcnt/decimal.h"
#include "vibcnt/molecule.h"
#include "vibcnt/rate.h"
#include "vibcnt/state_count.h"

namespace py = pybind11;

namespace vibcnt::python {
namespace {

// Matches the name exactly, case included, against the same six spellings that defineStateCount
// gives its properties. Any other text raises ValueError with the accepted names, so a new column
// needs an entry in this table, in the message and a slot in PythonCount::columns_.
Column columnNamed(const std::string& name) {
  const std::pair<const char*, Column> columns[] = {{"energy", Column::energy},   {"states", Column::states},
                                                    {"density", Column::density}, {"sum", Column::sum},
                                                    {"sum_low", Column::sumLow},  {"sum_high", Column::sumHigh}};
  for (const auto& [known, column] : columns) {
    if (name == known) return column;
  }
  throw py::value_error("no column '" + quotedText(name) + "': energy, states, density, sum, sum_low or sum_high");
}

// roundingNamed decides which words exist. Its empty optional becomes the ValueError here, whose
// text lists the words by hand and so must follow any change there.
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
  // Takes the count by value and moves it in, so a caller that hands over a temporary pays for no
  // copy of its cells.
  explicit PythonCount(StateCount count) : count_(std::move(count)) {}

  const StateCount& count() const { return count_; }

  // requires the interpreter's lock held
  py::array column(Column column) {
    // The column is folded before the slot is looked up, so columns that hold one count share one
    // slot. Where sameCount holds for sum_low, reading sum_low and then sum fills a single array
    // and gives the same object twice.
    column = sameAs(column);
    // The enumerator's value is the slot's index, so the values of Column must stay within 0 to 5.
    // The reference stays good while the lock is released below, because a std::array never moves
    // its elements.
    py::object& kept = columns_[static_cast<std::size_t>(column)];
    if (kept) return kept;
    // The values live in a bytes object, filled before anyone else sees
    // it: an array on memory that is read-only cannot be made writable, so
    // no reader can change what every later reader of the column gets.
    const std::size_t bytes = count_.cells() * sizeof(double);
    // PyBytes_FromStringAndSize with a null source allocates the bytes without setting them, 8 for
    // each cell: 1000 cells take 8000 bytes. It returns a new reference, which reinterpret_steal
    // takes over without counting it a second time.
    py::bytes storage =
        py::reinterpret_steal<py::bytes>(PyBytes_FromStringAndSize(nullptr, static_cast<py::ssize_t>(bytes)));
    // A null result means the allocation failed and Python's error is already set.
    // error_already_set carries that error on to the caller.
    if (!storage) throw py::error_already_set();
    // Python allows a bytes object to be written only while nobody else holds it. The storage is
    // still local here, so the span must not be used once frombuffer has been given the object.
    const std::span<double> values(reinterpret_cast<double*>(PyBytes_AS_STRING(storage.ptr())), count_.cells());
    {
      // Inside these braces no Python object may be touched: the fill sees only the count and the
      // raw span. The lock is back at the closing brace, before the slot is tested again. Two
      // threads can both get this far with the slot empty, each filling its own storage.
      py::gil_scoped_release released;
      count_.fill(column, values);
    }
    // Another thread may have filled it meanwhile: the first kept is the one.
    if (!kept) kept = py::module_::import("numpy").attr("frombuffer")(storage, py::arg("dtype") = "float64");
    return kept;
  }

 private:
  // Only the two sides of the bracket can be folded into sum, and the tests run from left to
  // right, so sameCount is asked for no other column. A real count keeps its three sums apart even
  // so, because its low and high sides are rounded outward.
  Column sameAs(Column column) const {
    const bool sumSide = column == Column::sumLow || column == Column::sumHigh;
    return sumSide && !count_.real() && count_.sameCount(column, Column::sum) ? Column::sum : column;
  }

  // The kept arrays are never filled again, so the count must not change after construction.
  // count() therefore hands it out as const only.
  StateCount count_;
  // One slot for each Column. A slot starts as an empty py::object, which tests false, and once
  // set is never replaced. A slot that sameAs folds away stays empty.
  std::array<py::object, 6> columns_;
};

HarmonicRule harmonicRuleOf(const std::string& word) {
  if (const std::optional<HarmonicRule> rule = harmonicRuleNamed(word)) return *rule;
  throw py::value_error("harmonic must be 'quantum' or 'levels', not '" + quotedText(word) + "'");
}

// The arguments are read while the lock is held, and only the counting itself runs without it. C++
// does not fix whether moleculeOf or gridOf runs first, so neither may rely on the other. The
// unique_ptr hands the finished object to pybind11, which then owns it.
std::unique_ptr<PythonCount> countStatesOf(const py::object& oscillators, const py::object& top, const py::object& cell,
                                           const std::string& rounding, const py::object& maxWork,
                                           const std::string& harmonic) {
  return std::make_unique<PythonCount>(
      countWithoutTheLock(moleculeOf(oscillators), gridOf(top, cell, rounding, maxWork, harmonic)));
}

// A cell's index as Python gives it: an int from 0 to the last cell, or
// IndexError (a negative one too: cells are energies, not a sequence's end).
std::size_t cellIndexOf(const PythonCount& c, const py::int_& index) {
  // The number of cells is made signed so that the comparison below holds for negative indices
  // too. Against an unsigned number, -1 would turn into a huge positive value.
  const auto cells = static_cast<long long>(c.count().cells());
  int overflow = 0;
  // An int too large for 64 bits raises nothing here: the call returns -1 and sets overflow to 1
  // or -1. So 10**30 ends in the same IndexError as an index one past the last cell.
  const long long j = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
  // With 5 cells, 0 to 4 pass, while 5 and -1 are refused with "0 to 4" in the message. The
  // message prints the Python object itself and not j, which is only -1 after an overflow.
  if (overflow != 0 || j < 0 || j >= cells) {
    throw py::index_error("cell " + py::repr(static_cast<const py::handle&>(index)).cast<std::string>() +
                          " is not on the grid of cells 0 to " + std::to_string(cells - 1));
  }
  return static_cast<std::size_t>(j);
}

}  // namespace

// Takes whatever offers Python's __index__, such as an int or a NumPy integer. A float has none,
// so 1e9 raises TypeError. Bools and arrays are turned away by name, because both would pass
// PyIndex_Check: True would otherwise count as 1.
std::uint64_t maxWorkOf(const py::object& maxWork) {
  if (py::isinstance<py::bool_>(maxWork) || PyIndex_Check(maxWork.ptr()) == 0 || py::isinstance<py::array>(maxWork)) {
    throw py::type_error("max_work must be an int");
  }
  // PyNumber_Index returns a new reference, so it is stolen and not borrowed.
  const py::int_ work = py::reinterpret_steal<py::int_>(PyNumber_Index(maxWork.ptr()));
  // The range is checked on Python ints, which have no upper limit. Cast first, 2**64 would not
  // fit the 64-bit type; compared first, it gets the message with the range. ~uint64_t{0} is 2**64
  // - 1, the largest value allowed.
  if (work < py::int_(1) || work > py::int_(~std::uint64_t{0})) {
    throw py::value_error("max_work must be from 1 to 2**64 - 1");
  }
  return work.cast<std::uint64_t>();
}

// The order of these reads decides which error a call with several bad arguments raises: harmonic
// first, then top, cell, rounding and max_work. The cancelled hook is not set here but in
// countWithoutTheLock, just before the count runs.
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

// The grid comes by value because the interrupt hook is put into this copy, leaving the caller's
// grid as it was. The molecule is only referred to and must live until the call returns.
StateCount countWithoutTheLock(const Molecule& molecule, Grid grid, const std::string& what) {
  grid.cancelled = interruptHook();
  // The optional lets the result be built inside the lambda and outlive it. Reading it below
  // relies on withoutTheLock either running the lambda to its end or throwing.
  std::optional<StateCount> count;
  withoutTheLock([&] { count.emplace(countStates(molecule, grid)); }, what);
  // Moves the count out of the optional, which would otherwise be copied with all it holds.
  return std::move(*count);
}

// Row j spans 2h + 1 cells, with h its half width in cells: h = 5 on cells of 0.5 cm-1 gives 11
// cells, or 5.5 cm-1. The product is formed in the Decimal's units and turned into a double last.
// Tripling a cell of 0.1 as a double would give 0.30000000000000004 in place of 0.3.
py::array windowWidths(const DensityWindow& window, Decimal cell) {
  std::vector<double> widths(window.rowHalfCells.size());
  for (std::size_t j = 0; j < widths.size(); ++j) {
    widths[j] =
        toDouble(Decimal::fromUnits(static_cast<Decimal::Units>(2 * window.rowHalfCells[j] + 1) * cell.units()));
  }
  return readOnlyArray(widths);
}

// StateCount with its columns, each an array filled on first use.
py::class_<PythonCount> defineStateCount(py::module_& module) {
  // No constructor is registered, so Python code gets a StateCount only from count_states and
  // cannot make an empty one.
  py::class_<PythonCount> count(module, "StateCount",
                                "The count of one molecule on one grid (from count_states).\n\n"
                                "Its columns are read-only float64 arrays, one value a cell: cell j\n"
                                "stands for j * cell cm-1. Exact counts are correctly rounded to\n"
                                "float64; exact_sum and exact_states give them as ints.");
  // These getters take the count without const because column() may fill a slot. An array they
  // return keeps its bytes object alive by itself, so it stays valid after the StateCount is gone.
  count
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
          "ladder without end, in cell 0.");
  // A py::class_ is a handle to the Python type, so the copy returned here still adds its members
  // to the same StateCount.
  return count;
}

// What a count says of its exact values and of itself.
void defineExactValues(py::class_<PythonCount>& count) {
  count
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
            // The index is checked first, which keeps two answers apart: a cell off the grid
            // raises IndexError, while a cell on the grid but past the exact range gives None.
            const std::size_t j = cellIndexOf(c, index);
            const std::optional<Count> sum = c.count().exactSum(j);
            // The count is held before its division by the symmetry numbers, and exactValue gets
            // both parts. A held sum of 8 with a divisor of 2 comes out as 4, and one of 7 as
            // Fraction(7, 2).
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
          "The product of the rotors' symmetry numbers, which divides every count.");
}

// The density over a window of cells, and the count as a sequence.
void defineDensityWindow(py::class_<PythonCount>& count) {
  count
      .def(
          "density_window",
          [](const PythonCount& c, const py::object& width) {
            // Only the str 'auto', spelled exactly so, picks the automatic window. Any other str
            // goes to decimalOf like a number.
            const bool automatic = py::isinstance<py::str>(width) && width.cast<std::string>() == "auto";
            // The width is read here because decimalOf works on a Python object and needs the
            // lock. In the automatic case w stays a default Decimal that is not used.
            const Decimal w = automatic ? Decimal() : decimalOf(width, "window");
            std::optional<DensityWindow> window;
            try {
              // The release sits inside the try block, so unwinding takes the lock back before the
              // handler below runs. The optional outside the block carries the result past it.
              py::gil_scoped_release released;
              window.emplace(automatic ? automaticDensityWindow(c.count()) : densityWindow(c.count(), w));
            } catch (const Error& refusal) {
              throw py::value_error(refusal.what());
            }
            // Callers unpack the result, so its length is part of the interface: four arrays for
            // 'auto', where each row has its own width, and three for a given width. Unlike the
            // columns, nothing is kept, and each call computes the windows and makes its arrays
            // afresh.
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
}

// StateCount has to be registered first, because the next two calls add to the class handle that
// defineStateCount returns.
void defineCount(py::module_& module) {
  py::class_<PythonCount> count = defineStateCount(module);
  defineExactValues(count);
  defineDensityWindow(count);
  // The default of max_work is read from a fresh Grid, so Python follows the library when that
  // limit changes. Everything after oscillators is keyword-only, and top has no default.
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

}  // namespace vibcnt::python
