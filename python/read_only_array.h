#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <span>
#include <vector>

// The module's arrays: read-only float64 arrays over a bytes object of
// their own, so that none can be made writable.
namespace vibcnt::python {

// `values` in an array of `shape` (one dimension of its size where none).
inline pybind11::array readOnlyArray(std::span<const double> values, std::vector<pybind11::ssize_t> shape = {}) {
  namespace py = pybind11;
  const auto bytes = static_cast<py::ssize_t>(values.size() * sizeof(double));
  py::bytes storage =
      py::reinterpret_steal<py::bytes>(PyBytes_FromStringAndSize(reinterpret_cast<const char*>(values.data()), bytes));
  if (!storage) throw py::error_already_set();
  py::array flat = py::module_::import("numpy").attr("frombuffer")(storage, py::arg("dtype") = "float64");
  if (shape.empty()) return flat;
  py::tuple dimensions(shape.size());
  for (std::size_t k = 0; k < shape.size(); ++k) dimensions[k] = py::int_(shape[k]);
  return flat.attr("reshape")(dimensions);
}

}  // namespace vibcnt::python
